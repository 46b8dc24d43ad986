/*
 * Extracts six inward-facing planes from a matrix and rejects spheres wholly behind one; a sphere
 * outside near a corner may still pass.
 */
#include "engine/render/Frustum.h"

namespace gf {

Frustum::Frustum(const Mat4& m) : all_(false) {
  auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& p : planes_) {
    const float length = glm::length(Vec3(p));
    // Unit normals make the dot product in Intersects a distance comparable with radius.
    if (length > 0) p /= length;
  }
}

bool Frustum::Intersects(const Vec3& centre, float radius) const {
  if (all_) return true;
  for (const Vec4& p : planes_)
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
  return true;
}

}  // namespace gf
