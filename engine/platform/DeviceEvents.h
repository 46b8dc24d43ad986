#pragma once

#include <cstdint>

#include "engine/core/Math.h"

union SDL_Event;

namespace gf {

class Input;

// Turns SDL events into the game's input and the app's life events.
//
// The primary pointer is the left mouse button or the first finger down,
// whichever began first; the other is ignored until it ends, and further
// fingers are ignored. Positions go to Input in drawable pixels with (0, 0)
// at the bottom-left and y up (mouse events arrive in window points,
// touches in 0..1 of the window). Mouse motion counts only while the button
// is held. W, A, S, D and the arrow keys are held keys; Escape is a key too
// and is reported once per press.
class DeviceEvents {
 public:
  // What an event means for the app.
  enum class Signal : uint8_t {
    None,
    Quit,         // window closed, app terminating
    Pause,        // minimised, hidden, sent to the background
    Resume,       // restored, shown, back in the foreground
    FocusLost,    // another window took the keyboard
    FocusGained,  // it came back
    Resized,      // window or drawable size changed
    Escape,       // Escape pressed (not a repeat)
  };

  explicit DeviceEvents(Input& input) : input_(input) {}

  // The window whose events count; events of other (earlier) windows are
  // ignored. 0 takes every window's.
  void SetWindowId(uint32_t id) { windowId_ = id; }
  // The window's size in points and its drawable size in pixels, for turning
  // mouse points into pixels. Sizes below 1 are taken as 1.
  void SetViewport(Vec2 windowSize, Vec2 drawableSize);
  Signal Handle(const SDL_Event& event);

  // The direction the movement keys ask for, as the joystick gives it: a unit
  // vector in screen axes (x right, y up; W/Up is up), or zero when none or
  // opposite keys are held. For the joystick while no pointer is held.
  static Vec2 KeyDirection(const Input& input);

  // Forgets the pointer (after focus loss: Input::Reset releases it).
  void ReleasePointer();
  bool pointerDown() const { return source_ != Source::None; }

 private:
  enum class Source : uint8_t { None, Mouse, Touch };
  Vec2 FromWindowPoint(float x, float y) const;
  Vec2 FromTouch(float x, float y) const;

  Input& input_;
  Vec2 window_{540, 960};
  Vec2 drawable_{540, 960};
  Source source_ = Source::None;
  uint32_t windowId_ = 0;
  int64_t finger_ = 0;
};

}  // namespace gf
