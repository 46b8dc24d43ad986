/*
 * Eases the camera each late update toward a point set off from its target along the world axes.
 */
#include "game/player/CameraFollow.h"

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

// The target's rotation plays no part: with the defaults, a target at (5, 0, 5) gives (5, 12, -5).
Vec3 CameraFollow::DesiredPosition() const {
  const Vec3 t = camTarget->position();
  return {t.x + offset.x, t.y + height + offset.y, t.z - distance + offset.z};
}

void CameraFollow::LateUpdate() {
  if (!camTarget) return;
  transform().SetPosition(SmoothDamp(transform().position(), DesiredPosition(), velocity,
                                     smoothness, Time::deltaTime()));
}

void CameraFollow::Reflect(Reflector& r) {
  GF_FIELD(r, distance);
  GF_FIELD(r, height);
  GF_FIELD(r, smoothness);
  GF_FIELD(r, camTarget);
  GF_FIELD(r, offset);
}

GF_REGISTER_COMPONENT(CameraFollow);

}  // namespace gf
