#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectHandle.h"

namespace gf {

class AnimationSystem;
class Reflector;

// One object a look-at constraint aims at. Held by handle: a source that is
// destroyed simply stops counting.
struct ConstraintSource {
  ObjectHandle sourceTransform;  // editor data: "sourceTransform": "#Main Camera"
  float weight = 1;              // 0 or less: ignored

  void Reflect(Reflector& r);
};

// Turns its object so that its forward (+z) points at the weighted mean
// position of its sources, with the world's up as up. Applied by
// AnimationSystem::LateApply, after every LateUpdate, so it sees where the
// cameras ended the frame. With no live source of positive weight, or a
// source at the object's own position, the rotation is left as it is.
class LookAtConstraint : public Component {
  GF_COMPONENT(LookAtConstraint)

 public:
  bool constraintActive = true;
  // 0..1: blends from the rotation the object had at Awake (0) to the full aim (1).
  float weight = 1;
  // Degrees about the aim axis, applied after aiming.
  float roll = 0;
  // Local Euler degrees applied last; (0, 180, 0) turns the back to the
  // source, e.g. for a label whose readable face looks down -z.
  Vec3 rotationOffset{0, 0, 0};
  std::vector<ConstraintSource> sources;

  // Returns the new source's index.
  int AddSource(Transform& source, float sourceWeight = 1);
  // Indexes outside the list are ignored.
  void RemoveSource(int index);
  int sourceCount() const { return static_cast<int>(sources.size()); }
  // Null when the index is outside the list or the source was destroyed.
  Transform* GetSourceTransform(int index) const;

  // Aims now (AnimationSystem calls it; tests may).
  void Apply();

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Quat restLocalRotation_{1, 0, 0, 0};
  AnimationSystem* system_ = nullptr;
};

}  // namespace gf
