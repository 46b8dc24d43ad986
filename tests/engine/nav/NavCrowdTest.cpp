#include "engine/nav/NavCrowd.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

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

// A flat 40 x 40 mesh straight from the builder, for driving the crowd alone.
class FlatMesh {
 public:
  FlatMesh() {
    NavLayout layout;
    layout.surfaces.push_back({{0, 0}, {20, 20}, 0, 0});
    layout.Canonicalize();
    const NavMeshData data = NavMeshBuilder::Build(layout, NavBuildSettings{});
    const int size = static_cast<int>(data.tile.size());
    auto* bytes = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    std::memcpy(bytes, data.tile.data(), data.tile.size());
    mesh_ = dtAllocNavMesh();
    ok_ = dtStatusSucceed(mesh_->init(bytes, size, DT_TILE_FREE_DATA));
  }
  ~FlatMesh() { dtFreeNavMesh(mesh_); }
  FlatMesh(const FlatMesh&) = delete;
  FlatMesh& operator=(const FlatMesh&) = delete;
  const dtNavMesh* mesh() const { return ok_ ? mesh_ : nullptr; }

 private:
  dtNavMesh* mesh_ = nullptr;
  bool ok_ = false;
};

dtCrowdAgentParams Params(float radius, float range) {
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof p);
  p.radius = radius;
  p.height = 2.0f;
  p.maxAcceleration = 8.0f;
  p.maxSpeed = 3.5f;
  p.collisionQueryRange = range;
  p.pathOptimizationRange = 12.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION;
  return p;
}

