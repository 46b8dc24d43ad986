#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace gf {

// A checked reference to a tween (or a sequence), returned by the tween::
// functions. Copy and keep it freely: once the tween has finished, been killed
// or lost its target, every call on the handle does nothing and the queries
// report an inactive tween. A default-constructed handle names nothing.
//
// Settings return the handle so they chain:
//   tween::Move(t, target, 0.5f).SetEase(Ease::Linear).OnComplete(done);
// Delay, SetRelative and From act only before the tween starts (the end of its
// delay); the rest may change at any time. Settings that make no sense for a
// sequence (ease, relative, From) are ignored on one.
class TweenHandle {
 public:
  TweenHandle() = default;

  // Easing curve (default OutQuad).
  TweenHandle& SetEase(Ease ease);
  // Seconds to wait before starting; negative counts as 0.
  TweenHandle& SetDelay(float seconds);
  // Total number of loops, -1 for endless; 0 counts as 1. Inside a sequence an
  // endless tween plays once.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  // Ids for tween::KillById; a tween has at most one of each kind.
  TweenHandle& SetId(int id);
  TweenHandle& SetId(std::string id);
  // True: advance on unscaled time (ignores Time's time scale).
  TweenHandle& SetUpdate(bool unscaled);
  // The end value is an offset from the start value (for rotations: a turn
  // applied in the object's own frame).
  TweenHandle& SetRelative(bool relative = true);
  // Plays from the given value to the value the subject has at the start.
  TweenHandle& From();
  // Callbacks, on the main thread in the tween phase. OnStart: when the delay
  // is over. OnUpdate: after every change of value, the last one included.
  // OnComplete: once, when the last loop ends or the tween is completed; never
  // when it is killed without completing or its target dies.
  TweenHandle& OnStart(std::function<void()> callback);
  TweenHandle& OnUpdate(std::function<void()> callback);
  TweenHandle& OnComplete(std::function<void()> callback);

  // True until the tween finishes, is killed or loses its target. A tween
  // inside a sequence stays active until the sequence ends.
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  // Pause and Play of a tween inside a sequence are ignored: the sequence
  // drives it.
  void Pause();
  void Play();
  // Jumps to the final state (the end of the last loop; for an endless tween,
  // the end of the loop it is in), runs OnUpdate and OnComplete, and ends.
  void Complete();
  // Ends the tween where it is; with `complete`, as Complete does.
  void Kill(bool complete = false);
  // Seconds played after the delay, loops included; 0 when inactive.
  float Elapsed() const;

  bool IsNull() const { return generation_ == 0; }
  friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

 private:
  friend class TweenManager;
  friend class SequenceHandle;
  TweenHandle(uint64_t epoch, uint32_t id, uint32_t generation)
      : epoch_(epoch), id_(id), generation_(generation) {}

  uint64_t epoch_ = 0;
  uint32_t id_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace gf
