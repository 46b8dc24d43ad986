#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Math.h"

namespace gf {

// Keys the game reads on desktop (a convenience; phones have none).
enum class Key : uint8_t { Up, Down, Left, Right, W, A, S, D, Escape, Count };

// One event of the primary pointer (mouse, first touch, bot or replay), in
// screen pixels with (0, 0) at the bottom-left and y up.
struct PointerEvent {
  enum class Type : uint8_t { Press, Move, Release };
  Type type = Type::Move;
  Vec2 position{0, 0};
};

// The primary pointer and the keys as game code reads them during a frame.
// Devices (the window), the autoplay bot and the replay queue events; the
// frame loop applies them at the start of the frame (BeginFrame). A press and
// a release queued for the same frame both count: the pointer reads as
// pressed and released that frame.
class Input {
 public:
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  static Input* Current() { return EngineContext::Current().input; }

  // Feeding (devices, scripts) ---------------------------------------------
  void QueuePointer(const PointerEvent& event) { queued_.push_back(event); }
  void Press(Vec2 position) { QueuePointer({PointerEvent::Type::Press, position}); }
  void MoveTo(Vec2 position) { QueuePointer({PointerEvent::Type::Move, position}); }
  void Release(Vec2 position) { QueuePointer({PointerEvent::Type::Release, position}); }
  void SetKey(Key key, bool down) { keysNext_[static_cast<size_t>(key)] = down; }
  // The screen size in pixels, for code that works in screen fractions.
  void SetScreenSize(Vec2 size) { screenSize_ = size; }

  // Start of frame: applies the events queued since the last frame.
  void BeginFrame();
  // The events applied at the last BeginFrame, in order (recording, UI).
  const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }

  // Reading (game code) ------------------------------------------------------
  bool pointerPressedThisFrame() const { return pressedThisFrame_; }
  bool pointerHeld() const { return held_; }
  bool pointerReleasedThisFrame() const { return releasedThisFrame_; }
  Vec2 pointerPosition() const { return position_; }
  // Where the current (or last) press began.
  Vec2 pressPosition() const { return pressPosition_; }
  bool keyHeld(Key key) const { return keys_[static_cast<size_t>(key)]; }
  bool keyPressedThisFrame(Key key) const {
    return keys_[static_cast<size_t>(key)] && !keysBefore_[static_cast<size_t>(key)];
  }
  Vec2 screenSize() const { return screenSize_; }

  // Drops what is queued; a held pointer and held keys are released at the
  // next frame (focus lost, app paused).
  void Reset();

 private:
  std::vector<PointerEvent> queued_;
  std::vector<PointerEvent> frameEvents_;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  bool held_ = false;
  Vec2 position_{0, 0};
  Vec2 pressPosition_{0, 0};
  Vec2 screenSize_{1080, 1920};
  std::array<bool, static_cast<size_t>(Key::Count)> keys_{};
  std::array<bool, static_cast<size_t>(Key::Count)> keysBefore_{};
  std::array<bool, static_cast<size_t>(Key::Count)> keysNext_{};
};

}  // namespace gf
