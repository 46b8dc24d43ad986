#include "game/player/Joystick.h"

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/world/GameManager.h"

namespace gf {

namespace {

// The base and knob live on a screen-space canvas whose units are reference
// pixels; the pointer comes in screen pixels.
Vec2 CanvasPosition(const RectTransform& rt) {
  return Vec2(rt.transform().position());
}
void SetCanvasPosition(RectTransform& rt, Vec2 p) {
  rt.transform().SetPosition(Vec3(p, rt.transform().position().z));
}

}  // namespace

void Joystick::Start() {
  Show(false);
}

void Joystick::Show(bool visible) {
  if (center) center->gameObject().SetActive(visible);
  if (knob) knob->gameObject().SetActive(visible);
}

Vec2 Joystick::ToCanvas(Vec2 screen) const {
  return screen / ScreenToCanvasScale();
}

float Joystick::ScreenToCanvasScale() const {
  const float scale = center ? center->scaleFactor() : 1.0f;
  return scale > 0 ? scale : 1.0f;
}

float Joystick::BaseWidth() const {
  return center ? center->sizeDelta.x : 1.0f;
}

Vec2 Joystick::KeyDirection() const {
  const Input* input = Input::Current();
  if (!input) return {0, 0};
  Vec2 d{0, 0};
  if (input->keyHeld(Key::Right) || input->keyHeld(Key::D)) d.x += 1;
  if (input->keyHeld(Key::Left) || input->keyHeld(Key::A)) d.x -= 1;
  if (input->keyHeld(Key::Up) || input->keyHeld(Key::W)) d.y += 1;
  if (input->keyHeld(Key::Down) || input->keyHeld(Key::S)) d.y -= 1;
  return glm::length2(d) > 0 ? glm::normalize(d) : d;
}

void Joystick::LateUpdate() {
  if (GameManager::instance && GameManager::instance->OffControl) {
    Show(false);
    direction = {0, 0};
    return;
  }
  const Input* input = Input::Current();
  if (!input) return;

  if (input->pointerPressedThisFrame()) {
    // The base and knob appear under the finger; the direction waits for a drag.
    Show(true);
    const Vec2 at = ToCanvas(input->pointerPosition());
    if (center) SetCanvasPosition(*center, at);
    if (knob) SetCanvasPosition(*knob, at);
    if (input->pointerReleasedThisFrame()) {
      Show(false);
      direction = {0, 0};
    }
    return;
  }
  if (input->pointerHeld()) {
    const Vec2 pointer = ToCanvas(input->pointerPosition());
    const Vec2 base = center ? CanvasPosition(*center) : pointer;
    Vec2 offset = pointer - base;
    const float limit = BaseWidth() * range;
    if (glm::length(offset) > limit) offset = glm::normalize(offset) * limit;
    Vec2 knobAt = base + offset;
    if (knobAt != pointer && !fixedJoystick && center) {
      // Beyond the limit the base trails the finger and the knob goes with
      // it, so the knob stays under the finger and the direction keeps
      // pointing at it however fast the finger moves.
      SetCanvasPosition(*center, base + (pointer - knobAt));
      knobAt = pointer;
    }
    if (knob) SetCanvasPosition(*knob, knobAt);
    direction = glm::length2(offset) > 1e-10f ? glm::normalize(offset) : Vec2(0, 0);
    return;
  }
  if (input->pointerReleasedThisFrame()) {
    Show(false);
    direction = {0, 0};
    return;
  }
  // No finger: the keys (desktop) steer, or nothing does.
  direction = KeyDirection();
}

void Joystick::Reflect(Reflector& r) {
  GF_FIELD(r, center);
  GF_FIELD(r, knob);
  GF_FIELD(r, range);
  GF_FIELD(r, fixedJoystick);
}

GF_REGISTER_COMPONENT(Joystick);

}  // namespace gf
