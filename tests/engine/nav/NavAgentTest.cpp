/*
 * Walks agents through simulated frames on small navigation scenes and checks where they go, how
 * they turn and when they stop. A scene comes from a JSON fixture or from AddGround and AddBox;
 * then a test sets a destination and steps the simulation. RunUntil steps until a condition holds
 * or the time is up, and an optional probe gathers extremes such as the closest approach on the
 * way. SetDestination leaves a request pending, and the path exists once a frame has run, so the
 * order of stepping and reading matters.
 */
#include "engine/nav/NavAgent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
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

// The returned reference points into sim's world, so it must not be used once sim is gone.
NavAgent& YardWalker(SimFixture& sim) {
  sim.LoadFixture("nav_yard.json");
  SceneObject* walker = sim.world().Find("Walker");
  EXPECT_NE(walker, nullptr);
  return *walker->GetComponent<NavAgent>();
}

// The agent's centre comes closer to the wall of nav_yard.json (x in
// [-0.5, 0.5], z in [-6, 6]) than half its radius. (The mesh keeps a full
// radius off the wall's sides; round the corners it is chamfered, which lets
// a body graze a corner by a tenth of a unit.)
bool TouchesWall(const Vec3& p) {
  // Each axis gives how far the point lies beyond the wall's half extent, or 0 within it. At (0.6,
  // 6.1) both are 0.1, a distance of about 0.14, which counts as touching; at (0.75, 0) the
  // distance is 0.25, which does not.
  const float dx = std::max(0.0f, std::fabs(p.x) - 0.5f);
  const float dz = std::max(0.0f, std::fabs(p.z) - 6.0f);
  return std::sqrt(dx * dx + dz * dz) < 0.2f;
}

TEST(NavAgentTest, WalksAroundTheWallToItsGoalWithRemainingDistanceShrinkingToZero) {
  SimFixture sim;
  NavAgent& agent = YardWalker(sim);
  const Vec3 goal = sim.world().Find("Goal")->transform().position();
  agent.SetDestination(goal);
  EXPECT_TRUE(agent.pathPending());

  sim.Frame();
  ASSERT_TRUE(agent.hasPath());
  // The way round the wall is much longer than the straight 12 units.
  const float first = agent.remainingDistance();
  EXPECT_GT(first, 15.0f);

  float last = first;
  int samples = 0;
  bool crossed = false;
  const bool arrived = RunUntil(
      sim, 15.0, [&] { return !agent.hasPath(); },
      [&] {
        crossed = crossed || TouchesWall(PositionOf(agent));
        // Once the path is gone there is no further progress to measure, and the strict comparison
        // below could fail on an agent that has arrived.
        if (!agent.hasPath()) return;
        // Samples lie half a second apart, which leaves room for jitter between single frames but
        // still demands steady progress.
        if (sim.engine().frames() % 30 == 0) {
          const float now = agent.remainingDistance();
          EXPECT_LT(now, last) << "remainingDistance must shrink while walking";
          last = now;
          ++samples;
        }
      });
  ASSERT_TRUE(arrived);
  // Keeps the shrinking check from passing on too little data: seven samples span at least three
  // seconds of walking.
  EXPECT_GT(samples, 6);
  EXPECT_FALSE(crossed) << "the path must bend around the wall, not through it";
  EXPECT_LT(agent.remainingDistance(), 0.1f);
  EXPECT_LT(Flat(PositionOf(agent), goal), 0.2f);
  EXPECT_NEAR(PositionOf(agent).y, 0.0f, 0.02f);
}

