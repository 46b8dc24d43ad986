#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace gf {

class Transform;

// An axis-aligned box in world units.
struct Aabb {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};

  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
  Aabb Inflated(float by) const { return {min - Vec3(by), max + Vec3(by)}; }
  // This box grown to also cover itself moved by `motion`.
  Aabb Swept(const Vec3& motion) const {
    return {glm::min(min, min + motion), glm::max(max, max + motion)};
  }
};

// A collider's shape placed in the world: a core grown by a radius. A sphere
// is a point core, a capsule a segment core, a box an oriented box core with
// no radius. All lengths are world units and never negative.
struct WorldShape {
  enum class Kind : uint8_t { Box, Sphere, Capsule };

  Kind kind = Kind::Sphere;
  Vec3 center{0, 0, 0};                              // capsule: segment midpoint
  Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: unit local axes
  Vec3 halfExtents{0, 0, 0};                         // box
  Vec3 segmentA{0, 0, 0};                            // sphere and capsule core
  Vec3 segmentB{0, 0, 0};
  float radius = 0;  // sphere and capsule
  Aabb bounds;

  bool isBox() const { return kind == Kind::Box; }
  // False when any coordinate is NaN or infinite; such a shape takes part in
  // nothing.
  bool IsFinite() const;
  // The lowest world height the shape reaches.
  float LowestPoint() const;
  void Translate(const Vec3& delta);
  void UpdateBounds();

  // Places a shape given in an object's local units (centre, box size,
  // radius, capsule height along local y) at the object's world pose. Boxes
  // take the per-axis scale, spheres the largest axis, capsules the largest
  // of x and z for the radius and y for the height. Negative or NaN sizes
  // count as zero.
  static WorldShape Place(Kind kind, const Vec3& center, const Vec3& size, float radius,
                          float height, const Transform& transform);
};

}  // namespace gf
