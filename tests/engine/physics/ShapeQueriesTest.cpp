/*
 * Checks the geometry behind collisions: whether two placed shapes overlap, how near a segment
 * comes to a box, and which way and how far one shape must move to leave another. All tests but
 * the last build world-space shapes directly through the small helpers, so they need no scene; the
 * last goes through WorldShape::Place to see how a transform reaches the shape. Expected values
 * are worked out by hand, except for the segment distance, which is held against brute-force
 * sampling.
 */
#include "engine/physics/ShapeQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics/WorldShape.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// Half extents are measured along the turned axes, not the world ones. UpdateBounds has to come
// last, because the bounds follow from the fields set before it.
WorldShape Box(const Vec3& center, const Vec3& half, const Vec3& eulerDegrees = Vec3(0)) {
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  s.center = s.segmentA = s.segmentB = center;
  s.halfExtents = half;
  const Quat q = EulerDegrees(eulerDegrees);
  s.axes[0] = q * Vec3(1, 0, 0);
  s.axes[1] = q * Vec3(0, 1, 0);
  s.axes[2] = q * Vec3(0, 0, 1);
  s.UpdateBounds();
  return s;
}

WorldShape Capsule(const Vec3& a, const Vec3& b, float radius) {
  WorldShape s;
  s.kind = WorldShape::Kind::Capsule;
  s.segmentA = a;
  s.segmentB = b;
  s.center = 0.5f * (a + b);
  s.radius = radius;
  s.UpdateBounds();
  return s;
}

// A sphere is a capsule whose core segment has no length. The bounds are worked out while the kind
// is still Capsule, and they fit the ball just as well.
WorldShape Sphere(const Vec3& c, float radius) {
  WorldShape s = Capsule(c, c, radius);
  s.kind = WorldShape::Kind::Sphere;
  return s;
}

// A thin bar along (1,-1,0), turned 45° about its length, lying beside the
// edge x = y = 1 of the unit box: only the cross product of the two edges
// separates them.
WorldShape BarBesideTheEdge(float offset) {
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  const Vec3 along = glm::normalize(Vec3(1, -1, 0));
  const Vec3 diagonal = glm::normalize(Vec3(1, 1, 0));
  s.axes[0] = along;
  s.axes[1] = glm::normalize(diagonal + Vec3(0, 0, 1));
  s.axes[2] = glm::normalize(-diagonal + Vec3(0, 0, 1));
  s.halfExtents = Vec3(3, 0.1f, 0.1f);
  // The offset runs outward from the edge to the bar's centre. With half thickness 0.1 and a 45°
  // turn the bar reaches 0.1 × √2 ≈ 0.141 back towards the edge, so 0.2 leaves a gap and 0.1
  // overlaps.
  s.center = s.segmentA = s.segmentB = Vec3(1, 1, 0) + diagonal * offset;
  s.UpdateBounds();
  return s;
}

