/*
 * Sorts each SDL event into either a Signal returned to the caller or a call on Input. Pointer
 * events go through one shared state, source_: a press claims it only when it is None, motion and
 * release count only from the source that claimed it, and release clears it. Positions are
 * converted with the sizes from SetViewport, so those must be current before pointer events are
 * handled.
 */
#include "engine/platform/DeviceEvents.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/input/Input.h"

namespace gf {
namespace {

// Leaves `key` unset when it returns false, so callers must test the result first. Scancodes name
// physical positions, so the movement keys stay in place on other keyboard layouts.
bool MapKey(SDL_Scancode code, Key& key) {
  switch (code) {
    case SDL_SCANCODE_W:
      key = Key::W;
      return true;
    case SDL_SCANCODE_A:
      key = Key::A;
      return true;
    case SDL_SCANCODE_S:
      key = Key::S;
      return true;
    case SDL_SCANCODE_D:
      key = Key::D;
      return true;
    case SDL_SCANCODE_UP:
      key = Key::Up;
      return true;
    case SDL_SCANCODE_DOWN:
      key = Key::Down;
      return true;
    case SDL_SCANCODE_LEFT:
      key = Key::Left;
      return true;
    case SDL_SCANCODE_RIGHT:
      key = Key::Right;
      return true;
    case SDL_SCANCODE_ESCAPE:
      key = Key::Escape;
      return true;
    default:
      return false;
  }
}

}  // namespace

void DeviceEvents::SetViewport(Vec2 windowSize, Vec2 drawableSize) {
  // The lower bound of 1 keeps FromWindowPoint from dividing by zero.
  window_ = glm::max(windowSize, Vec2(1));
  drawable_ = glm::max(drawableSize, Vec2(1));
}

// With a 540 x 960 window and a 1080 x 1920 drawable, point (100, 200) becomes (200, 1920 - 400) =
// (200, 1520). Nothing is clamped, so a drag beyond the window edge gives positions outside the
// drawable.
Vec2 DeviceEvents::FromWindowPoint(float x, float y) const {
  const Vec2 scale = drawable_ / window_;
  return {x * scale.x, drawable_.y - y * scale.y};
}

Vec2 DeviceEvents::FromTouch(float x, float y) const {
  return {std::clamp(x, 0.0f, 1.0f) * drawable_.x,
          (1.0f - std::clamp(y, 0.0f, 1.0f)) * drawable_.y};
}

// Sends no Release to Input. Later motion or release of the forgotten pointer is ignored until a
// new press claims source_.
void DeviceEvents::ReleasePointer() {
  source_ = Source::None;
}

Vec2 DeviceEvents::KeyDirection(const Input& input) {
  // Two keys for the same direction count once, so D with Right is still 1 and A cancels both.
  auto held = [&input](Key a, Key b) { return input.keyHeld(a) || input.keyHeld(b) ? 1.0f : 0.0f; };
  const Vec2 d(held(Key::D, Key::Right) - held(Key::A, Key::Left),
               held(Key::W, Key::Up) - held(Key::S, Key::Down));
  // Normalizing a zero vector would give NaN. W with D gives (1, 1), which becomes about (0.707,
  // 0.707), so diagonals are no faster.
  return glm::length2(d) > 0 ? glm::normalize(d) : Vec2(0);
}

DeviceEvents::Signal DeviceEvents::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return Signal::Quit;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      return Signal::Pause;
    case SDL_APP_DIDENTERFOREGROUND:
      return Signal::Resume;
    case SDL_WINDOWEVENT:
      if (windowId_ != 0 && e.window.windowID != 0 && e.window.windowID != windowId_)
        return Signal::None;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return Signal::Quit;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          return Signal::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          return Signal::FocusGained;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          return Signal::Pause;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          return Signal::Resume;
        // SDL sends both events when the user or system resizes the window, so one resize can
        // return Resized twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          return Signal::Resized;
        default:
          return Signal::None;
      }
    case SDL_MOUSEBUTTONDOWN:
      // SDL_TOUCH_MOUSEID marks mouse events that SDL makes up from touches; taking them would
      // count one touch twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
          source_ != Source::None)
        return Signal::None;
      source_ = Source::Mouse;
      input_.Press(FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return Signal::None;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) return Signal::None;
      input_.MoveTo(
          FromWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return Signal::None;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
          source_ != Source::Mouse)
        return Signal::None;
      source_ = Source::None;
      input_.Release(
          FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return Signal::None;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || source_ != Source::None) return Signal::None;
      source_ = Source::Touch;
      finger_ = e.tfinger.fingerId;
      input_.Press(FromTouch(e.tfinger.x, e.tfinger.y));
      return Signal::None;
    case SDL_FINGERMOTION:
      // Only the finger that claimed the pointer may move or release it; other fingers can come
      // and go without effect.
      if (source_ != Source::Touch || e.tfinger.fingerId != finger_) return Signal::None;
      input_.MoveTo(FromTouch(e.tfinger.x, e.tfinger.y));
      return Signal::None;
    case SDL_FINGERUP:
      if (source_ != Source::Touch || e.tfinger.fingerId != finger_) return Signal::None;
      source_ = Source::None;
      input_.Release(FromTouch(e.tfinger.x, e.tfinger.y));
      return Signal::None;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key key;
      if (!MapKey(e.key.keysym.scancode, key)) return Signal::None;
      const bool down = e.type == SDL_KEYDOWN;
      // Repeats reach Input as well; only the Escape signal below filters them out.
      input_.SetKey(key, down);
      return key == Key::Escape && down && !e.key.repeat ? Signal::Escape : Signal::None;
    }
    default:
      return Signal::None;
  }
}

}  // namespace gf
