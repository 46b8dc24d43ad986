/*
 * Checks that the navigation mesh follows the scene, and that agents and path queries agree with
 * it. The scene tests place surfaces, obstacles and agents in a SimFixture, run frames so that the
 * nav world picks up the layout, then probe points, path lengths and agent positions. Whatever
 * should shape the first mesh is set before the first frame, since that frame builds it. Build and
 * cache counts are running totals, so an expectation depends on the steps before it. The last two
 * tests skip the scene and hand footprints straight to the layout and the builder.
 */
#include "engine/nav/NavWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavLayout.h"
#include "engine/nav/NavMeshBuilder.h"
#include "tests/engine/nav/NavTestSupport.h"

namespace gf {
namespace {

using navtest::AddAgent;
using navtest::AddBox;
using navtest::AddGround;
using navtest::Flat;
using navtest::PositionOf;
using navtest::RunUntil;

// The reach of 0.05 is kept small so that a point just off the mesh isn't snapped onto it and
// reported as walkable.
bool Walkable(const NavWorld& nav, const Vec3& p) {
  Vec3 hit;
  return nav.SamplePosition(p, 0.05f, hit);
}

// The agent starts on a straight route over open ground, and the wall appears across that route
// while it is under way. The count of builds shows what the change cost, the end position that the
// walk was completed all the same.
TEST(NavWorldTest, AnObstacleAppearingMidWalkIsRoutedAroundAfterOneRebuild) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 40, 40);
  NavObstacle& wall = AddBox(sim, Vec3(0, 1, 0), Vec3(1, 2, 16), "Wall");
  NavObstacle& post = AddBox(sim, Vec3(0, 1, 12), Vec3(1, 2, 1), "Post");
  // Both are switched off before any frame has run, so the first mesh is built from open ground
  // and the agent sets off straight along x.
  wall.gameObject().SetActive(false);
  post.gameObject().SetActive(false);
  NavAgent& agent = AddAgent(sim, Vec3(-10, 0, 0));
  agent.SetDestination(Vec3(10, 0, 0));
  sim.Advance(1.0);
  NavWorld& nav = sim.engine().nav();
  ASSERT_EQ(nav.buildCount(), 1);
  ASSERT_LT(PositionOf(agent).x, -1.5f) << "the agent must still be short of the wall";

  // Two facilities unlocked in one frame: one rebuild.
  wall.gameObject().SetActive(true);
  post.gameObject().SetActive(true);
  // One frame is enough here: an obstacle that is switched on is carved at once, without the wait
  // for stillness that a moving one gets.
  sim.Frame();
  EXPECT_EQ(nav.buildCount(), 2);
  EXPECT_FALSE(Walkable(nav, Vec3(0, 0, 0)));

  bool crossed = false;
  // RunUntil calls the second lambda after each frame and before the done check, so the frame of
  // arrival is tested as well. Pending paths count as unfinished, or the run could end in the gap
  // between the old path and the new one.
  ASSERT_TRUE(RunUntil(
      sim, 20.0, [&] { return !agent.hasPath() && !agent.pathPending(); },
      [&] {
        const Vec3 p = PositionOf(agent);
        // The wall reaches 0.5 in x and 8 in z from the origin; 0.3 is added to both, so brushing
        // past closer than that also counts as crossing.
        crossed = crossed || (std::fabs(p.x) < 0.8f && std::fabs(p.z) < 8.3f);
      }));
  EXPECT_FALSE(crossed);
  EXPECT_LT(Flat(PositionOf(agent), Vec3(10, 0, 0)), 0.2f);
  EXPECT_EQ(nav.buildCount(), 2);
}

