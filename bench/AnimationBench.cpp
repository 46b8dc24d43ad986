#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/app/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace gf {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// An engine of its own, current while the scene lives; the animation system
// is stepped by hand.
struct AnimationScene {
  AnimationScene() {
    // A walking character: the shape of the shipped character controller.
    controller.parameters = {{"velocity", AnimatorControllerParameterType::Float, 0},
                             {"gieohat", AnimatorControllerParameterType::Trigger, 0}};
    controller.states.resize(3);
    controller.states[0].name = "Idle";
    controller.states[0].motion = PoseMotion::Idle;
    controller.states[1].name = "Walk";
    controller.states[1].motion = PoseMotion::Walk;
    controller.states[1].strideParameter = "velocity";
    controller.states[2].name = "Plant";
    controller.states[2].motion = PoseMotion::Plant;
    controller.transitions.resize(3);
    controller.transitions[0].to = "Plant";
    controller.transitions[0].conditions = {{"gieohat", AnimatorConditionMode::If, 0}};
    controller.transitions[1].from = "Idle";
    controller.transitions[1].to = "Walk";
    controller.transitions[1].conditions = {{"velocity", AnimatorConditionMode::Greater, 0.1f}};
    controller.transitions[2].from = "Walk";
    controller.transitions[2].to = "Idle";
    controller.transitions[2].conditions = {{"velocity", AnimatorConditionMode::Less, 0.1f}};
    controller.Link();
  }
  // The animators go before the controller they play.
  ~AnimationScene() { world.Clear(); }

  Engine engine;
  World& world = engine.world();
  AnimationSystem& system = engine.animation();
  AnimatorController controller;
};

// Customers and workers walking, each setting "velocity" every frame as the
// game's controllers do.
void BM_AnimatorsWalking(benchmark::State& state) {
  AnimationScene scene;
  std::vector<Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    auto& a = scene.world.CreateObject("Walker")->AddComponent<Animator>();
    a.SetController(&scene.controller);
    animators.push_back(&a);
  }
  for (auto _ : state) {
    for (Animator* a : animators) a->SetFloat("velocity", 1.0f);
    scene.system.Update(kStep);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsWalking)->Arg(50)->Arg(200);

// One emitter holding a steady number of live particles (rate × lifetime).
void BM_EmitterSteadyState(benchmark::State& state) {
  AnimationScene scene;
  SceneObject* o = scene.world.CreateObject("Shower");
  o->SetActive(false);
  auto& ps = o->AddComponent<ParticleSystem>();
  const auto live = static_cast<int>(state.range(0));
  ps.main.maxParticles = live;
  ps.main.startLifetime = 2;
  ps.main.gravityModifier = 1;
  ps.emission.rateOverTime = static_cast<float>(live) / 2.0f;
  ps.shape.shapeType = ParticleSystemShapeType::Sphere;
  o->SetActive(true);
  for (int i = 0; i < 180; ++i) scene.system.Update(kStep);
  for (auto _ : state) scene.system.Update(kStep);
  state.counters["live"] = ps.particleCount();
  state.SetItemsProcessed(state.iterations() * ps.particleCount());
}
BENCHMARK(BM_EmitterSteadyState)->Arg(200)->Arg(2000);

}  // namespace
}  // namespace gf
