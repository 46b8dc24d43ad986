/*
 * Tests how CharacterMover turns a requested motion into an actual one: sliding along walls,
 * stopping at floors and ceilings, climbing slopes, pushing bodies and stepping out of overlaps.
 * Each test builds a small scene of solids, places a mover by its feet and calls Move directly or
 * through Walk, which adds gravity and runs a frame per call. Results are read from the returned
 * flags and the final position. Where the mover is stopped, it comes to rest a skin's width short
 * of the surface, so expected positions include kSkin.
 */
#include "engine/physics/CharacterMover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace gf {
namespace {

using namespace physics_test;

constexpr float kSkin = 0.02f;  // the mover's default clearance

// The capsule keeps its default size, and the expected positions count on it: radius 0.5 and
// height 2, measured from the feet.
CharacterMover& MakePlayer(SimFixture& sim, const Vec3& feet) {
  SceneObject* player = sim.Create("Player");
  player->SetTag("MainPlayer");
  player->transform().SetPosition(feet);
  return player->AddComponent<CharacterMover>();
}

// The same motion is given whole and in sixty parts, because the end point must not depend on the
// frame rate.
TEST(CharacterMoverTest, MovingIntoAWallKeepsThePartAlongTheWall) {
  struct Case {
    const char* name;
    float wallYaw;  // degrees
    Vec3 wallCenter;
    Vec3 motion;
    int moves;  // the motion split over this many Move calls
  };
  const Case cases[] = {
      {"one diagonal move into a straight wall", 0, Vec3(2.5f, 1, 0), Vec3(3, 0, 3), 1},
      {"the same in sixty frames", 0, Vec3(2.5f, 1, 0), Vec3(3, 0, 3), 60},
      {"straight on into a turned wall", 30, Vec3(3, 1, 0), Vec3(4, 0, 0), 1},
      {"the same in sixty frames", 30, Vec3(3, 1, 0), Vec3(4, 0, 0), 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimFixture sim;
    sim.engine().physics().SetGroundPlane(0);
    SceneObject* wall = MakeSolid(sim, "Wall", c.wallCenter, Vec3(1, 2, 40), Vec3(0, c.wallYaw, 0));
    CharacterMover& mover = MakePlayer(sim, Vec3(0));
    for (int i = 0; i < c.moves; ++i) mover.Move(c.motion / static_cast<float>(c.moves));

    // The wall's face toward the mover, and the horizontal line along it.
    const Vec3 normal = -wall->transform().right();
    // The normal turned by a quarter in the ground plane: a normal of (-1, 0, 0) gives (0, 0, 1).
    const Vec3 along(normal.z, 0, -normal.x);
    const Vec3 face = c.wallCenter + normal * 0.5f;
    const Vec3 end = mover.transform().position();
    // For the straight wall the motion (3, 0, 3) keeps its 3 along z and ends at x = 2 - 0.5 -
    // 0.02 = 1.48. Against the wall turned by 30 degrees, 4 * sin 30 = 2 units remain along it.
    EXPECT_NEAR(glm::dot(end, along), glm::dot(c.motion, along), 0.01f)
        << "the parallel part is kept";
    EXPECT_NEAR(glm::dot(end - face, normal), 0.5f + kSkin, 0.005f) << "stopped at the wall";
    EXPECT_NEAR(end.y, 0, 1e-4f);
    // Masked, so contact with the ground reported in the same move doesn't matter.
    EXPECT_TRUE(mover.collisionFlags() & CharacterMover::Sides);
  }
}

TEST(CharacterMoverTest, CollisionFlagsTellWhichSideWasHit) {
  struct Case {
    const char* name;
    Vec3 start;
    Vec3 motion;
    bool groundPlane;
    uint8_t flags;
    float endY;
  };
  const Case cases[] = {
      {"down onto a ground box", Vec3(0, 1, 0), Vec3(0, -3, 0), false, CharacterMover::Below,
       kSkin},
      {"down onto the ground plane", Vec3(0, 1, 0), Vec3(0, -3, 0), true, CharacterMover::Below,
       kSkin},
      {"falling in open air", Vec3(0, 5, 0), Vec3(0, -0.1f, 0), false, CharacterMover::None, 4.9f},
      {"up into a ceiling", Vec3(10, 0, 0), Vec3(0, 3, 0), false, CharacterMover::Above,
       3 - 2 - kSkin},
      {"walking on flat ground", Vec3(0, kSkin, 0), Vec3(0.1f, -0.01f, 0), false,
       CharacterMover::Below, kSkin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimFixture sim;
    if (c.groundPlane)
      sim.engine().physics().SetGroundPlane(0);
    else
      MakeSolid(sim, "Ground", Vec3(0, -0.5f, 0), Vec3(8, 1, 8));
    // It spans x from 8 to 12, clear of the cases at x = 0, while the case at x = 10 starts beyond
    // the ground box and can touch nothing but the ceiling.
    MakeSolid(sim, "Ceiling", Vec3(10, 3.5f, 0), Vec3(4, 1, 4));
    CharacterMover& mover = MakePlayer(sim, c.start);
    // The flags must match exactly. In the walking case the step down of 0.01 is less than the
    // skin, yet Below is still expected: ground within the skin counts as touched.
    EXPECT_EQ(mover.Move(c.motion), c.flags);
    EXPECT_EQ(mover.isGrounded(), (c.flags & CharacterMover::Below) != 0);
    EXPECT_NEAR(mover.transform().position().y, c.endY, 0.003f);
  }
}

TEST(CharacterMoverTest, WalkingWithGravityStaysGroundedOnFlatGround) {
  SimFixture sim;
  MakeSolid(sim, "Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
  CharacterMover& mover = MakePlayer(sim, Vec3(0, 0.5f, 0));
  // Half a second is enough to fall the 0.5 units and land, which takes about 0.3 s.
  Walk(sim, mover, Vec3(3, 0, 0), 0.5);
  ASSERT_TRUE(mover.isGrounded());
  int airborne = 0;
  for (int i = 0; i < 60; ++i) {
    // Walk is called one frame at a time so that a single airborne frame shows up; a longer call
    // would reveal just the last state.
    Walk(sim, mover, Vec3(0, 0, 3), 1.0 / 60);
    airborne += mover.isGrounded() ? 0 : 1;
  }
  EXPECT_EQ(airborne, 0);
  EXPECT_NEAR(mover.transform().position().y, kSkin, 0.003f);
  EXPECT_NEAR(mover.transform().position().z, 3, 0.05f);
}

TEST(CharacterMoverTest, SlopesSteeperThanTheLimitCannotBeWalkedUp) {
  struct Case {
    float slope;  // degrees
    bool climbs;
  };
  for (const Case c : {Case{30, true}, Case{60, false}}) {
    SCOPED_TRACE(c.slope);
    SimFixture sim;
    sim.engine().physics().SetGroundPlane(0);
    // A long box tilted about z whose top face meets the ground at x = 3.
    const float a = c.slope * kDegToRad;
    const Vec3 top(3, 0, 0);
    const Vec3 up(-std::sin(a), std::cos(a), 0);
    // The box centre lies half its thickness below the top face, measured along the face normal.
    // The box runs 10 units either way from x = 3, so its lower half is under the ground and
    // leaves no step at the foot.
    MakeSolid(sim, "Ramp", top - up * 0.5f, Vec3(20, 1, 6), Vec3(0, 0, c.slope));
    CharacterMover& mover = MakePlayer(sim, Vec3(0, kSkin, 0));
    Walk(sim, mover, Vec3(2, 0, 0), 4.0);
    const Vec3 end = mover.transform().position();
    if (c.climbs) {
      EXPECT_GT(end.y, 1.5f);
      EXPECT_TRUE(mover.isGrounded());
    } else {
      // The walk asks for 8 units, so ending short of x = 3 and near the ground means it was held
      // at the foot.
      EXPECT_LT(end.y, 0.3f);
      EXPECT_LT(end.x, 3.0f);
    }
  }
}

TEST(CharacterMoverTest, ADynamicBodyInTheWayIsPushedAsideInsteadOfBlocking) {
  SimFixture sim;
  sim.engine().physics().SetGroundPlane(0);
  SceneObject* crate = sim.Create("Crate");
  crate->transform().SetPosition(Vec3(2, 0.25f, 0));
  crate->AddComponent<RigidBody>();
  crate->AddComponent<Collider>().size = Vec3(0.5f);
  CharacterMover& mover = MakePlayer(sim, Vec3(0, kSkin, 0));
  Walk(sim, mover, Vec3(1.5f, 0, 0), 2.0);
  // The full 1.5 * 2 = 3 units are covered although the crate stood at x = 2. The capsule's front
  // is then at 3.5, and the crate must be beyond it.
  EXPECT_NEAR(mover.transform().position().x, 3, 0.05f);
  EXPECT_GT(crate->transform().position().x, 3.5f) << "pushed ahead of the capsule";
  EXPECT_GT(crate->transform().position().y, 0.2f) << "and not through the floor";
}

TEST(CharacterMoverTest, AMoverStartingInsideASolidStepsOut) {
  SimFixture sim;
  MakeSolid(sim, "Crate", Vec3(0.8f, 1, 0), Vec3(1, 1, 1));
  CharacterMover& mover = MakePlayer(sim, Vec3(0));
  // Even a zero motion resolves overlaps. The crate's face is at x = 0.3 and the capsule reaches
  // 0.5, so the shortest way out is 0.2 along -x.
  EXPECT_EQ(mover.Move(Vec3(0)), CharacterMover::Sides);
  EXPECT_NEAR(mover.transform().position().x, -0.2f, 0.002f);
}

TEST(CharacterMoverTest, ItsOwnChildrenDoNotBlockIt) {
  SimFixture sim;
  CharacterMover& mover = MakePlayer(sim, Vec3(0));
  SceneObject* basket = sim.Create("Basket", &mover.gameObject());
  // The basket fills z from 0.5 to 1.1, right in front of the capsule, and would stop the move if
  // it counted as an obstacle.
  basket->transform().SetLocalPosition(Vec3(0, 1, 0.8f));
  basket->AddComponent<Collider>().size = Vec3(0.6f);
  EXPECT_EQ(mover.Move(Vec3(0, 0, 2)), CharacterMover::None);
  EXPECT_EQ(mover.transform().position(), Vec3(0, 0, 2));
}

TEST(CharacterMoverTest, BadMotionAndDisabledMoversStayPut) {
  SimFixture sim;
  CharacterMover& mover = MakePlayer(sim, Vec3(1, 0, 1));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A motion with one bad component is refused as a whole; letting it through would leave NaN or
  // infinity in the transform.
  EXPECT_EQ(mover.Move(Vec3(nan, 0, 0)), CharacterMover::None);
  EXPECT_EQ(mover.Move(Vec3(0, std::numeric_limits<float>::infinity(), 0)), CharacterMover::None);
  EXPECT_EQ(mover.transform().position(), Vec3(1, 0, 1));
  mover.SetEnabled(false);
  mover.Move(Vec3(5, 0, 0));
  EXPECT_EQ(mover.transform().position(), Vec3(1, 0, 1));
}

}  // namespace
}  // namespace gf