// From (1, 0.5) the barn's +x side is 3 away and its +z side 3.5, so the shortest way out is along
// +x. The agent should end just beyond x = 4 plus the clearance, with its z nearly unchanged.
TEST(NavWorldTest, AnAgentStandingWhereAFacilityAppearsIsPutOnTheNearestFreePoint) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  NavObstacle& barn = AddBox(sim, Vec3(0, 1, 0), Vec3(8, 2, 8), "Barn");
  barn.gameObject().SetActive(false);
  NavAgent& agent = AddAgent(sim, Vec3(1.0f, 0, 0.5f));
  sim.Frame();
  barn.gameObject().SetActive(true);
  sim.Frame();
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_NEAR(PositionOf(agent).x, 4.0f + navtest::Clearance(sim), 0.3f);
  EXPECT_NEAR(PositionOf(agent).z, 0.5f, 0.3f);
}

// Position and scale both change each frame, so neither kind of change may trigger a build until
// the crate has come to rest.
TEST(NavWorldTest, AMovingObstacleIsCarvedOnceWhenItKeepsStill) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 40, 40);
  NavObstacle& crate = AddBox(sim, Vec3(-5, 0.5f, 0), Vec3(2, 1, 2), "Crate");
  sim.Frame();
  NavWorld& nav = sim.engine().nav();
  ASSERT_EQ(nav.buildCount(), 1);
  for (int i = 1; i <= 30; ++i) {
    crate.transform().SetPosition(Vec3(-5.0f + 0.3f * static_cast<float>(i), 0.5f, 0));
    crate.transform().SetLocalScale(Vec3(1.0f + 0.02f * static_cast<float>(i)));
    sim.Frame();
  }
  EXPECT_EQ(nav.buildCount(), 1) << "no rebuild while it moves";
  sim.Advance(0.5);
  EXPECT_EQ(nav.buildCount(), 2);
  // The crate stops at -5 + 0.3 * 30 = 4 with scale 1.6, and the ground it first stood on must be
  // open again.
  EXPECT_FALSE(Walkable(nav, Vec3(4, 0, 0)));
  EXPECT_TRUE(Walkable(nav, Vec3(-5, 0, 0)));
}

TEST(NavWorldTest, AReloadedLayoutComesFromTheCacheWithoutARebuild) {
  SimFixture sim;
  NavWorld& nav = sim.engine().nav();
  sim.LoadFixture("nav_yard.json");
  sim.Frame();
  EXPECT_EQ(nav.buildCount(), 1);
  sim.LoadFixture("nav_yard.json");
  sim.Frame();
  EXPECT_EQ(nav.buildCount(), 1);

  // Switching the wall off gives a layout not met before, which has to be built; switching it back
  // on returns to the first layout.
  SceneObject* wall = sim.world().Find("Wall");
  wall->SetActive(false);
  sim.Frame();
  EXPECT_EQ(nav.buildCount(), 2);
  wall->SetActive(true);
  sim.Frame();
  EXPECT_EQ(nav.buildCount(), 2);
  // One hit in total: going back to the walled layout has to fetch the first mesh, so the reload
  // of an unchanged layout counted as neither a build nor a hit.
  EXPECT_EQ(nav.cacheHits(), 1);

  // The agent of the reloaded scene walks on the cached mesh.
  NavAgent* agent = sim.world().Find("Walker")->GetComponent<NavAgent>();
  agent->SetDestination(Vec3(6, 0, 0));
  ASSERT_TRUE(RunUntil(sim, 15.0, [&] { return !agent->hasPath() && !agent->pathPending(); }));
  EXPECT_LT(Flat(PositionOf(*agent), Vec3(6, 0, 0)), 0.2f);
}

