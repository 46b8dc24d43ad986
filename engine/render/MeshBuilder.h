#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshShape.h"

namespace gf {

// One vertex of a procedural mesh. The drawn position is
//   base × (0.5 − round) + roundDirection × round
// where `round` is a per-instance vector (see RoundAmount). With round = 0 the
// shape is base × 0.5, a unit shape; for rounded shapes the same mesh gives
// corners of any radius at any size, so one mesh serves every rounded box,
// sphere and capsule and they all share one instanced draw.
struct MeshVertex {
  Vec3 base;
  Vec3 roundDirection;
};

// The meshes actually built. Every rounded shape is a rounded box; where its
// rounding leaves no flat faces (a sphere) or only a round body (a capsule)
// a mesh without those empty pieces draws the same picture with fewer
// triangles. Rounded meshes come in three levels of detail, for parts near,
// middling and small on screen; cylinders and cones in two.
enum class MeshKind {
  box,
  rounded,
  roundedMedium,
  roundedLow,
  capsule,
  capsuleMedium,
  capsuleLow,
  sphere,
  sphereMedium,
  sphereLow,
  cylinder,
  cylinderLow,
  cone,
  coneLow,
  plane,
  ring,
  wedge,
  count
};

// Which mesh draws a shape with this rounding (see RoundAmount), at the
// finest level of detail.
MeshKind MeshKindFor(MeshShape shape, const Vec3& round = Vec3(0));
// The level of detail of a rounded mesh for a part whose thinnest side is
// `pixels` across on screen; the other meshes have one level.
MeshKind DetailFor(MeshKind kind, float pixels);

// The sizes on screen (pixels, ascending) at which DetailFor changes its
// answer for `kind`: none for meshes with one level. Returns how many.
int DetailSteps(MeshKind kind, float steps[2]);

// Per-instance rounding, in 0..0.5 of the part's size on each axis, for a
// part of `size` (world units, all > 0) and `radius` (corner radius of a
// rounded box, wall width of a ring; ignored by other shapes).
Vec3 RoundAmount(MeshShape shape, const Vec3& size, float radius);

// Meshes whose parts are never rounded (RoundAmount is zero for their
// shapes), so a face's direction in the unit shape is fixed and can be lit
// once per face in the vertex stage instead of once per pixel.
bool LitPerFace(MeshKind kind);
// The same triangles with each corner's roundDirection replaced by its
// triangle's outward unit normal (unit-shape space), for LitPerFace meshes.
std::vector<MeshVertex> WithFaceNormals(std::vector<MeshVertex> triangles);

// Non-indexed triangles with outward faces (the cross product of the first two
// edges points out of the shape), ready for flat shading.
std::vector<MeshVertex> BuildMesh(MeshKind kind);

// Shares equal vertices: appends the distinct vertices of `triangles` to
// `vertices` and their indices (offset by what `vertices` held before) to
// `indices`. Flat shading needs no per-face data, so a rounded box shrinks
// from hundreds of corners to its few dozen distinct ones, and the GPU's
// vertex cache does the rest.
void IndexMesh(const std::vector<MeshVertex>& triangles, std::vector<MeshVertex>& vertices,
               std::vector<uint32_t>& indices);

// The shape's vertex as drawn, for tests and bounds.
inline Vec3 DeformVertex(const MeshVertex& v, const Vec3& round) {
  return v.base * (Vec3(0.5f) - round) + v.roundDirection * round;
}

}  // namespace gf
