#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace gf {

// Pointer and key input of a session, frame by frame, with each frame's time
// step: what --record writes and --replay plays back. One event a line:
//
//   greenfield-input 1        header and format version
//   seed 7                    the run's random seed
//   f 120 0.016667            frame 120 (counted from 1) lasted 0.016667 s
//   p 540.0 480.5             pointer pressed at (x, y) screen pixels, y up
//   m 600.0 500.0             pointer moved
//   r 600.0 500.0             pointer released
//   k W 1                     key W down (0: up)
//
// Event lines belong to the frame line above them. Frames without events
// are still written, so a replay has every frame's step.
struct InputFrame {
  double dt = 1.0 / 60.0;
  std::vector<PointerEvent> pointer;
  std::vector<std::pair<Key, bool>> keys;
};

struct InputScript {
  uint64_t seed = 1;
  std::vector<InputFrame> frames;

  // Parses a script; on failure returns nothing and sets `error` to
  // "file:line: what is wrong".
  static std::optional<InputScript> Load(const std::string& path, std::string& error);
};

// Writes frames as they happen, flushing each, so a crash keeps what came before.
class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  bool Open(const std::string& path, uint64_t seed, std::string& error);
  void WriteFrame(double dt, const std::vector<PointerEvent>& pointer,
                  const std::vector<std::pair<Key, bool>>& keys);

 private:
  std::FILE* file_ = nullptr;
  uint64_t frame_ = 0;
};

const char* KeyName(Key key);

}  // namespace gf