TEST(NavAgentTest, AtItsDestinationTheAgentStaysWithoutOscillating) {
  SimFixture sim;
  NavAgent& agent = YardWalker(sim);
  const Vec3 goal = sim.world().Find("Goal")->transform().position();
  agent.SetDestination(goal);
  // Both flags are needed. Right after SetDestination the request is still pending, and a missing
  // path alone could be mistaken for arrival.
  ASSERT_TRUE(RunUntil(sim, 15.0, [&] { return !agent.hasPath() && !agent.pathPending(); }));

  const Vec3 rest = PositionOf(agent);
  // Holds the largest distance from the resting place, so a wobble that returns to its start is
  // caught too. The run below ends only by its time limit, as its condition is always false.
  float drift = 0;
  // The game keeps asking for the same point every frame; that must not restart anything.
  RunUntil(
      sim, 3.0, [] { return false; },
      [&] {
        agent.SetDestination(goal);
        drift = std::max(drift, Flat(PositionOf(agent), rest));
      });
  EXPECT_LT(drift, 0.01f);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_LT(glm::length(agent.velocity()), 0.01f);
}

TEST(NavAgentTest, RemainingDistanceIsTheStraightLineWhenNothingIsInTheWay) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 40, 40);
  NavAgent& agent = AddAgent(sim, Vec3(-10, 0, 3));
  agent.SetDestination(Vec3(8, 0, 3));
  sim.Frames(10);
  ASSERT_TRUE(agent.hasPath());
  // The agent has been walking for ten frames, so the expected length is measured from where it
  // stands now, not from its start.
  EXPECT_NEAR(agent.remainingDistance(), Flat(PositionOf(agent), Vec3(8, 0, 3)), 0.05f);
  // With no corner in between, the next point to steer for is the goal itself.
  const Vec3 steer = agent.steeringTarget();
  EXPECT_NEAR(steer.x, 8.0f, 0.05f);
  EXPECT_NEAR(steer.z, 3.0f, 0.05f);
}

struct AccelerationCase {
  float acceleration;
  float minCovered, maxCovered;  // in the first half second
};

TEST(NavAgentTest, AccelerationDecidesHowFarTheAgentGetsInTheFirstHalfSecond) {
  // Keep these in order of rising acceleration: each case must also cover more ground than the one
  // before it.
  const AccelerationCase cases[] = {
      {1.0f, 0.05f, 0.25f},  // ~ a t² / 2 = 0.125
      {8.0f, 0.8f, 1.2f},    // reaches 3.5 u/s after 0.44 s: ~0.97
      {200.0f, 1.5f, 1.8f},  // at full speed almost at once: ~1.7
  };
  float previous = 0;
  for (const auto& c : cases) {
    // A new simulation for each case keeps an earlier agent from sharing the crowd with this one.
    SimFixture sim;
    AddGround(sim, Vec3(0), 40, 40);
    NavAgent& agent = AddAgent(sim, Vec3(-10, 0, 0));
    agent.acceleration = c.acceleration;
    agent.SetDestination(Vec3(10, 0, 0));
    sim.Advance(0.5);
    const float covered = Flat(PositionOf(agent), Vec3(-10, 0, 0));
    EXPECT_GE(covered, c.minCovered) << "acceleration " << c.acceleration;
    EXPECT_LE(covered, c.maxCovered) << "acceleration " << c.acceleration;
    EXPECT_GT(covered, previous);
    previous = covered;
  }
}

// A component that sets the agent's acceleration in its Update, as the game does.
class AccelerationSetter : public Component {
  GF_COMPONENT(AccelerationSetter)

 public:
  NavAgent* agent = nullptr;
  float value = 0;
  // Off at first, so that the agent can be brought to a slow walk before the value is switched
  // between two frames.
  bool armed = false;

 protected:
  void Update() override {
    if (armed) agent->acceleration = value;
  }
};

