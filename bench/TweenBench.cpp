#include <benchmark/benchmark.h>

#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace gf {
namespace {

constexpr float kStep = 1.0f / 60.0f;
// Long enough that nothing completes while the benchmark runs.
constexpr float kForever = 1e6f;

// An engine of its own whose world has `count` objects, each with one tween
// playing; the tween phase is stepped by hand.
struct TweenScene {
  explicit TweenScene(int count) {
    objects.reserve(count);
    for (int i = 0; i < count; ++i) objects.push_back(world.CreateObject("Item"));
    fields.assign(count, 0.0f);
  }
  ~TweenScene() { tweens.KillAll(); }

  Engine engine;
  World& world = engine.world();
  TweenManager& tweens = engine.tweens();
  std::vector<SceneObject*> objects;
  std::vector<float> fields;
};

// One tween phase with N float-field tweens (fades, fills, counters).
void BM_TweensPerFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TweenScene scene(count);
  for (int i = 0; i < count; ++i) tween::To(*scene.objects[i], &scene.fields[i], 1.0f, kForever);
  scene.tweens.Update(kStep, kStep);  // start them all: capture happens once
  for (auto _ : state) {
    scene.tweens.Update(kStep, kStep);
    benchmark::DoNotOptimize(scene.fields.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweensPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One tween phase with N local-position tweens on root objects.
void BM_MoveTweensPerFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TweenScene scene(count);
  for (int i = 0; i < count; ++i)
    tween::LocalMove(scene.objects[i]->transform(), Vec3(1, 2, 3), kForever);
  scene.tweens.Update(kStep, kStep);
  for (auto _ : state) {
    scene.tweens.Update(kStep, kStep);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MoveTweensPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One tween phase with N world-position tweens on objects under a moved,
// turned parent, as products fly to a stall: each step goes through the
// parent's pose and dirties the child's.
void BM_WorldMoveTweensPerFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TweenScene scene(0);
  SceneObject* parent = scene.world.CreateObject("Stall");
  parent->transform().SetPosition({4, 0, -2});
  parent->transform().SetEulerAngles({0, 30, 0});
  for (int i = 0; i < count; ++i) {
    SceneObject* o = scene.world.CreateObject("Item", &parent->transform());
    tween::Move(o->transform(), Vec3(1, 2, 3), kForever);
  }
  scene.tweens.Update(kStep, kStep);
  for (auto _ : state) {
    scene.tweens.Update(kStep, kStep);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorldMoveTweensPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Making and finishing short tweens every frame: the steady churn of money
// and product hops. Slots and callbacks are reused, not reallocated.
void BM_TweenChurnPerFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TweenScene scene(count);
  int completions = 0;
  for (auto _ : state) {
    for (int i = 0; i < count; ++i)
      tween::Jump(scene.objects[i]->transform(), Vec3(1, 0, 1), 3.0f, 1, 0.0f)
          .OnComplete([&completions] { ++completions; });
    scene.tweens.Update(kStep, kStep);
  }
  benchmark::DoNotOptimize(completions);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenChurnPerFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gf
