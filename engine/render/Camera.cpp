/*
 * Finds the camera a world is seen through and checks camera settings. Main() searches the list
 * that cameras join in OnEnable() and leave in OnDisable(), so disabled ones are not considered.
 */
#include "engine/render/Camera.h"

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace gf {

GF_REGISTER_COMPONENT(Camera);

Camera* Camera::Main(const World& world) {
  // The list is shared by all worlds, hence the world test beside the tag.
  for (Camera* camera : LiveList<Camera>::items())
    if (&camera->world() == &world && camera->gameObject().CompareTag("MainCamera")) return camera;
  return nullptr;
}

Camera* Camera::Main() {
  return World::Current() ? Main(*World::Current()) : nullptr;
}

void Camera::Reflect(Reflector& r) {
  GF_FIELD(r, fieldOfView);
  GF_FIELD(r, nearClip);
  GF_FIELD(r, farClip);
  GF_FIELD(r, clearColor);
}

void Camera::Validate(std::vector<FieldProblem>& problems) const {
  // Written as negated comparisons so that a NaN is reported too.
  if (!(fieldOfView >= 1 && fieldOfView <= 179))
    problems.push_back({"fieldOfView", "must be 1..179 degrees"});
  if (!(nearClip > 0)) problems.push_back({"nearClip", "must be above 0"});
  if (!(farClip > nearClip)) problems.push_back({"farClip", "must be beyond nearClip"});
}

}  // namespace gf