TEST(NavAgentTest, AnAccelerationSetInUpdateAppliesInTheSameFrame) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 40, 40);
  NavAgent& agent = AddAgent(sim, Vec3(-10, 0, 0));
  agent.acceleration = 0.5f;
  auto& setter = agent.gameObject().AddComponent<AccelerationSetter>();
  setter.agent = &agent;
  agent.SetDestination(Vec3(10, 0, 0));
  // Ten frames at 0.5 reach a speed of about 0.08, well under the bound.
  sim.Frames(10);
  const float slow = glm::length(agent.velocity());
  EXPECT_LT(slow, 0.2f);

  setter.value = 1000.0f;
  setter.armed = true;
  // At 1000, one frame allows a gain of about 16.7, more than enough to reach full speed. That
  // happens only if the crowd step runs after Update and reads the new value; otherwise the agent
  // would still be crawling.
  sim.Frame();
  EXPECT_NEAR(glm::length(agent.velocity()), agent.speed, 0.1f);
}

// Steers like the game's customers and workers: with a path and at least 0.5
// to go, acceleration = (degrees between forward and the way to the next
// corner) x speed. Facing its way the agent barely accelerates (nor brakes).
class TurnRateSteering : public Component {
  GF_COMPONENT(TurnRateSteering)

 public:
  NavAgent* agent = nullptr;

 protected:
  void Update() override {
    // Returning here leaves the acceleration at its last value, so the final half unit is walked
    // with whatever the last turn demanded.
    if (!agent->hasPath() || agent->remainingDistance() < 0.5f) return;
    const Vec3 to = agent->steeringTarget() - transform().position();
    const Vec3 f = transform().forward();
    // The product of both horizontal lengths, which turns the dot product below into a cosine.
    // Height is left out, so a slope does not count as a turn.
    const float len = std::sqrt((to.x * to.x + to.z * to.z) * (f.x * f.x + f.z * f.z));
    // The product is near zero when the agent stands on the corner or faces straight up or down;
    // dividing by it would give no usable angle.
    if (len < 1e-6f) return;
    // Rounding can push the quotient slightly past 1, where acos returns NaN, and that would end
    // up in the acceleration.
    const float cosine = std::clamp((to.x * f.x + to.z * f.z) / len, -1.0f, 1.0f);
    // At a speed of 3.5, a corner 90 degrees to the side gives 315, and one straight ahead gives
    // 0.
    agent->acceleration = std::acos(cosine) * kRadToDeg * agent->speed;
  }
};

TEST(NavAgentTest, AnAgentSteeredByTurningAngleStillGoesRoundTheWallAndSettles) {
  SimFixture sim;
  NavAgent& agent = YardWalker(sim);
  agent.angularSpeed = 120.0f;
  agent.gameObject().AddComponent<TurnRateSteering>().agent = &agent;
  const Vec3 goal = sim.world().Find("Goal")->transform().position();
  agent.SetDestination(goal);
  bool crossed = false;
  ASSERT_TRUE(RunUntil(
      sim, 20.0, [&] { return !agent.hasPath() && !agent.pathPending(); },
      [&] { crossed = crossed || TouchesWall(PositionOf(agent)); }));
  EXPECT_FALSE(crossed);
  EXPECT_LT(Flat(PositionOf(agent), goal), 0.2f);
  // The steering component stops adjusting once the path is gone, so the agent has to hold still
  // with whatever acceleration was set last.
  const Vec3 rest = PositionOf(agent);
  sim.Advance(2.0);
  EXPECT_LT(Flat(PositionOf(agent), rest), 0.01f);
}

