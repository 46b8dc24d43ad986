/*
 * Turns an object toward the weighted mean position of its sources. Enabling registers the
 * component with the current AnimationSystem, which calls Apply to do the turning; OnDisable
 * unregisters from that same system. Awake stores the local rotation that Apply blends from when
 * weight is below 1.
 */
#include "engine/anim/LookAtConstraint.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace gf {

void ConstraintSource::Reflect(Reflector& r) {
  r.ObjectRef("sourceTransform",
              [this](SceneObject* o) { sourceTransform = o ? o->handle() : ObjectHandle{}; });
  GF_FIELD(r, weight);
}

void LookAtConstraint::Awake() {
  restLocalRotation_ = transform().localRotation();
}

void LookAtConstraint::OnEnable() {
  if (auto* system = AnimationSystem::Current()) {
    system->Add(*this);
    system_ = system;
  }
}

void LookAtConstraint::OnDisable() {
  if (system_) system_->Remove(*this);
  system_ = nullptr;
}

int LookAtConstraint::AddSource(Transform& source, float sourceWeight) {
  sources.push_back({source.gameObject().handle(), sourceWeight});
  return static_cast<int>(sources.size()) - 1;
}

// Sources after the removed one move down by one, so indexes kept from AddSource may need
// adjusting.
void LookAtConstraint::RemoveSource(int index) {
  if (index < 0 || index >= sourceCount()) return;
  sources.erase(sources.begin() + index);
}

Transform* LookAtConstraint::GetSourceTransform(int index) const {
  if (index < 0 || index >= sourceCount()) return nullptr;
  SceneObject* o = world().Resolve(sources[static_cast<size_t>(index)].sourceTransform);
  return o ? &o->transform() : nullptr;
}

void LookAtConstraint::Apply() {
  if (!constraintActive) return;
  Vec3 sum(0);
  float total = 0;
  for (const ConstraintSource& s : sources) {
    if (!(s.weight > 0)) continue;
    SceneObject* o = world().Resolve(s.sourceTransform);
    if (!o) continue;
    sum += o->transform().position() * s.weight;
    total += s.weight;
  }
  if (total <= 0) return;
  Transform& t = transform();
  // Weights need not add up to 1: sources at x = 0 and x = 4 with weights 1 and 3 give 12 / 4 = 3.
  const Vec3 toTarget = sum / total - t.position();
  if (glm::length2(toTarget) < 1e-12f) return;
  // Acts right to left on the object's own axes: the offset, then the roll about +z, then the aim.
  Quat aim = LookRotation(toTarget, Vec3(0, 1, 0)) *
             glm::angleAxis(roll * kDegToRad, Vec3(0, 0, 1)) * EulerDegrees(rotationOffset);
  const float w = Clamp01(weight);
  if (w < 1) {
    // Blending from the stored rest, not the current rotation, keeps repeated calls from creeping
    // toward the target. The parent's rotation brings rest into world space.
    const Quat rest = t.parent() ? t.parent()->rotation() * restLocalRotation_ : restLocalRotation_;
    aim = glm::slerp(rest, aim, w);
  }
  t.SetRotation(glm::normalize(aim));
}

void LookAtConstraint::Reflect(Reflector& r) {
  GF_FIELD(r, constraintActive);
  GF_FIELD(r, weight);
  GF_FIELD(r, roll);
  GF_FIELD(r, rotationOffset);
  GF_FIELD(r, sources);
}

GF_REGISTER_COMPONENT(LookAtConstraint);

}  // namespace gf
