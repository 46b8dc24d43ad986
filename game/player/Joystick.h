#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gf {

class RectTransform;

// The floating on-screen joystick: a press anywhere places it under the
// finger, dragging sets a direction, releasing stops. Runs in the late phase,
// so the character reads the result on the next frame. On desktop the arrow
// keys and WASD feed the same direction while no finger is down.
class Joystick : public Component {
  GF_COMPONENT(Joystick)

 public:
  RectTransform* center = nullptr;  // the base
  RectTransform* knob = nullptr;
  float range = 0.5f;          // knob travel, as a multiple of the base's width
  bool fixedJoystick = false;  // the base never follows the finger
  Vec2 direction{0, 0};        // unit vector of the drag (x right, y up), or zero

  void Reflect(Reflector& r) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Show(bool visible);
  // Screen pixels to the units the base and knob are placed in.
  Vec2 ToCanvas(Vec2 screen) const;
  float ScreenToCanvasScale() const;
  float BaseWidth() const;
  Vec2 KeyDirection() const;
};

}  // namespace gf