// The crowd's corners agree with the corridor query they stand in for: the
// same next corner (but on the frame a corner is passed: the crowd found
// its corners before that step's move), a length no longer than the rest of
// the way, and the same length once the last corner is the goal.
TEST(NavAgentTest, TheCornersAheadAgreeWithTheRouteOnTheWayRoundTheWall) {
  SimFixture sim;
  NavAgent& agent = YardWalker(sim);
  agent.SetDestination(sim.world().Find("Goal")->transform().position());
  Vec3 next;
  float along = 0;
  bool toEnd = false;
  EXPECT_FALSE(agent.CornersAhead(next, along, toEnd)) << "nothing is known while pending";
  int compared = 0, reachedEnd = 0, otherCorner = 0;
  RunUntil(
      sim, 15.0, [&] { return !agent.hasPath(); },
      [&] {
        // Frames without known corners are skipped; the count of compared frames checked at the
        // end makes sure that enough remain.
        if (!agent.CornersAhead(next, along, toEnd)) return;
        ++compared;
        const float rest = agent.remainingDistance();
        EXPECT_LE(along, rest + 0.05f);
        // When toEnd is false the corners stop short of the goal, so their length is only a lower
        // bound. When it is true they cover the whole rest of the way, and the two lengths must
        // match in both directions.
        if (toEnd) {
          ++reachedEnd;
          EXPECT_NEAR(along, rest, 0.05f);
        }
        // Counted instead of asserted, because a mismatch is expected on a frame where a corner is
        // passed; the total is limited below.
        if (Flat(next, agent.steeringTarget()) > 0.3f) ++otherCorner;
      });
  EXPECT_GT(compared, 60);
  EXPECT_LE(otherCorner, 4) << "of " << compared << " frames";
  EXPECT_GT(reachedEnd, 0);
}

TEST(NavAgentTest, TwoAgentsCrossingEachOthersPathsKeepApart) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  NavAgent& a = AddAgent(sim, Vec3(-6, 0, 0), "A");
  // The 0.05 offset breaks the symmetry. Two agents meeting exactly head on would have no reason
  // to prefer one side.
  NavAgent& b = AddAgent(sim, Vec3(6, 0, 0.05f), "B");
  a.SetDestination(Vec3(6, 0, 0));
  b.SetDestination(Vec3(-6, 0, 0));
  // Larger than any distance in the scene, so the first probe replaces it.
  float closest = 1e9f;
  const bool bothArrived = RunUntil(
      sim, 15.0, [&] { return !a.hasPath() && !b.hasPath(); },
      [&] { closest = std::min(closest, Flat(PositionOf(a), PositionOf(b))); });
  EXPECT_TRUE(bothArrived);
  // Radii sum to 0.8; a short squeeze is fine, walking through each other is not.
  EXPECT_GT(closest, 0.6f);
  EXPECT_LT(Flat(PositionOf(a), Vec3(6, 0, 0)), 0.3f);
  EXPECT_LT(Flat(PositionOf(b), Vec3(-6, 0, 0)), 0.3f);
}

TEST(NavAgentTest, TheSameScenarioPlaysOutIdenticallyTwice) {
  auto run = [] {
    SimFixture sim;
    AddGround(sim, Vec3(0), 30, 30);
    AddBox(sim, Vec3(0, 1, 0), Vec3(2, 2, 2));
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 6; ++i) {
      // Starts run from z = -5 to 5 in steps of 2, and each goal has the opposite z, so the six
      // routes cross around the box in the middle.
      const float z = -5.0f + 2.0f * static_cast<float>(i);
      agents.push_back(&AddAgent(sim, Vec3(-8, 0, z)));
      agents.back()->SetDestination(Vec3(8, 0, -z));
    }
    sim.Advance(4.0);
    std::vector<Vec3> out;
    // Positions are copied out because the agents do not outlive sim, which ends with the lambda.
    for (NavAgent* a : agents) out.push_back(PositionOf(*a));
    return out;
  };
  const std::vector<Vec3> first = run();
  const std::vector<Vec3> second = run();
  ASSERT_EQ(first.size(), second.size());
  // Compared without a tolerance: even a difference in the last bit would mean that the outcome
  // depends on more than the scenario.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "agent " << i;
}

