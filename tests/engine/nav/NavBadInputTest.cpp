/*
 * Gives the navigation system scenes, positions, destinations and numbers it cannot use as they
 * are, and checks where agents end up and how often the problem is logged. Each test case builds
 * its own simulation under a log capture, steps it, then reads the agent's state and counts a
 * phrase in the captured text. The first three tests run through tables of cases; the last two
 * follow a single agent through one longer story.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "tests/engine/nav/NavTestSupport.h"

namespace gf {
namespace {

using navtest::AddAgent;
using navtest::AddBox;
using navtest::AddGround;
using navtest::Flat;
using navtest::PositionOf;
using navtest::RunUntil;

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  // The search resumes one character after the last hit, so overlapping matches count separately:
  // "aa" is found twice in "aaa".
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// One scene without walkable ground: build fills a fresh simulation, and logged is a phrase that
// must appear exactly once.
struct EmptySceneCase {
  const char* name;
  std::function<void(SimFixture&)> build;
  const char* logged;
};

TEST(NavBadInputTest, WithoutAnyWalkableAreaAgentsStayPutAndOneLineIsLogged) {
  const EmptySceneCase cases[] = {
      {"obstacle covers the ground",
       [](SimFixture& sim) {
         AddGround(sim, Vec3(0), 10, 10);
         // Sizes are full widths, so the box reaches 6 units from the centre and the ground only
         // 5, leaving no uncovered rim.
         AddBox(sim, Vec3(0, 1, 0), Vec3(12, 2, 12));
       },
       "Navigation: no walkable area"},
      {"ground narrower than an agent", [](SimFixture& sim) { AddGround(sim, Vec3(0), 0.6f, 10); },
       "Navigation: no walkable area"},
      {"no surface at all", [](SimFixture&) {}, "no navigation mesh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the simulation, so lines logged while the scene is being set up are counted
    // too.
    ScopedLogCapture log;
    SimFixture sim;
    c.build(sim);
    NavAgent& a = AddAgent(sim, Vec3(0, 0, 0), "A");
    NavAgent& b = AddAgent(sim, Vec3(1, 0, 1), "B");
    a.SetDestination(Vec3(3, 0, 3));
    sim.Advance(2.0);
    // This second request comes two seconds after the first, so the single expected line also
    // covers requests made late.
    b.SetDestination(Vec3(-3, 0, -3));
    sim.Advance(1.0);
    EXPECT_FALSE(sim.engine().nav().hasMesh());
    EXPECT_EQ(Count(log.text(), c.logged), 1) << log.text();
    // Compared exactly, without a tolerance: an agent with no mesh must not drift at all.
    EXPECT_EQ(PositionOf(a), Vec3(0, 0, 0));
    EXPECT_EQ(PositionOf(b), Vec3(1, 0, 1));
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.pathPending());
    EXPECT_FALSE(a.isOnNavMesh());
  }
}

struct PlacementCase {
  const char* name;
  Vec3 start;
  bool snaps;
};

TEST(NavBadInputTest, AnAgentOffTheMeshSnapsToItWhenCloseElseStaysPutWithoutAPath) {
  const PlacementCase cases[] = {
      {"just past the edge", Vec3(0, 0, 16), true},
      {"a little above the ground", Vec3(2, 1.5f, 2), true},
      {"far outside", Vec3(0, 0, 25), false},
      {"high in the air", Vec3(0, 6, 0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedLogCapture log;
    SimFixture sim;
    AddGround(sim, Vec3(0), 30, 30);
    NavAgent& agent = AddAgent(sim, c.start);
    // Requested before the first frame, so the destination has to survive the snap for the walk
    // below to finish.
    agent.SetDestination(Vec3(0, 0, 0));
    sim.Frame();
    if (c.snaps) {
      EXPECT_TRUE(agent.isOnNavMesh());
      // For the start at z = 16 the ground ends at 15, so the snap covers one unit plus the
      // clearance kept from the edge.
      EXPECT_LT(Flat(PositionOf(agent), c.start), 2.0f);
      EXPECT_NEAR(PositionOf(agent).y, 0.0f, 0.01f);
      EXPECT_EQ(Count(log.text(), "no walkable point"), 0);
      EXPECT_TRUE(RunUntil(sim, 10.0, [&] { return Flat(PositionOf(agent), Vec3(0)) < 0.2f; }));
    } else {
      sim.Advance(2.0);
      EXPECT_FALSE(agent.isOnNavMesh());
      EXPECT_FALSE(agent.hasPath());
      EXPECT_FALSE(agent.pathPending());
      EXPECT_EQ(PositionOf(agent), c.start);
      EXPECT_EQ(Count(log.text(), "no walkable point"), 1) << log.text();
      // Moved within reach by game code, it joins the crowd.
      agent.transform().SetPosition(Vec3(1, 0, 1));
      // Nothing is called on the agent except the transform change, so that alone must lead to
      // another placement attempt within one frame.
      sim.Frame();
      EXPECT_TRUE(agent.isOnNavMesh());
    }
  }
}

struct DestinationCase {
  const char* name;
  Vec3 destination;
  bool reachable;
  float edgeZ;  // the edge the agent ends at (less the clearance), for reachable ones
};

TEST(NavBadInputTest, ADestinationOffTheMeshIsSnappedWhenCloseElseTheAgentStaysPut) {
  const DestinationCase cases[] = {
      {"inside an obstacle", Vec3(0, 0, 4.6f), true, 4.0f},
      {"just off the edge", Vec3(0, 0, 17), true, 15.0f},
      {"far off", Vec3(0, 0, 40), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedLogCapture log;
    SimFixture sim;
    AddGround(sim, Vec3(0), 30, 30);
    // The box spans z = 4 to 6. The destination at 4.6 is 0.6 from the near face and 1.4 from the
    // far one, hence the expected edge of 4.
    AddBox(sim, Vec3(0, 1, 5), Vec3(4, 2, 2));
    NavAgent& agent = AddAgent(sim, Vec3(0, 0, -5));
    agent.SetDestination(c.destination);
    if (c.reachable) {
      // Both flags are needed: a request still waiting to be planned may not have a path yet and
      // would look like an arrival.
      ASSERT_TRUE(RunUntil(sim, 15.0, [&] { return !agent.hasPath() && !agent.pathPending(); }));
      EXPECT_NEAR(PositionOf(agent).z, c.edgeZ - navtest::Clearance(sim), 0.3f);
      EXPECT_NEAR(PositionOf(agent).x, 0.0f, 0.35f);
      EXPECT_EQ(Count(log.text(), "NavAgent"), 0) << log.text();
    } else {
      for (int i = 0; i < 120; ++i) {
        agent.SetDestination(c.destination);  // asked again every frame, logged once
        sim.Frame();
      }
      EXPECT_LT(Flat(PositionOf(agent), Vec3(0, 0, -5)), 0.01f);
      EXPECT_FALSE(agent.hasPath());
      EXPECT_FALSE(agent.pathPending());
      // The ground ends at z = 15, so 40 is 25 units out of reach, while the case at 17 is only 2
      // past the edge.
      EXPECT_EQ(Count(log.text(), "is not within 4 units"), 1) << log.text();
    }
  }
}

TEST(NavBadInputTest, AnUnreachableDestinationSendsTheAgentToTheNearestReachablePoint) {
  ScopedLogCapture log;
  SimFixture sim;
  AddGround(sim, Vec3(-10, 0, 0), 10, 10, "West");
  // The islands span x = -15 to -5 and 5 to 15, so a gap of ten units separates them.
  AddGround(sim, Vec3(10, 0, 0), 10, 10, "East");
  NavAgent& agent = AddAgent(sim, Vec3(-12, 0, 0));
  agent.SetDestination(Vec3(10, 0, 0));
  sim.Frames(3);
  EXPECT_TRUE(agent.hasPath());
  ASSERT_TRUE(RunUntil(sim, 10.0, [&] { return !agent.hasPath() && !agent.pathPending(); }));
  // The east edge of the west island, less the clearance.
  EXPECT_NEAR(PositionOf(agent).x, -5.0f - navtest::Clearance(sim), 0.3f);
  EXPECT_NEAR(PositionOf(agent).z, 0.0f, 0.3f);
  // Keeps stepping after arrival, so a message repeated while the agent stands at the edge would
  // raise the count.
  sim.Advance(3.0);
  EXPECT_EQ(Count(log.text(), "cannot be reached"), 1) << log.text();
}

TEST(NavBadInputTest, NonFiniteNumbersAreRefusedAndTheAgentKeepsWalking) {
  ScopedLogCapture log;
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  NavAgent& agent = AddAgent(sim, Vec3(-10, 0, 0));
  agent.SetDestination(Vec3(10, 0, 0));
  sim.Advance(0.5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < 60; ++i) {
    agent.acceleration = nan;  // e.g. an angle of a zero-length direction
    sim.Frame();
  }
  agent.SetDestination(Vec3(nan, 0, 0));
  EXPECT_FALSE(agent.Warp(Vec3(0, std::numeric_limits<float>::infinity(), 0)));
  sim.Advance(0.5);
  const Vec3 p = PositionOf(agent);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  // About two seconds have passed at 60 frames a second, so getting from -10 beyond -5 takes an
  // average of over 2.5 units per second.
  EXPECT_GT(p.x, -5.0f) << "still walking toward its destination";
  EXPECT_EQ(agent.destination(), Vec3(10, 0, 0));
  // Sixty NaN accelerations, the bad destination and the bad warp must leave one such line between
  // them.
  EXPECT_EQ(Count(log.text(), "not a finite number"), 1) << log.text();
  ASSERT_TRUE(RunUntil(sim, 10.0, [&] { return !agent.hasPath(); }));
  EXPECT_LT(Flat(PositionOf(agent), Vec3(10, 0, 0)), 0.2f);
}

}  // namespace
}  // namespace gf