TEST(ShapeQueriesTest, OverlapIsExactForEveryPairOfShapes) {
  const WorldShape unit = Box(Vec3(0), Vec3(1));
  struct Case {
    const char* name;
    WorldShape a, b;
    bool overlap;
  };
  // Many cases come in pairs on either side of a worked limit. A box turned 45° reaches √2 ≈
  // 1.414, past a face at 2.3 - 1 = 1.3 but short of one at 1.5. A sphere at (1.5, 1.5) is 0.707
  // from the edge, between radii 0.6 and 0.75. Exact contact counts as overlap: the zero-size box
  // lies at distance 0.5 from a core of radius 0.5.
  const Case cases[] = {
      {"boxes, apart", unit, Box(Vec3(2.1f, 0, 0), Vec3(1)), false},
      {"boxes, overlapping", unit, Box(Vec3(1.9f, 0, 0), Vec3(1)), true},
      {"turned box reaches with its corner", Box(Vec3(0), Vec3(1), Vec3(0, 45, 0)),
       Box(Vec3(2.3f, 0, 0), Vec3(1)), true},
      {"turned box falls short", Box(Vec3(0), Vec3(1), Vec3(0, 45, 0)),
       Box(Vec3(2.5f, 0, 0), Vec3(1)), false},
      {"bounds overlap, turned face separates", Box(Vec3(0), Vec3(1), Vec3(0, 45, 0)),
       Box(Vec3(1.6f, 0, 1.6f), Vec3(0.5f)), false},
      {"only an edge-edge axis separates", unit, BarBesideTheEdge(0.2f), false},
      {"the same bar a little closer", unit, BarBesideTheEdge(0.1f), true},
      {"sphere off a box edge, short", unit, Sphere(Vec3(1.5f, 1.5f, 0), 0.6f), false},
      {"sphere off a box edge, touching", unit, Sphere(Vec3(1.5f, 1.5f, 0), 0.75f), true},
      {"sphere inside a box", unit, Sphere(Vec3(0.2f, 0, 0), 0.1f), true},
      {"capsule lying over a box", unit, Capsule(Vec3(-3, 1.2f, 0), Vec3(3, 1.2f, 0), 0.25f), true},
      {"capsule lying just above a box", unit, Capsule(Vec3(-3, 1.2f, 0), Vec3(3, 1.2f, 0), 0.15f),
       false},
      {"upright capsule by a box's corner edge, apart", unit,
       Capsule(Vec3(1.3f, -1, 1.3f), Vec3(1.3f, 1, 1.3f), 0.4f), false},
      {"upright capsule by a box's corner edge, touching", unit,
       Capsule(Vec3(1.3f, -1, 1.3f), Vec3(1.3f, 1, 1.3f), 0.45f), true},
      {"capsule through a turned box", Box(Vec3(0), Vec3(2, 0.1f, 2), Vec3(30, 0, 20)),
       Capsule(Vec3(0, -3, 0), Vec3(0, 3, 0), 0.01f), true},
      {"spheres, apart", Sphere(Vec3(0), 1), Sphere(Vec3(2.1f, 0, 0), 1), false},
      {"spheres, overlapping", Sphere(Vec3(0), 1), Sphere(Vec3(1.9f, 0, 0), 1), true},
      {"sphere above a capsule's cap, apart", Capsule(Vec3(0, -1, 0), Vec3(0, 1, 0), 0.5f),
       Sphere(Vec3(1, 1.5f, 0), 0.6f), false},
      {"sphere above a capsule's cap, touching", Capsule(Vec3(0, -1, 0), Vec3(0, 1, 0), 0.5f),
       Sphere(Vec3(1, 1.5f, 0), 0.7f), true},
      {"crossed capsules, apart", Capsule(Vec3(-2, 0, 0), Vec3(2, 0, 0), 0.5f),
       Capsule(Vec3(0, 1.1f, -2), Vec3(0, 1.1f, 2), 0.5f), false},
      {"crossed capsules, touching", Capsule(Vec3(-2, 0, 0), Vec3(2, 0, 0), 0.5f),
       Capsule(Vec3(0, 0.9f, -2), Vec3(0, 0.9f, 2), 0.5f), true},
      {"parallel capsules side by side", Capsule(Vec3(0, 0, 0), Vec3(0, 2, 0), 0.5f),
       Capsule(Vec3(0.95f, 1, 0), Vec3(0.95f, 3, 0), 0.5f), true},
      {"zero-size box on a capsule's surface", Box(Vec3(0.5f, 0, 0), Vec3(0)),
       Capsule(Vec3(0, -1, 0), Vec3(0, 1, 0), 0.5f), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap) << c.name;
    // Overlap must not depend on the order of the arguments, and PenetrationOf must reach the same
    // verdict, or a contact could be found with no way out of it.
    EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    Penetration p;
    EXPECT_EQ(PenetrationOf(c.a, c.b, p), c.overlap) << c.name;
  }
}

TEST(ShapeQueriesTest, SegmentToBoxDistanceMatchesADenseSampling) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-3, 3), half(0, 1.5f), angle(0, 360);
  for (int trial = 0; trial < 300; ++trial) {
    const WorldShape box =
        Box(Vec3(coord(rng), coord(rng), coord(rng)), Vec3(half(rng), half(rng), half(rng)),
            Vec3(angle(rng), angle(rng), angle(rng)));
    const Vec3 a(coord(rng), coord(rng), coord(rng)), b(coord(rng), coord(rng), coord(rng));
    Vec3 onSegment, onBox;
    // The call returns the squared distance, hence the root, and fills in the nearest point on
    // each shape.
    const float exact = std::sqrt(ClosestPointsOfSegmentAndBox(a, b, box, onSegment, onBox));
    float sampled = INFINITY;
    for (int i = 0; i <= 2000; ++i) {
      const Vec3 p = a + (b - a) * (static_cast<float>(i) / 2000);
      // Clamping p along each box axis gives the box's nearest point; a p inside the box gives p
      // itself and distance 0.
      Vec3 q = box.center;
      for (int k = 0; k < 3; ++k)
        q += box.axes[k] * std::clamp(glm::dot(p - box.center, box.axes[k]), -box.halfExtents[k],
                                      box.halfExtents[k]);
      sampled = std::min(sampled, glm::length(p - q));
    }
    // No sample can be nearer than the true minimum, and some sample lies within half a step of
    // the true nearest point. The lower bound allows a whole step, length / 2000, and both allow
    // 1e-4 for rounding.
    EXPECT_LE(exact, sampled + 1e-4f) << "trial " << trial;
    EXPECT_GE(exact, sampled - glm::length(b - a) / 2000 - 1e-4f) << "trial " << trial;
    EXPECT_NEAR(glm::length(onSegment - onBox), exact, 1e-4f) << "the points realise the distance";
  }
}

