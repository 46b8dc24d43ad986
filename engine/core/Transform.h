#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace gf {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent.
// World values are derived and cached; setting any local value invalidates the
// cache of this transform and its descendants. Rotations are unit quaternions;
// the Euler helpers use degrees.
class Transform {
 public:
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& gameObject() const { return *object_; }

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerDegrees(degrees)); }

  // World space.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
  void SetPosition(const Vec3& worldPosition);
  void SetRotation(const Quat& worldRotation);
  void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerDegrees(degrees)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));
  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }

  const Mat4& localToWorldMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;

  // Hierarchy. Reparenting keeps the world pose when worldPositionStays is true,
  // else keeps the local values. A parent may not be a descendant of this one.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  // Place among the parent's children, which layout groups and drawing
  // follow; 0 for a root. Setting clamps to the last place; a root stays put.
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  bool IsChildOf(const Transform& ancestor) const;
  // Depth-first search of descendants by a slash-separated path of names.
  Transform* Find(std::string_view path) const;

  // Bumped whenever this transform's world pose may have changed; lets
  // systems such as physics skip objects that did not move.
  uint32_t changeCount() const;

 private:
  friend class SceneObject;
  friend class World;
  explicit Transform(SceneObject* object) : object_(object) {}
  // A move or a resize leaves the world rotations below as they are; only a
  // turn (or a new parent) makes them stale too.
  void Invalidate(bool turned);
  void MarkDirty(bool turned);
  void RefreshWorld() const;
  void RefreshRotation() const;

  SceneObject* object_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  uint32_t changeCount_ = 0;
  mutable bool worldDirty_ = true;     // localToWorld_ is stale
  mutable bool rotationDirty_ = true;  // worldRotation_ is stale (then the matrix is too)
  mutable Mat4 localToWorld_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
};

}  // namespace gf
