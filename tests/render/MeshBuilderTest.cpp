#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gf {
namespace {

// Signed volume by the divergence theorem: positive only for a closed mesh
// whose faces all point outward.
float Volume(const std::vector<MeshVertex>& mesh, const Vec3& round, const Vec3& scale = Vec3(1)) {
  float v = 0;
  for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
    const Vec3 a = DeformVertex(mesh[i], round) * scale,
               b = DeformVertex(mesh[i + 1], round) * scale,
               c = DeformVertex(mesh[i + 2], round) * scale;
    v += glm::dot(a, glm::cross(b, c)) / 6.0f;
  }
  return v;
}

void Extents(const std::vector<MeshVertex>& mesh, const Vec3& round, const Vec3& scale, Vec3& lo,
             Vec3& hi) {
  lo = Vec3(1e9f);
  hi = Vec3(-1e9f);
  for (const MeshVertex& v : mesh) {
    const Vec3 p = DeformVertex(v, round) * scale;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
}

TEST(MeshBuilderTest, EverySolidIsClosedFacesOutwardAndFillsItsUnitBox) {
  struct Case {
    MeshKind kind;
    float volume;  // of the unit shape, within 12-sided facets
    float tolerance;
  };
  const float polygon12 =
      12.0f / 2.0f * std::sin(2.0f * kPi / 12.0f) * 0.25f;  // area of a 12-gon of radius 0.5
  const Case cases[] = {
      {MeshKind::box, 1.0f, 1e-5f},
      {MeshKind::rounded, 1.0f, 1e-5f},  // no rounding: a plain box
      {MeshKind::cylinder, polygon12, 1e-4f},
      {MeshKind::cone, polygon12 / 3.0f, 1e-4f},
      {MeshKind::wedge, 0.5f, 1e-5f},
  };
  for (const Case& c : cases) {
    const auto mesh = BuildMesh(c.kind);
    ASSERT_EQ(mesh.size() % 3, 0u);
    EXPECT_NEAR(Volume(mesh, Vec3(0)), c.volume, c.tolerance) << static_cast<int>(c.kind);
    Vec3 lo, hi;
    Extents(mesh, Vec3(0), Vec3(1), lo, hi);
    EXPECT_NEAR(hi.y, 0.5f, 1e-5f);
    EXPECT_NEAR(lo.y, -0.5f, 1e-5f);
    EXPECT_LE(hi.x, 0.5f + 1e-5f);
    EXPECT_GE(lo.x, -0.5f - 1e-5f);
  }
}

TEST(MeshBuilderTest, OneRoundedMeshMakesSpheresCapsulesAndRoundedBoxesOfAnySize) {
  const auto mesh = BuildMesh(MeshKind::rounded);
  // A rounded box 2 × 1 × 1 with corners of 0.2 keeps its full size.
  const Vec3 size(2, 1, 1);
  const Vec3 round = RoundAmount(MeshShape::roundedBox, size, 0.2f);
  Vec3 lo, hi;
  Extents(mesh, round, size, lo, hi);
  EXPECT_NEAR(hi.x, 1.0f, 1e-5f);
  EXPECT_NEAR(hi.y, 0.5f, 1e-5f);
  EXPECT_LT(Volume(mesh, round, size), 2.0f);
  EXPECT_GT(Volume(mesh, round, size), 2.0f - 0.2f);

  // A capsule 0.4 wide and 2 tall: round ends of radius 0.2.
  const Vec3 capsule(0.4f, 2.0f, 0.4f);
  const Vec3 cr = RoundAmount(MeshShape::capsule, capsule, 0);
  EXPECT_NEAR(cr.x, 0.5f, 1e-6f);
  EXPECT_NEAR(cr.y, 0.1f, 1e-6f);
  Extents(mesh, cr, capsule, lo, hi);
  EXPECT_NEAR(hi.y, 1.0f, 1e-5f);
  EXPECT_NEAR(hi.x, 0.2f, 1e-5f);
  EXPECT_GT(Volume(mesh, cr, capsule), 0.0f);

  // A sphere: every vertex on the unit sphere of radius 0.5.
  for (const MeshVertex& v : mesh)
    EXPECT_NEAR(glm::length(DeformVertex(v, Vec3(0.5f))), 0.5f, 1e-5f);
  const float sphere = 4.0f / 3.0f * kPi * 0.125f;
  EXPECT_GT(Volume(mesh, Vec3(0.5f)), sphere * 0.8f);
  EXPECT_LT(Volume(mesh, Vec3(0.5f)), sphere);
}

TEST(MeshBuilderTest, TrimmedSpheresAndCapsulesMatchTheFullRoundedMesh) {
  struct Case {
    MeshKind full, trimmed;
    Vec3 size;
    MeshShape shape;
  };
  const Case cases[] = {
      {MeshKind::roundedMedium, MeshKind::sphereMedium, {1, 1, 1}, MeshShape::sphere},
      {MeshKind::roundedLow, MeshKind::sphereLow, {0.3f, 0.5f, 0.3f}, MeshShape::sphere},
      {MeshKind::rounded, MeshKind::capsule, {0.4f, 2, 0.4f}, MeshShape::capsule},
      {MeshKind::roundedMedium, MeshKind::capsuleMedium, {0.4f, 2, 0.4f}, MeshShape::capsule},
      {MeshKind::roundedLow, MeshKind::capsuleLow, {0.4f, 2, 0.4f}, MeshShape::capsule},
  };
  for (const Case& c : cases) {
    const Vec3 round = RoundAmount(c.shape, c.size, 0);
    EXPECT_EQ(MeshKindFor(c.shape, round),
              c.shape == MeshShape::sphere ? MeshKind::sphere : MeshKind::capsule);
    const auto full = BuildMesh(c.full), trimmed = BuildMesh(c.trimmed);
    EXPECT_LT(trimmed.size(), full.size());
    EXPECT_NEAR(Volume(trimmed, round, c.size), Volume(full, round, c.size), 1e-4f)
        << static_cast<int>(c.trimmed);
  }
  // A rounded box with flat sides left keeps the full mesh.
  EXPECT_EQ(MeshKindFor(MeshShape::roundedBox, RoundAmount(MeshShape::roundedBox, {1, 1, 1}, 0.1f)),
            MeshKind::rounded);
  // Smaller on screen, coarser.
  EXPECT_EQ(DetailFor(MeshKind::sphere, 200), MeshKind::sphere);
  EXPECT_EQ(DetailFor(MeshKind::sphere, 30), MeshKind::sphereMedium);
  EXPECT_EQ(DetailFor(MeshKind::sphere, 5), MeshKind::sphereLow);
  EXPECT_EQ(DetailFor(MeshKind::cylinder, 5), MeshKind::cylinderLow);
  EXPECT_EQ(DetailFor(MeshKind::cylinder, 100), MeshKind::cylinder);
  EXPECT_EQ(DetailFor(MeshKind::box, 5), MeshKind::box);
}

TEST(MeshBuilderTest, ARingIsATubeWhoseWallFollowsTheWidth) {
  const auto mesh = BuildMesh(MeshKind::ring);
  const Vec3 size(2, 0.1f, 2);
  const Vec3 round = RoundAmount(MeshShape::ring, size, 0.25f);
  EXPECT_NEAR(round.x, 0.125f, 1e-6f);
  const float sides = 24;
  const float area = sides / 2.0f * std::sin(2.0f * kPi / sides);  // of a unit-radius polygon
  const float expected = area * (1.0f - 0.75f * 0.75f) * 0.1f;
  EXPECT_NEAR(Volume(mesh, round, size), expected, 1e-4f);
  // A width wider than the ring fills it, never turns it inside out.
  EXPECT_GT(Volume(mesh, RoundAmount(MeshShape::ring, size, 5.0f), size), 0.0f);
}

TEST(MeshBuilderTest, APlaneFacesUp) {
  const auto mesh = BuildMesh(MeshKind::plane);
  ASSERT_EQ(mesh.size(), 6u);
  for (size_t i = 0; i < mesh.size(); i += 3) {
    const Vec3 n = glm::cross(mesh[i + 1].base - mesh[i].base, mesh[i + 2].base - mesh[i].base);
    EXPECT_GT(n.y, 0.0f);
  }
}

// Shapes whose parts may be rounded must keep their per-pixel lighting: the
// face normals of the unit shape do not hold once the rounding moves the
// corners. The rest carry one outward unit normal per triangle.
TEST(MeshBuilderTest, FacetedMeshesAreTheUnroundedOnesAndCarryOutwardFaceNormals) {
  struct Case {
    MeshShape shape;
    Vec3 size;
    float radius;
  };
  const Case cases[] = {
      {MeshShape::box, {1, 2, 3}, 0.1f},      {MeshShape::roundedBox, {1, 2, 3}, 0.1f},
      {MeshShape::cylinder, {1, 2, 1}, 0.1f}, {MeshShape::cone, {1, 2, 1}, 0.1f},
      {MeshShape::sphere, {1, 1, 1}, 0.1f},   {MeshShape::capsule, {0.3f, 1, 0.3f}, 0.1f},
      {MeshShape::plane, {2, 0, 2}, 0.1f},    {MeshShape::ring, {2, 0.1f, 2}, 0.2f},
      {MeshShape::wedge, {3, 1, 4}, 0.1f},
  };
  for (const Case& c : cases) {
    const Vec3 round = RoundAmount(c.shape, glm::max(c.size, Vec3(1)), c.radius);
    const bool rounded = round != Vec3(0);
    const MeshKind finest = MeshKindFor(c.shape, round);
    for (float pixels : {200.0f, 40.0f, 5.0f}) {
      const MeshKind kind = DetailFor(finest, pixels);
      SCOPED_TRACE(static_cast<int>(kind));
      EXPECT_EQ(LitPerFace(kind), !rounded);
      if (!LitPerFace(kind)) continue;
      const auto mesh = WithFaceNormals(BuildMesh(kind));
      ASSERT_FALSE(mesh.empty());
      for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const Vec3 a = mesh[i].base, b = mesh[i + 1].base, d = mesh[i + 2].base;
        const Vec3 n = mesh[i + 2].roundDirection;
        EXPECT_EQ(mesh[i].roundDirection, n);
        EXPECT_EQ(mesh[i + 1].roundDirection, n);
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(n, b - a), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(n, d - a), 0.0f, 1e-5f);
        // Outward: every one of these is convex about the origin, and a
        // plane faces up.
        EXPECT_GT(glm::dot(n, (a + b + d) / 3.0f + Vec3(0, 1e-3f, 0)), 0.0f);
      }
    }
  }
}

}  // namespace
}  // namespace gf
