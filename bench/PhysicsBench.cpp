#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace gf {
namespace {

// Counts callbacks, as a facility's zone handler would look at each one.
class CallbackCounter : public Component {
  GF_COMPONENT(CallbackCounter)

 public:
  uint64_t calls = 0;

 protected:
  void OnTriggerEnter(Collider&) override { ++calls; }
  void OnTriggerStay(Collider&) override { ++calls; }
  void OnTriggerExit(Collider&) override { ++calls; }
};

struct Mover {
  SceneObject* object;
  Vec3 centre;
  float radius;
  float phase;
  float rate;  // radians per second
};

// A map-sized scene: `zones` trigger volumes over 100 × 100 units (one in
// twenty drifting, like dropped fruit and pooled props), and 200 agents
// with kinematic bodies walking circles through them at about 3 m/s.
class TriggerScene {
 public:
  explicit TriggerScene(int zones) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> spread(-50, 50), side(1, 3), unit(0, 1);
    World& world = engine_.world();
    for (int i = 0; i < zones; ++i) {
      SceneObject* zone = world.CreateObject("Zone");
      zone->SetActive(false);
      zone->transform().SetPosition(Vec3(spread(rng), 0.5f, spread(rng)));
      auto& c = zone->AddComponent<Collider>();
      c.isTrigger = true;
      c.size = Vec3(side(rng), 1, side(rng));
      zone->AddComponent<CallbackCounter>();
      zone->SetActive(true);
      if (i % 20 == 0)
        drifting_.push_back({zone, zone->transform().position(), 1.5f, unit(rng) * 6.28f, 0.5f});
    }
    for (int i = 0; i < 200; ++i) {
      SceneObject* agent = world.CreateObject("Agent");
      agent->SetActive(false);
      agent->AddComponent<RigidBody>().isKinematic = true;
      auto& c = agent->AddComponent<Collider>();
      c.shape = Collider::Shape::Capsule;
      c.radius = 0.4f;
      c.height = 1.8f;
      c.center = Vec3(0, 0.9f, 0);
      agent->AddComponent<CallbackCounter>();
      agent->SetActive(true);
      const float r = 3 + unit(rng) * 10;
      agents_.push_back({agent, Vec3(spread(rng), 0, spread(rng)), r, unit(rng) * 6.28f, 3.0f / r});
    }
    for (int i = 0; i < 50; ++i) Step();  // warm the grid cells and pair lists
  }

  void Step() {
    time_ += kStep;
    for (const Mover& m : agents_) Place(m);
    for (const Mover& m : drifting_) Place(m);
    engine_.physics().Step(kStep);
  }

  const PhysicsWorld& physics() { return engine_.physics(); }

 private:
  static constexpr float kStep = 1.0f / 50.0f;

  void Place(const Mover& m) {
    const float a = m.phase + m.rate * time_;
    m.object->transform().SetPosition(m.centre + m.radius * Vec3(std::cos(a), 0, std::sin(a)));
  }

  Engine engine_;
  std::vector<Mover> agents_;
  std::vector<Mover> drifting_;
  float time_ = 0;
};

// One physics step: move the agents and drifting zones, then Step (placement,
// broad phase, narrow phase, pair diff and every callback).
void BM_TriggerStep(benchmark::State& state) {
  TriggerScene scene(static_cast<int>(state.range(0)));
  const uint64_t placedBefore = scene.physics().stats().gridUpdates;
  for (auto _ : state) scene.Step();
  const auto& stats = scene.physics().stats();
  state.counters["pairs"] = static_cast<double>(stats.pairs);
  state.counters["placed/step"] = static_cast<double>(stats.gridUpdates - placedBefore) /
                                  static_cast<double>(state.iterations());
}
BENCHMARK(BM_TriggerStep)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gf
