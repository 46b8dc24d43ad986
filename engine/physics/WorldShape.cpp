/*
 * Builds world-space collision shapes from an object's local sizes and its transform, and derives
 * their bounds. Place fills only the fields its kind needs and ends with UpdateBounds, so a new
 * shape has matching bounds. Translate then shifts everything positional together, while any other
 * change to the geometry needs UpdateBounds again.
 */
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace gf {
namespace {

// std::max(0, NaN) is 0, which is what bad editor sizes should become.
float NonNegative(float v) {
  // The argument order matters: with v first, a NaN would be returned instead of 0.
  return std::max(0.0f, v);
}

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Fields a kind does not use keep finite defaults, so all can be tested without looking at the
// kind.
bool WorldShape::IsFinite() const {
  return Finite(center) && Finite(segmentA) && Finite(segmentB) && Finite(halfExtents) &&
         Finite(axes[0]) && Finite(axes[1]) && Finite(axes[2]) && std::isfinite(radius) &&
         Finite(bounds.min) && Finite(bounds.max);
}

float WorldShape::LowestPoint() const {
  if (isBox()) {
    // Each half extent counts by how far its axis leans along y. A cube of half extents 1 turned
    // 45 degrees about z reaches 0.707 + 0.707 + 0 = 1.414 below its centre.
    return center.y - (std::fabs(axes[0].y) * halfExtents.x + std::fabs(axes[1].y) * halfExtents.y +
                       std::fabs(axes[2].y) * halfExtents.z);
  }
  return std::min(segmentA.y, segmentB.y) - radius;
}

void WorldShape::Translate(const Vec3& delta) {
  center += delta;
  segmentA += delta;
  segmentB += delta;
  bounds.min += delta;
  bounds.max += delta;
}

void WorldShape::UpdateBounds() {
  if (isBox()) {
    Vec3 extent(0);
    for (int i = 0; i < 3; ++i) extent += glm::abs(axes[i]) * halfExtents[i];
    bounds = {center - extent, center + extent};
    return;
  }
  bounds = {glm::min(segmentA, segmentB) - Vec3(radius),
            glm::max(segmentA, segmentB) + Vec3(radius)};
}

WorldShape WorldShape::Place(Kind kind, const Vec3& localCenter, const Vec3& size, float radius,
                             float height, const Transform& transform) {
  WorldShape s;
  s.kind = kind;
  const Quat rotation = transform.rotation();
  const Vec3 scale = glm::abs(transform.lossyScale());
  s.center = transform.TransformPoint(localCenter);
  switch (kind) {
    case Kind::Box:
      s.halfExtents =
          Vec3(NonNegative(size.x), NonNegative(size.y), NonNegative(size.z)) * 0.5f * scale;
      s.axes[0] = rotation * Vec3(1, 0, 0);
      s.axes[1] = rotation * Vec3(0, 1, 0);
      s.axes[2] = rotation * Vec3(0, 0, 1);
      s.segmentA = s.segmentB = s.center;
      break;
    case Kind::Sphere:
      s.radius = NonNegative(radius) * std::max({scale.x, scale.y, scale.z});
      s.segmentA = s.segmentB = s.center;
      break;
    case Kind::Capsule: {
      s.radius = NonNegative(radius) * std::max(scale.x, scale.z);
      const float halfHeight = NonNegative(height) * 0.5f * scale.y;
      // The height includes both caps: height 2 and radius 0.5 at scale 1 give a core of 0.5 each
      // way, so the tips lie at 1. A height below twice the radius gives core 0, a sphere.
      const float core = std::max(0.0f, halfHeight - s.radius);
      const Vec3 up = rotation * Vec3(0, 1, 0);
      s.segmentA = s.center - up * core;
      s.segmentB = s.center + up * core;
      break;
    }
  }
  s.UpdateBounds();
  return s;
}

}  // namespace gf
