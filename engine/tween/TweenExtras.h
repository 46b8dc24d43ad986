#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

// Internal records of the tween service: what a tween keeps apart from its
// per-frame state because most tweens never touch it.

namespace gf {

// One item on a sequence's timeline, in the order it was added.
struct SequenceEntry {
  enum class Kind : uint8_t { Tween, Callback, Interval };
  enum class Place : uint8_t { Append, Join, Insert };

  Kind kind = Kind::Tween;
  Place place = Place::Append;
  double at = 0.0;  // Insert: the time; Interval: the length
  uint32_t child = 0;
  uint32_t childGeneration = 0;
  std::function<void()> callback;

  // Laid out when the sequence starts.
  double start = 0.0;
  double span = 0.0;
  double lastLocal = 0.0;  // the child's local time last set
  bool fired = false;      // the callback ran in this loop
};

struct TweenExtras {
  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  std::function<float()> getFloat;
  std::function<void(float)> setFloat;
  std::function<Color()> getColor;
  std::function<void(const Color&)> setColor;
  std::string stringId;
  int intId = 0;
  bool hasIntId = false;

  // Sequences only.
  std::vector<SequenceEntry> timeline;
  double sequenceLength = 0.0;  // one loop, seconds; laid out at the start
  int64_t sequenceLoop = 0;     // the loop the children were last driven in
};

}  // namespace gf
