#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "engine/nav/NavWorld.h"
#include "tests/engine/nav/NavTestSupport.h"

namespace gf {
namespace {

using navtest::AddGround;

bool Walkable(const NavWorld& nav, const Vec3& p) {
  Vec3 hit;
  return nav.SamplePosition(p, 0.05f, hit);
}

// A 2 × 2 crate carved out of open ground at the origin, under a holder
// object, so a move of either one shifts its footprint.
struct CrateScene {
  SimFixture sim;
  SceneObject* holder = nullptr;
  NavObstacle* crate = nullptr;
  CrateScene() {
    AddGround(sim, Vec3(0), 40, 40);
    holder = sim.Create("Holder");
    SceneObject* o = sim.Create("Crate", holder);
    o->transform().SetLocalPosition(Vec3(0, 0.5f, 0));
    crate = &o->AddComponent<NavObstacle>();
    crate->size = Vec3(2, 1, 2);
    sim.Frame();
  }
  NavWorld& nav() { return sim.engine().nav(); }
};

TEST(NavLayoutChangeTest, EveryKindOfObstacleChangeReachesTheMesh) {
  struct Case {
    const char* name;
    std::function<void(CrateScene&)> change;
    Vec3 nowFree;     // walkable once the mesh follows
    Vec3 nowBlocked;  // carved once the mesh follows
  };
  const Case cases[] = {
      {"its object moves",
       [](CrateScene& s) { s.crate->transform().SetPosition(Vec3(8, 0.5f, 0)); }, Vec3(0),
       Vec3(8, 0, 0)},
      {"the object above it moves",
       [](CrateScene& s) { s.holder->transform().SetPosition(Vec3(0, 0, 8)); }, Vec3(0),
       Vec3(0, 0, 8)},
      {"its centre field changes", [](CrateScene& s) { s.crate->center = Vec3(-8, 0, 0); }, Vec3(0),
       Vec3(-8, 0, 0)},
      {"its size field grows", [](CrateScene& s) { s.crate->size = Vec3(12, 1, 2); }, Vec3(8, 0, 8),
       Vec3(4.5f, 0, 0)},
      {"it stops carving", [](CrateScene& s) { s.crate->carve = false; }, Vec3(0), Vec3(30, 0, 30)},
  };
  for (const Case& c : cases) {
    CrateScene s;
    ASSERT_EQ(s.nav().buildCount(), 1) << c.name;
    ASSERT_FALSE(Walkable(s.nav(), Vec3(0))) << c.name;
    c.change(s);
    s.sim.Advance(0.5);  // long enough for a moved footprint to settle
    EXPECT_EQ(s.nav().buildCount(), 2) << c.name;
    EXPECT_TRUE(Walkable(s.nav(), c.nowFree)) << c.name;
    EXPECT_FALSE(Walkable(s.nav(), c.nowBlocked)) << c.name;
  }
}

TEST(NavLayoutChangeTest, AStillSceneIsNeverRebuiltAndAMoveBackNeedsNoBuild) {
  CrateScene s;
  s.sim.Advance(1.0);
  EXPECT_EQ(s.nav().buildCount(), 1);
  EXPECT_EQ(s.nav().cacheHits(), 0);

  s.crate->transform().SetPosition(Vec3(8, 0.5f, 0));
  s.sim.Advance(0.5);
  ASSERT_EQ(s.nav().buildCount(), 2);
  // Back where it was: the first mesh again, from the cache.
  s.crate->transform().SetPosition(Vec3(0, 0.5f, 0));
  s.sim.Advance(0.5);
  EXPECT_EQ(s.nav().buildCount(), 2);
  EXPECT_EQ(s.nav().cacheHits(), 1);
  EXPECT_FALSE(Walkable(s.nav(), Vec3(0)));
  EXPECT_TRUE(Walkable(s.nav(), Vec3(8, 0, 0)));
}

TEST(NavLayoutChangeTest, AnObstacleThatKeepsMovingIsCarvedOnlyOnceItStops) {
  CrateScene s;
  // Nudged every frame for half a second: no settled place, no build.
  for (int i = 1; i <= 30; ++i) {
    s.crate->transform().SetPosition(Vec3(0.2f * static_cast<float>(i), 0.5f, 0));
    s.sim.Frame();
  }
  EXPECT_EQ(s.nav().buildCount(), 1);
  // A quarter of a second still, and it is carved where it stopped.
  s.sim.Advance(0.2);
  EXPECT_EQ(s.nav().buildCount(), 1);
  s.sim.Advance(0.1);
  EXPECT_EQ(s.nav().buildCount(), 2);
  EXPECT_FALSE(Walkable(s.nav(), Vec3(6, 0, 0)));
  EXPECT_TRUE(Walkable(s.nav(), Vec3(0)));
}

}  // namespace
}  // namespace gf