TEST(NavWorldTest, ObstaclesCarveTheirShapeGrownByTheAgentRadius) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 40, 40);
  NavObstacle& turned = AddBox(sim, Vec3(-10, 1, 0), Vec3(1, 2, 12), "Turned");
  // A quarter turn lays the 12 long side along x: the wall now covers x from -16 to -4 and z from
  // -0.5 to 0.5.
  turned.transform().SetEulerAngles(Vec3(0, 90, 0));
  NavObstacle& tree = AddBox(sim, Vec3(10, 1, 10), Vec3(1, 1, 1), "Tree");
  tree.shape = NavObstacle::Shape::Cylinder;
  // The cylinder is carved by its radius and not by the box size: its rim is at z = 11, where a
  // box of size 1 would end at 10.5.
  tree.radius = 1.0f;
  AddBox(sim, Vec3(10, 3.5f, -10), Vec3(4, 1, 4), "Canopy");  // bottom at 3: head room
  AddBox(sim, Vec3(-10, 2.6f, 10), Vec3(4, 1, 4), "Beam");    // bottom just above head height
  AddBox(sim, Vec3(0, 1.5f, 10), Vec3(4, 1, 4), "Shelf");     // bottom at 1: in the way
  // The undersides are at 3.5 - 0.5 = 3, 2.6 - 0.5 = 2.1 and 1.5 - 0.5 = 1, which puts them on
  // both sides of the agent's height.
  sim.Frame();
  const NavWorld& nav = sim.engine().nav();
  ASSERT_TRUE(nav.hasMesh());

  // Points some way inside or outside each boundary: the mesh's outline is
  // simplified to within a voxel or so.
  const float keep = navtest::Clearance(sim);
  struct Probe {
    Vec3 at;
    bool walkable;
  };
  const Probe probes[] = {
      {Vec3(-10, 0, 0), false},                   // inside the turned wall
      {Vec3(-14, 0, 0), false},                   // along its turned length
      {Vec3(-10, 0, 0.5f + keep - 0.3f), false},  // within the clearance of its side
      {Vec3(-10, 0, 3), true},                    // where it would reach unturned
      {Vec3(10, 0, 10), false},                   // inside the cylinder
      {Vec3(10, 0, 11 + keep - 0.3f), false},     // within the clearance of its rim
      {Vec3(10, 0, 11 + keep + 0.4f), true},
      {Vec3(10, 0, -10), true},               // under the canopy
      {Vec3(-10, 0, 10), true},               // under the beam
      {Vec3(0, 0, 10), false},                // under the low shelf
      {Vec3(20 - keep + 0.3f, 0, 0), false},  // the ground's edge, less the clearance
      {Vec3(20 - keep - 0.4f, 0, 0), true},
  };
  for (const auto& p : probes)
    EXPECT_EQ(Walkable(nav, p.at), p.walkable) << "at (" << p.at.x << ", " << p.at.z << ")";
}

TEST(NavWorldTest, PathsBendAroundWallsAndDoNotExistAcrossGaps) {
  SimFixture sim;
  sim.LoadFixture("nav_yard.json");
  AddGround(sim, Vec3(40, 0, 0), 10, 10, "Island");
  sim.Frame();
  const NavWorld& nav = sim.engine().nav();
  const float around = nav.PathLength(Vec3(-6, 0, 0), Vec3(6, 0, 0));
  const float keep = navtest::Clearance(sim);
  // The shortest way round is two straight legs past the wall's end grown by the clearance, less
  // 0.5 for the simplified outline. With a clearance of 0.5 that bound is about 17.2, against 12
  // straight through the wall.
  EXPECT_GT(around, 2.0f * std::sqrt(6.0f * 6.0f + (6.0f + keep) * (6.0f + keep)) - 0.5f);
  EXPECT_NEAR(nav.PathLength(Vec3(-6, 0, 10), Vec3(6, 0, 10)), 12.0f, 0.05f);
  // A negative length is how PathLength says that no path exists.
  EXPECT_LT(nav.PathLength(Vec3(-6, 0, 0), Vec3(40, 0, 0)), 0.0f);

  // The corners of the way round: from start to goal, bending past the
  // wall's end (|z| beyond 6), every leg clear of it; none across the gap.
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav.FindCorners(Vec3(-6, 0, 0), Vec3(6, 0, 0), corners));
  ASSERT_GE(corners.size(), 3u);
  EXPECT_NEAR(corners.front().x, -6, 0.05f);
  EXPECT_NEAR(corners.back().x, 6, 0.05f);
  // Start and goal are left out, as they lie at z = 0; only the bends between them have to be past
  // the wall.
  for (size_t i = 1; i + 1 < corners.size(); ++i)
    EXPECT_GT(std::fabs(corners[i].z), 6.0f) << "corner " << i << " is not past the wall";
  float length = 0;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  EXPECT_NEAR(length, around, 1e-3f);
  // The vector still holds the corners of the previous query, so this also shows that a failed
  // search empties it.
  EXPECT_FALSE(nav.FindCorners(Vec3(-6, 0, 0), Vec3(40, 0, 0), corners));
  EXPECT_TRUE(corners.empty());
}

