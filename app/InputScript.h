#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "game/core/UpgradeTypes.h"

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
//   upgrade Player Stack      a free debug level of that target's track (the
//                             name may hold spaces; the track is the last word)
//
// Event lines belong to the frame line above them. Frames without events
// are still written, so a replay has every frame's step.
struct InputUpgrade {
  std::string targetName;
  TypeActionUpgrade track = TypeActionUpgrade::Speed;
};

struct InputFrame {
  double dt = 1.0 / 60.0;
  std::vector<PointerEvent> pointer;
  std::vector<std::pair<Key, bool>> keys;
  std::vector<InputUpgrade> upgrades;
};

struct InputScript {
  // What a script may hold. A file is read in bounded pieces, so a device, a
  // pipe or a blob without line ends fails at a limit instead of filling memory.
  struct Limits {
    size_t maxLineBytes = 1024;
    size_t maxFileBytes = size_t{64} << 20;  // hours of play at 60 frames a second
  };

  uint64_t seed = 1;
  std::vector<InputFrame> frames;

  // Parses a script; on failure returns nothing and sets `error` to
  // "file:line: what is wrong" (or "file: what is wrong" for the file as a whole).
  static std::optional<InputScript> Load(const std::string& path, std::string& error);
  static std::optional<InputScript> Load(const std::string& path, std::string& error,
                                         const Limits& limits);
};

// Writes frames as they happen, flushing each, so a crash keeps what came before.
class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  bool Open(const std::string& path, uint64_t seed, std::string& error);
  // Does nothing once a write has failed; error() then says why.
  void WriteFrame(double dt, const std::vector<PointerEvent>& pointer,
                  const std::vector<std::pair<Key, bool>>& keys,
                  const std::vector<InputUpgrade>& upgrades = {});
  void Close();
  // Empty while every line written so far has reached the file.
  const std::string& error() const { return error_; }

 private:
  void Fail();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string error_;
  uint64_t frame_ = 0;
};

const char* KeyName(Key key);

}  // namespace gf
