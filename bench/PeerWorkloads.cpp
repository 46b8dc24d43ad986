// Whole-frame costs of the workloads that bench/peer/run sets against a
// Godot 3 project doing the same work. Every iteration is one Engine::Frame
// of 1/60 s with one fixed step, so the figure is microseconds per frame,
// the same thing the Godot side times around its main loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace gf {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmupFrames = 120;

Engine::Settings PeerSettings() {
  Engine::Settings s;
  s.fixedDeltaTime = static_cast<float>(kFrame);  // one physics step a frame, as the peer runs
  s.seed = 42;
  return s;
}

void Warm(Engine& engine, int frames = kWarmupFrames) {
  for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
}

void RunFrames(benchmark::State& state, Engine& engine) {
  for (auto _ : state) engine.Frame(kFrame);
}

// A frame with nothing in the world: the loop's own fixed cost.
void BM_Peer_Empty(benchmark::State& state) {
  Engine engine(PeerSettings());
  Warm(engine);
  RunFrames(state, engine);
}
BENCHMARK(BM_Peer_Empty)->Unit(benchmark::kMicrosecond);

class PeerTicker : public Component {
  GF_COMPONENT(PeerTicker)

 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

// 10 000 objects, each with a component whose Update runs every frame.
void BM_Peer_Callbacks(benchmark::State& state) {
  Engine engine(PeerSettings());
  std::vector<PeerTicker*> tickers;
  for (int i = 0; i < 10000; ++i)
    tickers.push_back(&engine.world().CreateObject("Ticker")->AddComponent<PeerTicker>());
  Warm(engine);
  const int before = tickers.front()->ticks;
  RunFrames(state, engine);
  state.counters["calls/frame"] = static_cast<double>(tickers.back()->ticks - before) * 10000.0 /
                                  static_cast<double>(state.iterations());
}
BENCHMARK(BM_Peer_Callbacks)->Unit(benchmark::kMicrosecond);

// 10 000 objects, each moved by a position tween of its own toward a far
// target over a long time, so none finishes while timed.
void BM_Peer_Tweens(benchmark::State& state) {
  Engine engine(PeerSettings());
  for (int i = 0; i < 10000; ++i) {
    SceneObject* item = engine.world().CreateObject("Item");
    tween::Move(item->transform(), Vec3(1, 2, 3), 1e6f).SetEase(Ease::Linear);
  }
  Warm(engine);
  RunFrames(state, engine);
  engine.tweens().KillAll();
}
BENCHMARK(BM_Peer_Tweens)->Unit(benchmark::kMicrosecond);

// 10 000 repeating timers with one period of 250 frames, their first calls
// spread 40 to a frame, so 40 fire in every frame.
void BM_Peer_Timers(benchmark::State& state) {
  constexpr int kCount = 10000;
  constexpr int kPeriodFrames = 250;
  Engine engine(PeerSettings());
  SceneObject* owner = engine.world().CreateObject("Owner");
  uint64_t fired = 0;
  for (int i = 0; i < kCount; ++i) {
    const double first = (1 + i / (kCount / kPeriodFrames)) * kFrame;
    engine.timers().Every(owner, kPeriodFrames * kFrame, first, [&fired] { ++fired; });
  }
  Warm(engine, kPeriodFrames);
  const uint64_t before = fired;
  RunFrames(state, engine);
  state.counters["fired/frame"] =
      static_cast<double>(fired - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Peer_Timers)->Unit(benchmark::kMicrosecond);

class PeerZone : public Component {
  GF_COMPONENT(PeerZone)

 public:
  static inline uint64_t calls = 0;

 protected:
  void OnTriggerEnter(Collider&) override { ++calls; }
  void OnTriggerExit(Collider&) override { ++calls; }
};

// Walks kinematic bodies round their circles in the fixed step, before the
// physics step looks for overlaps.
class PeerWalkers : public Component {
  GF_COMPONENT(PeerWalkers)

 public:
  struct Walker {
    SceneObject* object;
    Vec3 centre;
    float radius;
    float phase;
    float rate;  // radians per second
  };
  std::vector<Walker> walkers;

 protected:
  void FixedUpdate() override {
    time_ += static_cast<float>(kFrame);
    for (const Walker& w : walkers) {
      const float a = w.phase + w.rate * time_;
      w.object->transform().SetPosition(w.centre + w.radius * Vec3(std::cos(a), 0, std::sin(a)));
    }
  }

 private:
  float time_ = 0;
};

// 2 000 box trigger volumes over a 100 x 100 map and 200 capsule bodies
// walking circles through them at about 3 m/s.
void BM_Peer_Triggers(benchmark::State& state) {
  Engine engine(PeerSettings());
  World& world = engine.world();
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> spread(-50, 50), side(1, 3), unit(0, 1);
  for (int i = 0; i < 2000; ++i) {
    SceneObject* zone = world.CreateObject("Zone");
    zone->SetActive(false);
    zone->transform().SetPosition(Vec3(spread(rng), 0.5f, spread(rng)));
    auto& c = zone->AddComponent<Collider>();
    c.isTrigger = true;
    c.size = Vec3(side(rng), 1, side(rng));
    zone->AddComponent<PeerZone>();
    zone->SetActive(true);
  }
  auto& walkers = world.CreateObject("Walkers")->AddComponent<PeerWalkers>();
  for (int i = 0; i < 200; ++i) {
    SceneObject* body = world.CreateObject("Body");
    body->SetActive(false);
    body->AddComponent<RigidBody>().isKinematic = true;
    auto& c = body->AddComponent<Collider>();
    c.shape = Collider::Shape::Capsule;
    c.radius = 0.4f;
    c.height = 1.8f;
    c.center = Vec3(0, 0.9f, 0);
    body->SetActive(true);
    const float r = 3 + unit(rng) * 10;
    walkers.walkers.push_back(
        {body, Vec3(spread(rng), 0, spread(rng)), r, unit(rng) * 6.28f, 3.0f / r});
  }
  Warm(engine);
  const uint64_t before = PeerZone::calls;
  RunFrames(state, engine);
  state.counters["callbacks/frame"] =
      static_cast<double>(PeerZone::calls - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Peer_Triggers)->Unit(benchmark::kMicrosecond);

Vec3 WalkablePoint(const NavWorld& nav) {
  for (int tries = 0; tries < 100; ++tries) {
    const Vec3 p(Random::Range(-48.0f, 48.0f), 0, Random::Range(-48.0f, 48.0f));
    Vec3 hit;
    if (nav.SamplePosition(p, 1.0f, hit)) return hit;
  }
  return Vec3(0);
}

// Sends every agent that has arrived somewhere new, as a game's Update would.
class PeerDispatcher : public Component {
  GF_COMPONENT(PeerDispatcher)

 public:
  std::vector<NavAgent*> agents;
  NavWorld* nav = nullptr;
  uint64_t sent = 0;

 protected:
  void Update() override {
    for (NavAgent* a : agents) {
      if (!a->hasPath() && !a->pathPending()) {
        a->SetDestination(WalkablePoint(*nav));
        ++sent;
      }
    }
  }
};

// 200 agents walking a 100 x 100 yard around 42 obstacles (boxes, posts and
// fences on a loose grid); an agent that arrives is sent on.
void NavFrames(benchmark::State& state, NavAgent::Avoidance avoidance) {
  Engine engine(PeerSettings());
  World& world = engine.world();
  NavWorld& nav = engine.nav();
  world.CreateObject("Ground")->AddComponent<NavSurface>().size = Vec3(100, 0, 100);
  auto addObstacle = [&](NavObstacle::Shape shape, Vec3 at, Vec3 size, float yaw) {
    SceneObject* obj = world.CreateObject("Obstacle");
    obj->transform().SetPosition(at);
    obj->transform().SetEulerAngles(Vec3(0, yaw, 0));
    auto& o = obj->AddComponent<NavObstacle>();
    o.shape = shape;
    o.size = size;
    o.radius = size.x / 2;
    o.height = size.y;
  };
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      const Vec3 at(-38.0f + 15.0f * static_cast<float>(i), 1.0f,
                    -38.0f + 15.0f * static_cast<float>(j));
      if ((i + j) % 3 == 0)
        addObstacle(NavObstacle::Shape::Cylinder, at, Vec3(1.5f, 2, 1.5f), 0);
      else
        addObstacle(NavObstacle::Shape::Box, at, Vec3(4, 2, 2.5f),
                    static_cast<float>((i * 7 + j) % 4) * 22.5f);
    }
  }
  for (int k = 0; k < 6; ++k)
    addObstacle(NavObstacle::Shape::Box, Vec3(-30.0f + 12.0f * static_cast<float>(k), 0.5f, 5.0f),
                Vec3(8, 1, 0.3f), 0);
  engine.Frame(kFrame);  // builds the mesh

  auto& dispatcher = world.CreateObject("Dispatcher")->AddComponent<PeerDispatcher>();
  dispatcher.nav = &nav;
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> speed(2.5f, 4.0f);
  for (int i = 0; i < 200; ++i) {
    SceneObject* obj = world.CreateObject("Agent");
    obj->transform().SetPosition(WalkablePoint(nav));
    auto& agent = obj->AddComponent<NavAgent>();
    agent.speed = speed(rng);
    agent.avoidance = avoidance;
    dispatcher.agents.push_back(&agent);
  }
  Warm(engine);
  const uint64_t before = dispatcher.sent;
  RunFrames(state, engine);
  state.counters["paths/frame"] =
      static_cast<double>(dispatcher.sent - before) / static_cast<double>(state.iterations());
  int walking = 0;
  for (NavAgent* a : dispatcher.agents) walking += a->hasPath() ? 1 : 0;
  state.counters["walking"] = walking;
}

// With avoidance on, as the game's agents walk.
void BM_Peer_Nav(benchmark::State& state) {
  NavFrames(state, NavAgent::Avoidance::Low);
}
BENCHMARK(BM_Peer_Nav)->Unit(benchmark::kMicrosecond);

// With avoidance off: the same work as an engine that only follows paths.
void BM_Peer_NavNoAvoidance(benchmark::State& state) {
  NavFrames(state, NavAgent::Avoidance::None);
}
BENCHMARK(BM_Peer_NavNoAvoidance)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gf
