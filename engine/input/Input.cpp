#include "engine/input/Input.h"

namespace gf {

Input::Input() {
  frameEvents_.reserve(16);
}

Input::~Input() = default;

void Input::BeginFrame() {
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  frameEvents_.clear();
  frameEvents_.swap(queued_);
  for (const PointerEvent& e : frameEvents_) {
    position_ = e.position;
    switch (e.type) {
      case PointerEvent::Type::Press:
        pressedThisFrame_ = true;
        held_ = true;
        pressPosition_ = e.position;
        break;
      case PointerEvent::Type::Release:
        if (held_) releasedThisFrame_ = true;
        held_ = false;
        break;
      case PointerEvent::Type::Move:
        break;
    }
  }
  keysBefore_ = keys_;
  keys_ = keysNext_;
}

void Input::Reset() {
  // A finger that was down lifts on the next frame, so whatever follows the
  // pointer (the joystick) sees a release and stops.
  queued_.clear();
  if (held_) queued_.push_back({PointerEvent::Type::Release, position_});
  keysNext_ = {};
}

}  // namespace gf
