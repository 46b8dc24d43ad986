#pragma once

#include "engine/core/Math.h"
#include "engine/physics/WorldShape.h"

namespace gf {

// Exact tests between placed shapes. Every function accepts degenerate
// shapes (zero sizes, zero-length capsules) and returns finite results for
// finite input.

// Closest points of segments p1-q1 and p2-q2 (either may be a single point).
// Returns the squared distance.
float ClosestPointsOfSegments(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2,
                              Vec3& onFirst, Vec3& onSecond);

// Closest points of segment a-b and a box shape's core. Returns the squared
// distance (zero when the segment touches or enters the box).
float ClosestPointsOfSegmentAndBox(const Vec3& a, const Vec3& b, const WorldShape& box,
                                   Vec3& onSegment, Vec3& onBox);

// True when the shapes touch or overlap.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

// The shortest way out: moving `a` by normal × depth ends the overlap with
// `b`. The normal is a unit vector pointing from b towards a. False (and
// `out` untouched) when the shapes do not overlap.
struct Penetration {
  Vec3 normal{0, 1, 0};
  float depth = 0;
};
bool PenetrationOf(const WorldShape& a, const WorldShape& b, Penetration& out);

// Gap between the surfaces of a rounded shape `a` (sphere or capsule) and
// any shape `b`: positive when apart, zero or negative when they overlap.
// `normal` receives the unit direction from b towards a.
float SurfaceGap(const WorldShape& a, const WorldShape& b, Vec3& normal);

}  // namespace gf