TEST(NavWorldTest, SurfacesTurnWithTheirObjectsYaw) {
  SimFixture sim;
  NavSurface& strip = AddGround(sim, Vec3(0), 20, 4);
  // Turned by 90 degrees, the 20 by 4 strip reaches 10 along z and 2 along x, so (0, 0, 8) is on
  // it and (8, 0, 0) is not.
  strip.transform().SetEulerAngles(Vec3(0, 90, 0));
  sim.Frame();
  const NavWorld& nav = sim.engine().nav();
  EXPECT_TRUE(Walkable(nav, Vec3(0, 0, 8)));
  EXPECT_FALSE(Walkable(nav, Vec3(8, 0, 0)));
}

TEST(NavLayoutTest, TheHashDependsOnTheFootprintsNotTheirOrderOrFloatNoise) {
  NavSurfaceFootprint ground{{0, 0}, {15, 15}, 0, 0};
  NavObstacleFootprint wall;
  wall.center = {0, 0};
  wall.halfSize = {0.5f, 6};
  wall.top = 2;
  NavObstacleFootprint tree;
  tree.shape = NavObstacleFootprint::Shape::Cylinder;
  tree.center = {5, 5};
  tree.radius = 1;
  tree.top = 3;

  NavLayout a;
  a.surfaces = {ground};
  a.obstacles = {wall, tree};
  NavLayout b;
  b.surfaces = {ground};
  NavObstacleFootprint noisyWall = wall;
  // A shift of 1e-5, a full turn and a swapped order describe the same ground, and Canonicalize
  // must bring both layouts to one form before they are hashed or compared.
  noisyWall.center.x += 1e-5f;
  noisyWall.yawDegrees = 360.0f;
  b.obstacles = {tree, noisyWall};
  a.Canonicalize();
  b.Canonicalize();
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_EQ(a, b);

  NavLayout moved = a;
  // Whichever footprint was sorted to the front, a shift of 0.01 is a real move and must survive
  // the rounding.
  moved.obstacles[0].center.x += 0.01f;
  moved.Canonicalize();
  EXPECT_NE(moved.Hash(), a.Hash());
}

TEST(NavMeshBuilderTest, ALayoutTooLargeForTheGridIsBuiltWithACoarserCell) {
  NavLayout layout;
  layout.surfaces.push_back({{0, 0}, {50, 50}, 0, 0});
  NavBuildSettings settings;
  // The ground is 100 by 100, so a budget of 10,000 cells forces cells of about 1 unit.
  settings.maxGridCells = 100 * 100;
  const NavMeshData data = NavMeshBuilder::Build(layout, settings);
  EXPECT_FALSE(data.empty());
  EXPECT_GT(data.cellSize, 0.9f);
  EXPECT_NE(data.problem.find("cell size raised"), std::string::npos) << data.problem;

  // With no surface there is nothing to build; the result is empty and carries a reason instead of
  // failing silently.
  const NavMeshData none = NavMeshBuilder::Build(NavLayout{}, NavBuildSettings{});
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(none.problem.empty());
}

}  // namespace
}  // namespace gf
