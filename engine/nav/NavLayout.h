#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace gf {

// A walkable top face: a rectangle centred on `center` (world x, z), turned by
// `yawDegrees` about the vertical axis, lying at height `top`. World units.
struct NavSurfaceFootprint {
  Vec2 center{0, 0};
  Vec2 halfSize{0, 0};  // along the rectangle's own x and z
  float yawDegrees = 0;
  float top = 0;
  bool operator==(const NavSurfaceFootprint&) const = default;
};

// A blocker carved out of every surface whose top lies between
// `bottom - agent height` and `top` (an agent standing there would hit it).
struct NavObstacleFootprint {
  enum class Shape : uint8_t { Box, Cylinder };
  Shape shape = Shape::Box;
  Vec2 center{0, 0};
  Vec2 halfSize{0, 0};   // box
  float yawDegrees = 0;  // box
  float radius = 0;      // cylinder
  float bottom = 0;
  float top = 0;
  bool operator==(const NavObstacleFootprint&) const = default;
};

// Everything the navigation mesh is built from. Two layouts with the same set
// of footprints give the same hash and the same mesh, whatever order the
// footprints were gathered in, once both are canonical.
class NavLayout {
 public:
  std::vector<NavSurfaceFootprint> surfaces;
  std::vector<NavObstacleFootprint> obstacles;

  void Clear() {
    surfaces.clear();
    obstacles.clear();
  }
  bool empty() const { return surfaces.empty() && obstacles.empty(); }
  bool operator==(const NavLayout&) const = default;

  // Rounds lengths to a millimetre and angles to a hundredth of a degree, then
  // sorts. Rounding keeps float noise in transforms from forcing a rebuild.
  // Does not allocate.
  void Canonicalize();
  // FNV-1a over the canonical values; call Canonicalize first.
  uint64_t Hash() const;

  // The corners of a rectangle turned by a yaw (degrees, the engine's Euler
  // convention), in order around its edge.
  static void Corners(Vec2 center, Vec2 halfSize, float yawDegrees, Vec2 out[4]);
  // The yaw of a rotation in degrees: the heading of its forward axis seen from above.
  static float YawDegrees(const Quat& rotation);
};

}  // namespace gf
