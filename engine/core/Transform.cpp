#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace gf {
namespace {

// Bit for bit, so that a write of the value already there (a tween at rest,
// an agent standing still) is known to change nothing; -0 and NaN count as
// changes.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void Transform::Invalidate(bool turned) {
  // A descendant's change count adds this one in, so it moves without a walk
  // down; the walk only marks world poses stale, and stops at a transform
  // already as stale (a stale one's descendants are stale already: a refresh
  // always refreshes the ancestors first).
  ++changeCount_;
  MarkDirty(turned);
}

void Transform::MarkDirty(bool turned) {
  if (worldDirty_ && (rotationDirty_ || !turned)) return;
  worldDirty_ = true;
  if (turned) rotationDirty_ = true;
  for (Transform* c : children_) c->MarkDirty(turned);
}

uint32_t Transform::changeCount() const {
  uint32_t sum = changeCount_;
  for (const Transform* t = parent_; t; t = t->parent_) sum += t->changeCount_;
  return sum;
}

void Transform::RefreshWorld() const {
  if (!worldDirty_) return;
  RefreshRotation();
  // T * R * S and the parent's product written out for affine matrices: the
  // terms dropped are products with the zeros of the last row, so only the
  // sign of a zero can come out otherwise.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  const Vec3 axes[3] = {r[0] * localScale_.x, r[1] * localScale_.y, r[2] * localScale_.z};
  if (parent_) {
    const Mat4& p = parent_->localToWorldMatrix();
    for (int c = 0; c < 3; ++c)
      localToWorld_[c] = p[0] * axes[c].x + p[1] * axes[c].y + p[2] * axes[c].z;
    localToWorld_[3] =
        p[0] * localPosition_.x + p[1] * localPosition_.y + p[2] * localPosition_.z + p[3];
  } else {
    for (int c = 0; c < 3; ++c) localToWorld_[c] = Vec4(axes[c], 0.0f);
    localToWorld_[3] = Vec4(localPosition_, 1.0f);
  }
  worldDirty_ = false;
}

void Transform::RefreshRotation() const {
  if (!rotationDirty_) return;
  worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
  rotationDirty_ = false;
}

// Writing the value already held leaves the world poses below as they are
// and the change count where it is, so nothing downstream refreshes.
void Transform::SetLocalPosition(const Vec3& p) {
  if (SameBits(p, localPosition_)) return;
  localPosition_ = p;
  Invalidate(/*turned=*/false);
}

void Transform::SetLocalRotation(const Quat& q) {
  const Quat unit = glm::normalize(q);
  if (SameBits(unit, localRotation_)) return;
  localRotation_ = unit;
  Invalidate(/*turned=*/true);
}

void Transform::SetLocalScale(const Vec3& s) {
  if (SameBits(s, localScale_)) return;
  localScale_ = s;
  Invalidate(/*turned=*/false);
}

const Mat4& Transform::localToWorldMatrix() const {
  RefreshWorld();
  return localToWorld_;
}

Vec3 Transform::position() const {
  RefreshWorld();
  return Vec3(localToWorld_[3]);
}

Quat Transform::rotation() const {
  RefreshRotation();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  return parent_->lossyScale() * localScale_;
}

void Transform::SetPosition(const Vec3& worldPosition) {
  if (!parent_) {
    SetLocalPosition(worldPosition);
    return;
  }
  SetLocalPosition(parent_->InverseTransformPoint(worldPosition));
}

void Transform::SetRotation(const Quat& worldRotation) {
  if (!parent_) {
    SetLocalRotation(worldRotation);
    return;
  }
  SetLocalRotation(glm::inverse(parent_->rotation()) * worldRotation);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 dir = worldPoint - position();
  if (glm::length2(dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, up));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  // Undone level by level rather than through the inverse matrix: an object
  // scaled to zero on an axis (popping in from nothing) has no inverse, and
  // its children must still be placeable. A flat axis maps to 0.
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  auto unscale = [](float v, float scale) { return scale == 0.0f ? 0.0f : v / scale; };
  return {unscale(unrotated.x, localScale_.x), unscale(unrotated.y, localScale_.y),
          unscale(unrotated.z, localScale_.z)};
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : node->children_)
      if (c->object_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    node = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(node);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) {
    assert(false && "a transform cannot become a child of its own descendant");
    return;
  }
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  const uint32_t countBefore = changeCount();

  World& world = object_->world();
  const bool wasActive = object_->activeInHierarchy_;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else {
    world.DetachRoot(*object_);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    world.AttachRoot(*object_);
  }
  // The count sums the chain, which just changed: set it so that it reads
  // the count before, then let the invalidation below add one (wrapping is
  // fine, only equality is ever asked).
  changeCount_ += countBefore - changeCount();
  // Always, even when the local values below come out as they were: the
  // cached world pose was made under the old parent.
  Invalidate(/*turned=*/true);

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
    SetLocalScale(Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
  }

  const bool nowActive = object_->activeSelf_ && (!parent_ || parent_->object_->activeInHierarchy_);
  if (wasActive != nowActive) {
    if (nowActive)
      world.BecameActive(*object_);
    else
      world.BecameInactive(*object_);
  }
}

size_t Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const auto from = siblings.begin() + static_cast<std::ptrdiff_t>(GetSiblingIndex());
  const auto to =
      siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size() - 1));
  if (from < to)
    std::rotate(from, from + 1, to + 1);
  else if (to < from)
    std::rotate(to, from, from + 1);
}

}  // namespace gf
