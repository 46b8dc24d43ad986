/*
 * Computes where a rig views from and numbers each enabling, so that the highest number marks the
 * rig enabled last.
 */
#include "engine/render/CameraRig.h"

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

GF_REGISTER_COMPONENT(CameraRig);

void CameraRig::OnEnable() {
  activation_ = ++activations_;
  LiveList<CameraRig>::Add(this, liveSlot_);
}

Vec3 CameraRig::ViewPosition() const {
  if (!follow) return transform().position();
  // Steps back from the framed point along the rig's own forward axis: unrotated, with `follow` at
  // the origin, no offset and distance 18, the view is at (0, 0, -18).
  return follow->position() + offset - ViewRotation() * Vec3(0, 0, distance);
}

Quat CameraRig::ViewRotation() const {
  return transform().rotation();
}

void CameraRig::Reflect(Reflector& r) {
  GF_FIELD(r, follow);
  GF_FIELD(r, offset);
  GF_FIELD(r, distance);
  GF_FIELD(r, fieldOfView);
  GF_FIELD(r, blendSeconds);
}

void CameraRig::Validate(std::vector<FieldProblem>& problems) const {
  if (blendSeconds < 0) problems.push_back({"blendSeconds", "must not be negative"});
  if (fieldOfView != 0 && !(fieldOfView >= 1 && fieldOfView <= 179))
    problems.push_back({"fieldOfView", "must be 0 (the main camera's) or 1..179 degrees"});
}

}  // namespace gf