TEST(ShapeQueriesTest, PenetrationPointsOutOfTheOtherShape) {
  const WorldShape ground = Box(Vec3(0, -0.5f, 0), Vec3(10, 0.5f, 10));
  struct Case {
    const char* name;
    WorldShape a;
    Vec3 normal;
    float depth;
  };
  // The ground's top is at y = 0, so each depth is how far the shape's lowest point lies below it:
  // 0.4 - 0.5 = -0.1 for the box. In the last case the core segment itself crosses the surface, so
  // the nearest distance is zero and gives no direction to push in.
  const Case cases[] = {
      {"box sunk into the ground", Box(Vec3(3, 0.4f, 3), Vec3(0.5f)), Vec3(0, 1, 0), 0.1f},
      {"ball sunk into the ground", Sphere(Vec3(0, 0.2f, 0), 0.25f), Vec3(0, 1, 0), 0.05f},
      {"capsule lying in the ground", Capsule(Vec3(-1, 0.3f, 0), Vec3(1, 0.3f, 0), 0.5f),
       Vec3(0, 1, 0), 0.2f},
      {"capsule core inside the ground", Capsule(Vec3(0, -0.1f, 0), Vec3(0, 0.9f, 0), 0.3f),
       Vec3(0, 1, 0), 0.4f},
  };
  for (const Case& c : cases) {
    Penetration p;
    ASSERT_TRUE(PenetrationOf(c.a, ground, p)) << c.name;
    EXPECT_NEAR(glm::distance(p.normal, c.normal), 0, 1e-4f) << c.name;
    EXPECT_NEAR(p.depth, c.depth, 1e-4f) << c.name;
    // The normal is the way the first argument has to move, so swapping the arguments turns it
    // round.
    ASSERT_TRUE(PenetrationOf(ground, c.a, p)) << c.name;
    EXPECT_NEAR(glm::distance(p.normal, -c.normal), 0, 1e-4f) << c.name << " (swapped)";
  }
}

TEST(ShapeQueriesTest, ShapesTakeTheirObjectsScaleAndRotation) {
  SimFixture sim;
  SceneObject* o = sim.Create("Scaled");
  o->transform().SetPosition(Vec3(1, 2, 3));
  o->transform().SetEulerAngles(Vec3(0, 90, 0));
  o->transform().SetLocalScale(Vec3(2, 3, -1));

  // The offset (1, 0, 0) scales to (2, 0, 0), and the quarter turn about y takes it to (0, 0, -2).
  // The same turn lays the local z half extent of 2 along world x, so bounds.min is (1 - 2, 2 - 3,
  // 1 - 1).
  const WorldShape box =
      WorldShape::Place(WorldShape::Kind::Box, Vec3(1, 0, 0), Vec3(1, 2, 4), 0, 0, o->transform());
  EXPECT_NEAR(glm::distance(box.center, Vec3(1, 2, 1)), 0, 1e-5f)
      << "centre offset is local, scaled and turned";
  EXPECT_EQ(box.halfExtents, Vec3(1, 3, 2)) << "negative scale counts by size";
  EXPECT_NEAR(glm::distance(box.bounds.min, Vec3(-1, -1, 0)), 0, 1e-5f);

  const WorldShape sphere =
      WorldShape::Place(WorldShape::Kind::Sphere, Vec3(0), Vec3(1), 0.5f, 0, o->transform());
  EXPECT_FLOAT_EQ(sphere.radius, 1.5f) << "the largest axis";

  // The height becomes 6, so the core reaches 6 / 2 - 1 = 2 either side of the centre at y = 2.
  const WorldShape capsule =
      WorldShape::Place(WorldShape::Kind::Capsule, Vec3(0), Vec3(1), 0.5f, 2, o->transform());
  EXPECT_FLOAT_EQ(capsule.radius, 1.0f) << "the larger of x and z";
  EXPECT_NEAR(glm::distance(capsule.segmentA, Vec3(1, 0, 3)), 0, 1e-5f)
      << "height 2 × 3, less the caps";
  EXPECT_NEAR(glm::distance(capsule.segmentB, Vec3(1, 4, 3)), 0, 1e-5f);

  // Radius 2 × 2 = 4 exceeds half the height, 3 / 2, so the core's length is held at zero instead
  // of turning negative and swapping its ends.
  const WorldShape squashed =
      WorldShape::Place(WorldShape::Kind::Capsule, Vec3(0), Vec3(-1), 2, 1, o->transform());
  EXPECT_EQ(squashed.segmentA, squashed.segmentB) << "shorter than its caps: a sphere";
}

}  // namespace
}  // namespace gf
