#include "game/ui/RotateToCamera.h"

#include <glm/gtx/compatibility.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace gf {

void RotateToCamera::LateUpdate() {
  const Camera* camera = Camera::Main();
  if (!camera) return;
  const Quat target = camera->transform().rotation();
  const float t = std::min(1.0f, Time::deltaTime() * 10.0f);
  // Linear interpolation of the quaternions, renormalised, as the editor's
  // Quaternion.Lerp does; the short way round.
  Quat from = transform().rotation();
  if (glm::dot(from, target) < 0) from = -from;
  // Facing the camera already (the usual case: labels turn only when what
  // carries them turns): nothing to move, and nothing below to refresh.
  if (glm::dot(from, target) > 1.0f - 1e-7f) return;
  transform().SetRotation(glm::normalize(glm::lerp(from, target, t)));
}

GF_REGISTER_COMPONENT(RotateToCamera);

}  // namespace gf
