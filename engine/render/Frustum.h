#pragma once

#include <array>

#include "engine/core/Math.h"

namespace gf {

// The six planes of a view-projection matrix, for culling bounding spheres.
class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const Mat4& viewProjection);
  // True when any part of the sphere may be visible.
  bool Intersects(const Vec3& centre, float radius) const;

 private:
  std::array<Vec4, 6> planes_{};
  bool all_ = true;  // a default frustum lets everything through
};

}  // namespace gf