TEST(NavAgentTest, TurnsTowardItsVelocityAtItsAngularSpeed) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  NavAgent& agent = AddAgent(sim, Vec3(0, 0, 0));
  agent.angularSpeed = 90.0f;
  // Strong acceleration brings the velocity in line with the goal almost at once, so the turning
  // rate alone decides how long the turn takes.
  agent.acceleration = 100.0f;
  // Facing +z and sent along -x: a quarter turn, one second at 90 degrees per second.
  agent.SetDestination(Vec3(-10, 0, 0));
  sim.Frames(30);
  const float yaw = NavLayout::YawDegrees(agent.transform().rotation());
  EXPECT_NEAR(yaw, -45.0f, 3.0f) << "half a second at 90 degrees per second";
  sim.Frames(60);
  const Vec3 f = agent.transform().forward();
  // For unit vectors, a dot product above 0.99 means a heading within about 8 degrees of -x.
  EXPECT_GT(glm::dot(glm::normalize(Vec3(f.x, 0, f.z)), Vec3(-1, 0, 0)), 0.99f);
}

TEST(NavAgentTest, IsStoppedBrakesButKeepsThePath) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  NavAgent& agent = AddAgent(sim, Vec3(-10, 0, 0));
  agent.SetDestination(Vec3(10, 0, 0));
  sim.Advance(1.0);
  agent.isStopped = true;
  // This second is for braking. The held position is taken after it, so the braking distance does
  // not count as drift.
  sim.Advance(1.0);
  const Vec3 held = PositionOf(agent);
  sim.Advance(1.0);
  EXPECT_LT(Flat(PositionOf(agent), held), 0.01f);
  EXPECT_TRUE(agent.hasPath());
  // No new destination is given: clearing the flag has to be enough to resume the kept path.
  agent.isStopped = false;
  ASSERT_TRUE(RunUntil(sim, 10.0, [&] { return !agent.hasPath(); }));
  EXPECT_LT(Flat(PositionOf(agent), Vec3(10, 0, 0)), 0.2f);
}

TEST(NavAgentTest, StoppingDistanceEndsTheWalkEarly) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  NavAgent& agent = AddAgent(sim, Vec3(-10, 0, 0));
  agent.stoppingDistance = 2.0f;
  agent.SetDestination(Vec3(5, 0, 0));
  ASSERT_TRUE(RunUntil(sim, 10.0, [&] { return !agent.hasPath() && !agent.pathPending(); }));
  const float gap = Flat(PositionOf(agent), Vec3(5, 0, 0));
  // The upper bound shows that the agent came within its stopping distance, the lower one that it
  // did not walk on towards the goal.
  EXPECT_LE(gap, 2.0f);
  EXPECT_GT(gap, 1.5f);
}

TEST(NavAgentTest, GameCodeMovingTheTransformIsFollowed) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  NavAgent& agent = AddAgent(sim, Vec3(-10, 0, -5));
  agent.SetDestination(Vec3(10, 0, -5));
  sim.Advance(0.5);

  // A teleport: the agent carries on from the new place.
  agent.transform().SetPosition(Vec3(5, 0, 8));
  sim.Frame();
  // One frame at a speed of 3.5 covers about 0.06, so the bound allows a resumed walk but not a
  // jump back to the old route.
  EXPECT_LT(Flat(PositionOf(agent), Vec3(5, 0, 8)), 0.2f);
  // Either state will do, as the route may already be renewed or still be pending. The destination
  // set before the teleport has to survive it, as the arrival check below confirms.
  EXPECT_TRUE(agent.hasPath() || agent.pathPending());
  ASSERT_TRUE(RunUntil(sim, 10.0, [&] { return !agent.hasPath() && !agent.pathPending(); }));
  EXPECT_LT(Flat(PositionOf(agent), Vec3(10, 0, -5)), 0.2f);

  // Warp onto a point off the mesh lands on the nearest walkable point.
  EXPECT_TRUE(agent.Warp(Vec3(16, 0, 0)));
  // The ground ends at x = 15 and the mesh stays about one agent radius inside it, so the landing
  // point is expected near 14.6.
  EXPECT_LT(PositionOf(agent).x, 15.0f);
  EXPECT_GT(PositionOf(agent).x, 14.0f);
}

