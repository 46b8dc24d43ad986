/*
 * Looks up the main camera once at start-up and adds its transform as a source to this object's
 * LookAtConstraint, if both exist.
 */
#include "game/ui/ControlLookatConstraint.h"

#include "engine/anim/LookAtConstraint.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace gf {

void ControlLookatConstraint::Start() {
  lookAt = gameObject().GetComponent<LookAtConstraint>();
  if (!lookAt) return;
  if (Camera* camera = Camera::Main()) lookAt->AddSource(camera->transform(), 1);
}

GF_REGISTER_COMPONENT(ControlLookatConstraint);

}  // namespace gf
