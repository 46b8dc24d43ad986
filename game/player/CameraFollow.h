#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gf {

class Transform;

// Trails a target from behind and above with critically damped smoothing, in
// the late phase so it sees where the target ended the frame.
class CameraFollow : public Component {
  GF_COMPONENT(CameraFollow)

 public:
  float distance = 10;
  float height = 12;
  float smoothness = 0.3f;  // seconds to catch up, roughly
  Transform* camTarget = nullptr;
  Vec3 offset{0, 0, 0};
  Vec3 velocity{0, 0, 0};

  // Where the camera wants to be for the target's current position.
  Vec3 DesiredPosition() const;
  void Reflect(Reflector& r) override;

 protected:
  void LateUpdate() override;
};

}  // namespace gf