TEST(NavAgentTest, ADisabledAgentLeavesTheCrowdAndRejoinsWhereItsObjectStands) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  NavAgent& agent = AddAgent(sim, Vec3(-5, 0, 0));
  agent.SetDestination(Vec3(5, 0, 0));
  sim.Advance(0.5);
  ASSERT_TRUE(agent.isOnNavMesh());

  agent.gameObject().SetActive(false);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath());
  // The agent leaves the crowd within SetActive itself; no frame has run since.
  EXPECT_EQ(sim.engine().nav().agentCount(), 0u);
  // Moved while outside the crowd: the agent must rejoin here, not at the place where it left.
  agent.transform().SetPosition(Vec3(3, 0, 9));
  {
    ScopedLogCapture log;
    // The request is dropped with a log line, not stored. If it were kept, the agent would set off
    // as soon as it was enabled again.
    agent.SetDestination(Vec3(-5, 0, 0));
    EXPECT_TRUE(log.Contains("is ignored")) << log.text();
  }
  sim.Advance(0.5);

  agent.gameObject().SetActive(true);
  sim.Frame();
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath()) << "a re-enabled agent has no destination until given one";
  EXPECT_LT(Flat(PositionOf(agent), Vec3(3, 0, 9)), 0.01f);
}

TEST(NavAgentTest, TheAgentStandsOnTheSurfaceItWalksOn) {
  SimFixture sim;
  AddGround(sim, Vec3(0, 0, 0), 20, 20);
  AddGround(sim, Vec3(30, 1.25f, 0), 10, 10, "Platform");
  // Low starts half a unit above its ground and High a quarter unit below its platform, so
  // snapping to the surface is tested in both directions.
  NavAgent& low = AddAgent(sim, Vec3(0, 0.5f, 0), "Low");
  NavAgent& high = AddAgent(sim, Vec3(30, 1.0f, 0), "High");
  sim.Frame();
  EXPECT_NEAR(PositionOf(low).y, 0.0f, 0.01f);
  EXPECT_NEAR(PositionOf(high).y, 1.25f, 0.06f);
}

TEST(NavAgentTest, AgentsSteerAroundANonCarvingObstacle) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  NavObstacle& post = AddBox(sim, Vec3(0, 1, 0), Vec3(0.6f, 2, 0.6f), "Post");
  post.shape = NavObstacle::Shape::Cylinder;
  post.radius = 0.4f;
  // Without carving, the mesh runs on beneath the post and the planned line leads straight through
  // it. Only local avoidance can then take the agent around.
  post.carve = false;
  NavAgent& agent = AddAgent(sim, Vec3(-6, 0, 0.05f));
  agent.SetDestination(Vec3(6, 0, 0));
  float closest = 1e9f;
  ASSERT_TRUE(RunUntil(
      sim, 15.0, [&] { return !agent.hasPath(); },
      [&] { closest = std::min(closest, Flat(PositionOf(agent), Vec3(0))); }));
  EXPECT_EQ(sim.engine().nav().buildCount(), 1) << "a non-carving obstacle leaves the mesh alone";
  EXPECT_GT(closest, 0.6f);  // radii 0.4 + 0.4
}

// One agent's path, frame by frame, with the given avoidance, on open ground
// round a box; `other` adds a second agent walking the other way.
std::vector<Vec3> Track(NavAgent::Avoidance avoidance, bool other) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  // The box covers z from 2 to 4, so a body of radius 0.4 walking from z = 1 to 1.5 passes beside
  // it without needing a corner.
  AddBox(sim, Vec3(0, 1, 3), Vec3(2, 2, 2));
  NavAgent& a = AddAgent(sim, Vec3(-8, 0, 1), "A");
  a.avoidance = avoidance;
  a.SetDestination(Vec3(8, 0, 1.5f));
  if (other) {
    // B starts 0.05 beside A's goal and heads for A's start, so the two meet almost head on.
    NavAgent& b = AddAgent(sim, Vec3(8, 0, 1.55f), "B");
    b.avoidance = avoidance;
    b.SetDestination(Vec3(-8, 0, 1));
  }
  std::vector<Vec3> out;
  // A fixed count, whether or not the agent has arrived, gives tracks of equal length in which the
  // same index means the same moment.
  for (int i = 0; i < 300; ++i) {
    sim.Frame();
    out.push_back(PositionOf(a));
  }
  return out;
}

