#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavLayout.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavWorld.h"

namespace gf {
namespace {

constexpr float kMapSize = 100.0f;
constexpr float kFrame = 1.0f / 60.0f;

// A map-sized yard: 100 x 100 ground, a raised shop floor, and 42 obstacles
// (facility boxes, some turned, fences, and trees) on a loose grid.
struct MapObstacle {
  NavObstacle::Shape shape;
  Vec3 position;
  Vec3 size;
  float yaw;
};

std::vector<MapObstacle> MapObstacles() {
  std::vector<MapObstacle> out;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      const Vec3 at(-38.0f + 15.0f * static_cast<float>(i), 1.0f,
                    -38.0f + 15.0f * static_cast<float>(j));
      if ((i + j) % 3 == 0)
        out.push_back({NavObstacle::Shape::Cylinder, at, Vec3(1.5f, 2, 1.5f), 0});
      else
        out.push_back({NavObstacle::Shape::Box, at, Vec3(4, 2, 2.5f), ((i * 7 + j) % 4) * 22.5f});
    }
  }
  for (int k = 0; k < 6; ++k)  // long fences with gaps
    out.push_back({NavObstacle::Shape::Box,
                   Vec3(-30.0f + 12.0f * static_cast<float>(k), 0.5f, 5.0f), Vec3(8, 1, 0.3f), 0});
  return out;
}

NavLayout MapLayout() {
  NavLayout layout;
  layout.surfaces.push_back({{0, 0}, {kMapSize / 2, kMapSize / 2}, 0, 0});
  layout.surfaces.push_back({{30, -30}, {8, 6}, 0, 0.2f});
  for (const MapObstacle& o : MapObstacles()) {
    NavObstacleFootprint f;
    f.center = {o.position.x, o.position.z};
    f.bottom = o.position.y - o.size.y / 2;
    f.top = o.position.y + o.size.y / 2;
    if (o.shape == NavObstacle::Shape::Box) {
      f.halfSize = {o.size.x / 2, o.size.z / 2};
      f.yawDegrees = o.yaw;
    } else {
      f.shape = NavObstacleFootprint::Shape::Cylinder;
      f.radius = o.size.x / 2;
    }
    layout.obstacles.push_back(f);
  }
  layout.Canonicalize();
  return layout;
}

void BuildWithSettings(benchmark::State& state, const NavBuildSettings& settings) {
  const NavLayout layout = MapLayout();
  int polys = 0;
  for (auto _ : state) {
    NavMeshData data = NavMeshBuilder::Build(layout, settings);
    polys = data.polyCount;
    benchmark::DoNotOptimize(data.tile.data());
  }
  state.counters["polys"] = polys;
}

// Building the mesh of a map-sized layout with the default settings.
void BM_NavBuild(benchmark::State& state) {
  BuildWithSettings(state, NavBuildSettings{});
}
BENCHMARK(BM_NavBuild)->Unit(benchmark::kMillisecond);

// The same with each region partitioning: 0 watershed (default), 1 monotone, 2 layers.
void BM_NavBuildPartition(benchmark::State& state) {
  NavBuildSettings settings;
  settings.partition = static_cast<NavBuildSettings::Partition>(state.range(0));
  BuildWithSettings(state, settings);
}
BENCHMARK(BM_NavBuildPartition)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

Vec3 RandomWalkablePoint(const NavWorld& nav, float half = 48.0f) {
  for (int tries = 0; tries < 100; ++tries) {
    const Vec3 p(Random::Range(-half, half), 0, Random::Range(-half, half));
    Vec3 hit;
    if (nav.SamplePosition(p, 0.5f, hit)) return hit;
  }
  return Vec3(0);
}

// One navigation step (layout check, agent sync, crowd update, write-back) with
// `count` agents walking across a yard `side` units square; an agent that
// arrives is sent on.
void CrowdStep(benchmark::State& state, int count, float side) {
  Engine engine;
  World& world = engine.world();
  NavWorld& nav = engine.nav();
  Random::InitState(7);

  SceneObject* ground = world.CreateObject("Ground");
  ground->AddComponent<NavSurface>().size = Vec3(side, 0, side);
  SceneObject* shop = world.CreateObject("ShopFloor");
  shop->transform().SetPosition(Vec3(30, 0.2f, -30));
  shop->AddComponent<NavSurface>().size = Vec3(16, 0, 12);
  for (const MapObstacle& o : MapObstacles()) {
    SceneObject* obj = world.CreateObject("Obstacle");
    obj->transform().SetPosition(o.position);
    obj->transform().SetEulerAngles(Vec3(0, o.yaw, 0));
    auto& obstacle = obj->AddComponent<NavObstacle>();
    obstacle.shape = o.shape;
    obstacle.size = o.size;
    obstacle.radius = o.size.x / 2;
    obstacle.height = o.size.y;
  }
  nav.Update(kFrame);  // builds the mesh

  const float half = side / 2 - 2;
  std::vector<NavAgent*> agents;
  agents.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    SceneObject* obj = world.CreateObject("Agent");
    obj->transform().SetPosition(RandomWalkablePoint(nav, half));
    auto& agent = obj->AddComponent<NavAgent>();
    agent.speed = Random::Range(2.5f, 4.0f);
    agents.push_back(&agent);
  }
  auto sendOn = [&] {
    for (NavAgent* a : agents)
      if (!a->hasPath() && !a->pathPending()) a->SetDestination(RandomWalkablePoint(nav, half));
  };
  // Let every first path be planned and the crowd spread out.
  for (int i = 0; i < 120; ++i) {
    sendOn();
    nav.Update(kFrame);
  }

  const uint64_t searchesBefore = nav.cornerSearches();
  for (auto _ : state) {
    sendOn();
    nav.Update(kFrame);
  }
  // How often an agent's corners are found afresh rather than reused.
  state.counters["corner_searches/agent_step"] =
      static_cast<double>(nav.cornerSearches() - searchesBefore) /
      (static_cast<double>(state.iterations()) * static_cast<double>(count));
  int walking = 0;
  for (NavAgent* a : agents) walking += a->hasPath() ? 1 : 0;
  state.counters["walking"] = walking;
  // How well they keep apart: pairs whose bodies (radius 0.4) overlap by
  // more than a quarter, summed over one more second (not timed).
  int overlapping = 0;
  for (int frame = 0; frame < 60; ++frame) {
    sendOn();
    nav.Update(kFrame);
    for (size_t i = 0; i < agents.size(); ++i) {
      const Vec3 p = agents[i]->transform().position();
      for (size_t j = i + 1; j < agents.size(); ++j) {
        const Vec3 q = agents[j]->transform().position();
        const float dx = p.x - q.x, dz = p.z - q.z;
        overlapping += dx * dx + dz * dz < 0.6f * 0.6f ? 1 : 0;
      }
    }
  }
  state.counters["overlapping"] = overlapping;
}
void BM_CrowdStep(benchmark::State& state) {
  CrowdStep(state, static_cast<int>(state.range(0)), kMapSize);
}
BENCHMARK(BM_CrowdStep)->Arg(50)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same with the yard grown with the crowd (1000 on the map's 100 x 100):
// the cost of more agents apart from the cost of each meeting more of them.
void BM_CrowdStepEvenDensity(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CrowdStep(state, count, kMapSize * std::sqrt(static_cast<float>(count) / 1000.0f));
}
BENCHMARK(BM_CrowdStepEvenDensity)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gf