// Deterministic scatter, so a failing layout can be replayed.
struct Scatter {
  uint32_t state;
  float Next(float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

TEST(NavCrowdTest, NeighboursAreTheNearestSixByDistanceThenSlotHoweverPackedOrSpread) {
  struct Case {
    const char* name;
    int count;
    float spread;     // half width of the square they stand in
    float lattice;    // > 0: on a lattice of this spacing instead of scattered
    float ranges[3];  // query ranges, dealt out in turn
  };
  const Case cases[] = {
      // Far more than 32 within everyone's range.
      {"packed", 70, 1.5f, 0, {2.4f, 2.4f, 2.4f}},
      {"spread", 60, 15.0f, 0, {2.4f, 2.4f, 2.4f}},
      // Distances of exactly the range, centres on cell lines, ties by slot.
      {"lattice", 49, 0, 2.4f, {2.4f, 2.4f, 2.4f}},
      // Ranges narrower and wider than a cell, one wider than the widest cell.
      {"mixed ranges", 60, 10.0f, 0, {1.0f, 4.0f, 12.0f}},
  };
  FlatMesh flat;
  ASSERT_NE(flat.mesh(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavCrowd crowd;
    ASSERT_TRUE(crowd.Init(128, flat.mesh()));
    Scatter scatter{12345u};
    std::vector<int> slots;
    const int side = c.lattice > 0 ? static_cast<int>(std::sqrt(static_cast<float>(c.count))) : 0;
    for (int i = 0; i < c.count; ++i) {
      float at[3] = {scatter.Next(-c.spread, c.spread), 0, scatter.Next(-c.spread, c.spread)};
      if (c.lattice > 0) {
        at[0] = c.lattice * static_cast<float>(i % side - side / 2);
        at[2] = c.lattice * static_cast<float>(i / side - side / 2);
      }
      // Tiny bodies: nobody is pushed before the neighbours are looked up.
      const int slot = crowd.AddAgent(at, Params(0.01f, c.ranges[i % 3]));
      ASSERT_GE(slot, 0);
      slots.push_back(slot);
    }
    std::vector<std::array<float, 3>> before;
    for (int s : slots) {
      const float* p = crowd.agent(s)->npos;
      before.push_back({p[0], p[1], p[2]});
    }
    crowd.Update(1.0f / 60.0f);

    for (size_t a = 0; a < slots.size(); ++a) {
      const float range = crowd.agent(slots[a])->params.collisionQueryRange;
      std::vector<std::pair<float, int>> expected;
      for (size_t b = 0; b < slots.size(); ++b) {
        if (a == b) continue;
        const float dx = before[a][0] - before[b][0], dz = before[a][2] - before[b][2];
        const float d2 = dx * dx + dz * dz;
        if (d2 <= range * range) expected.push_back({d2, slots[b]});
      }
      std::sort(expected.begin(), expected.end());
      expected.resize(std::min<size_t>(expected.size(), DT_CROWDAGENT_MAX_NEIGHBOURS));
      const dtCrowdAgent& ag = *crowd.agent(slots[a]);
      ASSERT_EQ(ag.nneis, static_cast<int>(expected.size())) << "agent " << a;
      for (int j = 0; j < ag.nneis; ++j)
        EXPECT_EQ(ag.neis[j].idx, expected[static_cast<size_t>(j)].second)
            << "agent " << a << ", neighbour " << j;
    }
  }
}

TEST(NavCrowdTest, RequestsBeyondOneStepsPlanningWaitTheirTurnAndNoneIsSkipped) {
  FlatMesh flat;
  ASSERT_NE(flat.mesh(), nullptr);
  NavCrowd crowd;
  ASSERT_TRUE(crowd.Init(128, flat.mesh()));
  constexpr int kAgents = 3 * NavCrowd::kPlansPerStep - 2;
  std::vector<int> slots;
  for (int i = 0; i < kAgents; ++i) {
    const float at[3] = {-15.0f + static_cast<float>(i / 30), 0,
                         -15.0f + static_cast<float>(i % 30)};
    slots.push_back(crowd.AddAgent(at, Params(0.4f, 2.4f)));
  }
  // A slot freed in the middle must not stall the ones after it.
  crowd.RemoveAgent(slots[5]);
  slots.erase(slots.begin() + 5);
  for (int s : slots) {
    const float goal[3] = {15.0f, 0, crowd.agent(s)->npos[2]};
    float nearest[3];
    dtPolyRef ref = 0;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    ASSERT_TRUE(dtStatusSucceed(query->init(flat.mesh(), 64)));
    const float ext[3] = {1, 1, 1};
    query->findNearestPoly(goal, ext, &crowd.filter(), &ref, nearest);
    dtFreeNavMeshQuery(query);
    ASSERT_TRUE(crowd.RequestMoveTarget(s, ref, nearest));
  }
  int steps = 0;
  auto waiting = [&] {
    return std::count_if(slots.begin(), slots.end(), [&](int s) {
      return crowd.agent(s)->targetState == DT_CROWDAGENT_TARGET_REQUESTING;
    });
  };
  while (waiting() > 0 && steps < 10) {
    crowd.Update(1.0f / 60.0f);
    ++steps;
  }
  EXPECT_EQ(steps, 3);
  for (int s : slots) {
    EXPECT_EQ(crowd.agent(s)->targetState, DT_CROWDAGENT_TARGET_VALID) << "slot " << s;
    EXPECT_GT(crowd.agent(s)->corridor.getPathCount(), 0);
  }
}

// A slalom: three walls across the yard, gaps at alternate ends, so the way
// turns six times and every turn lies in a polygon the agent has not yet
// entered.
TEST(NavCrowdTest, ASlalomIsFollowedThroughEveryTurnWhileCornersAreMostlyReused) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 30, 30);
  const float wallX[3] = {-6, 0, 6};
  const float wallZ[3] = {-3, 3, -3};  // centre of each 24-long wall
  for (int i = 0; i < 3; ++i) AddBox(sim, Vec3(wallX[i], 1, wallZ[i]), Vec3(1, 2, 24));
  auto insideAWall = [&](const Vec3& p) {
    for (int i = 0; i < 3; ++i)
      if (std::fabs(p.x - wallX[i]) < 0.5f + 0.2f && std::fabs(p.z - wallZ[i]) < 12.0f + 0.2f)
        return true;
    return false;
  };
  NavAgent& agent = AddAgent(sim, Vec3(-11, 0, -11));
  const Vec3 goal(11, 0, -11);
  agent.SetDestination(goal);
  NavWorld& nav = sim.engine().nav();
  sim.Frame();
  const float shortest = nav.PathLength(Vec3(-11, 0, -11), goal);
  ASSERT_GT(shortest, 60.0f) << "the walls must force the slalom";
  const uint64_t searchesBefore = nav.cornerSearches();

  Vec3 last = PositionOf(agent);
  float walked = 0;
  int frames = 0, inWall = 0;
  const bool arrived = RunUntil(
      sim, 40.0, [&] { return !agent.hasPath() && !agent.pathPending(); },
      [&] {
        const Vec3 p = PositionOf(agent);
        walked += Flat(p, last);
        last = p;
        ++frames;
        inWall += insideAWall(p) ? 1 : 0;
      });
  ASSERT_TRUE(arrived) << "stuck at " << last.x << ", " << last.z;
  EXPECT_LT(Flat(PositionOf(agent), goal), 0.2f);
  EXPECT_EQ(inWall, 0);
  EXPECT_LT(walked, shortest * 1.1f);
  // Heading for a corner already passed costs time sliding along a wall.
  EXPECT_LT(static_cast<float>(frames) / 60.0f, shortest / agent.speed * 1.1f);
  // Found again at each turn and polygon, not every step.
  const uint64_t searches = nav.cornerSearches() - searchesBefore;
  EXPECT_GE(searches, 6u);
  EXPECT_LT(searches, static_cast<uint64_t>(frames) / 3) << "of " << frames << " steps";
}

// The shape of a shop's queue: a lane one body and a half wide, slots a unit
// apart, customers walking in one after another to the free slot nearest the
// counter; then the first is served and leaves and the rest move up.
TEST(NavCrowdTest, AQueueFormsAndMovesUpWithoutAnyonePushingThroughAnother) {
  SimFixture sim;
  AddGround(sim, Vec3(0), 40, 20);
  AddBox(sim, Vec3(0, 1, 1.75f), Vec3(30, 2, 1));
  AddBox(sim, Vec3(0, 1, -1.75f), Vec3(30, 2, 1));
  constexpr int kCustomers = 5;
  auto slot = [](int k) { return Vec3(-8.0f + static_cast<float>(k), 0, 0); };
  std::vector<NavAgent*> queue;
  float closest = 1e9f;
  auto watch = [&] {
    for (size_t i = 0; i < queue.size(); ++i)
      for (size_t j = i + 1; j < queue.size(); ++j)
        closest = std::min(closest, Flat(PositionOf(*queue[i]), PositionOf(*queue[j])));
  };
  for (int k = 0; k < kCustomers; ++k) {
    NavAgent& a = AddAgent(sim, Vec3(12, 0, 0), "Customer" + std::to_string(k));
    a.SetDestination(slot(k));
    queue.push_back(&a);
    RunUntil(
        sim, 1.0, [] { return false; }, watch);
  }
  // The last in line may stand a little short: the ones ahead hold it off
  // with their separation and nobody behind presses it on.
  auto settledAt = [&](int shift) {
    return [&, shift] {
      for (int k = shift; k < kCustomers; ++k) {
        const NavAgent& a = *queue[static_cast<size_t>(k)];
        if (Flat(PositionOf(a), slot(k - shift)) > 0.3f || glm::length(a.velocity()) > 0.1f)
          return false;
      }
      return true;
    };
  };
  auto inOrder = [&] {
    for (int k = 1; k < kCustomers; ++k)
      if (PositionOf(*queue[static_cast<size_t>(k)]).x <=
          PositionOf(*queue[static_cast<size_t>(k - 1)]).x)
        return false;
    return true;
  };
  ASSERT_TRUE(RunUntil(sim, 15.0, settledAt(0), watch));
  EXPECT_TRUE(inOrder());

  // Served: the first walks off past the counter, the others step up.
  queue[0]->SetDestination(Vec3(-16, 0, 0));
  for (int k = 1; k < kCustomers; ++k) queue[static_cast<size_t>(k)]->SetDestination(slot(k - 1));
  ASSERT_TRUE(RunUntil(sim, 15.0, settledAt(1), watch));
  EXPECT_TRUE(inOrder());
  // Radii sum to 0.8: a brush is fine, passing through someone is not.
  EXPECT_GT(closest, 0.6f);
}

// Head on, across, and at a slant: each pair must sidestep, not collide and be
// shoved apart.
TEST(NavCrowdTest, AgentsMeetingAtAnyAngleDodgeEachOther) {
  const float angles[] = {180.0f, 150.0f, 90.0f, 45.0f};
  for (float angle : angles) {
    SCOPED_TRACE(angle);
    SimFixture sim;
    AddGround(sim, Vec3(0), 30, 30);
    const float rad = angle * kDegToRad;
    const Vec3 startA(-6, 0, 0.02f);
    const Vec3 startB(-6.0f * std::cos(rad), 0, -6.0f * std::sin(rad));
    NavAgent& a = AddAgent(sim, startA, "A");
    NavAgent& b = AddAgent(sim, startB, "B");
    a.SetDestination(-startA);
    b.SetDestination(-startB);
    float closest = 1e9f;
    const bool arrived = RunUntil(
        sim, 15.0, [&] { return !a.hasPath() && !b.hasPath(); },
        [&] { closest = std::min(closest, Flat(PositionOf(a), PositionOf(b))); });
    EXPECT_TRUE(arrived);
    EXPECT_GT(closest, 0.75f);
    EXPECT_LT(Flat(PositionOf(a), -startA), 0.3f);
    EXPECT_LT(Flat(PositionOf(b), -startB), 0.3f);
  }
}

// A line of people standing (a queue across the way) with gaps narrower than
// a body: sampling alone dithers from side to side in front of it; the
// walker must still get past, round the line or through it.
TEST(NavCrowdTest, AWalkerGetsPastALineOfStandingPeople) {
  const float spacings[] = {1.2f, 1.35f};
  for (float spacing : spacings) {
    SCOPED_TRACE(spacing);
    SimFixture sim;
    AddGround(sim, Vec3(0), 30, 30);
    for (int k = -3; k <= 3; ++k)
      AddAgent(sim, Vec3(0.9f, 0, spacing * static_cast<float>(k) - 0.9f),
               "Standing" + std::to_string(k));
    NavAgent& walker = AddAgent(sim, Vec3(-1.5f, 0, 0.05f), "Walker");
    walker.SetDestination(Vec3(10, 0, 0));
    EXPECT_TRUE(RunUntil(sim, 20.0, [&] { return !walker.hasPath(); }));
    EXPECT_LT(Flat(PositionOf(walker), Vec3(10, 0, 0)), 0.5f);
  }
}

}  // namespace
}  // namespace gf