// Positions are compared frame by frame, so walking the same line at a different pace also counts
// as a gap.
float LargestGap(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
  float gap = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) gap = std::max(gap, Flat(a[i], b[i]));
  return gap;
}

TEST(NavAgentTest, WithNobodyNearAnyAvoidanceLevelWalksTheSameLineAsNone) {
  // Velocity sampling has nothing to dodge, so it must not bend the walk.
  const std::vector<Vec3> plain = Track(NavAgent::Avoidance::None, false);
  // Tracks of an agent that never moved would match as well; this rules that out.
  ASSERT_GT(Flat(plain.front(), plain.back()), 10.0f) << "the walk gets somewhere";
  for (NavAgent::Avoidance level : {NavAgent::Avoidance::Low, NavAgent::Avoidance::Medium,
                                    NavAgent::Avoidance::Good, NavAgent::Avoidance::High}) {
    EXPECT_LT(LargestGap(Track(level, false), plain), 1e-4f) << "level " << static_cast<int>(level);
  }
}

TEST(NavAgentTest, AvoidanceStillDodgesOnceSomeoneComesNear) {
  // Both runs include the second agent and differ only in the avoidance level, so a gap between
  // them can be put down to avoidance.
  const std::vector<Vec3> plain = Track(NavAgent::Avoidance::None, true);
  const std::vector<Vec3> dodging = Track(NavAgent::Avoidance::Low, true);
  EXPECT_GT(LargestGap(dodging, plain), 0.05f) << "avoidance changed nothing with a neighbour";
}

TEST(NavAgentTest, AfterTurningTheHeadingMatchesTheWalkToATenthOfADegree) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 40, 40);
  NavAgent& agent = AddAgent(sim, Vec3(0, 0, 0));
  agent.SetDestination(Vec3(-15, 0, -10));
  // Two seconds are enough to finish turning, while the goal, 18 units away, takes over five
  // seconds at a speed of 3.5. The agent is therefore still walking when its heading is read.
  sim.Frames(120);
  ASSERT_TRUE(agent.hasPath());
  // x comes first because yaw is measured from +z. For (-15, -10) this gives about -123.7 degrees.
  const float walk = std::atan2(-15.0f, -10.0f) * kRadToDeg;
  EXPECT_NEAR(NavLayout::YawDegrees(agent.transform().rotation()), walk, 0.1f);
}

TEST(NavAgentTest, AnAgentStandingAtItsGoalKeepsStillForAWalkerPassingClear) {
  // A queue stands: nobody in it shuffles aside for someone walking past.
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  NavAgent& standing = AddAgent(sim, Vec3(-1, 0, 0), "Standing");
  standing.SetDestination(Vec3(0, 0, 0));
  sim.Frames(120);
  ASSERT_FALSE(standing.hasPath());
  const Vec3 spot = PositionOf(standing);
  // Added only once the other agent has settled. Its line runs 1.1 away while the radii sum to
  // 0.8, so about 0.3 stays free and neither agent has to give way.
  NavAgent& walker = AddAgent(sim, Vec3(-8, 0, 1.1f), "Walker");
  walker.SetDestination(Vec3(8, 0, 1.1f));
  float closest = 1e9f, drift = 0;
  ASSERT_TRUE(RunUntil(
      sim, 10.0, [&] { return !walker.hasPath(); },
      [&] {
        closest = std::min(closest, Flat(PositionOf(walker), PositionOf(standing)));
        drift = std::max(drift, Flat(PositionOf(standing), spot));
      }));
  EXPECT_GT(closest, 0.8f) << "the walker passes clear";
  EXPECT_LT(drift, 0.01f);
}

}  // namespace
}  // namespace gf
