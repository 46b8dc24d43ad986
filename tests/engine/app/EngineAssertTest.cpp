/*
 * Checks what the engine does when it is misused: timers and tweens with no engine alive, objects
 * of one engine used while another is current, destroy chains too long to finish, and a frame or
 * physics step started from inside itself. Without NDEBUG, each misuse must end the process with
 * its message. With NDEBUG defined, the tests instead expect a nested call to be ignored and
 * leftover destroy work to wait for the next frame.
 */
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// On destroy, makes an object with one link fewer and destroys it at once: a
// chain of hooks that takes one destroy round per link.
class DestroyChainLink : public Component {
  GF_COMPONENT(DestroyChainLink)

 public:
  int linksLeft = 0;

 protected:
  void OnDestroy() override {
    if (linksLeft <= 0) return;
    SceneObject* next = world().CreateObject("Link");
    next->AddComponent<DestroyChainLink>().linksLeft = linksLeft - 1;
    // The new object goes into a later round of the same EndFrame, so a chain started with 40
    // links makes 41 objects, the last with linksLeft at 0.
    world().Destroy(next);
  }
};

// Steps the physics world again from inside a trigger callback.
class SteppingTrigger : public Component {
  GF_COMPONENT(SteppingTrigger)

 public:
  int enters = 0;

 protected:
  void OnTriggerEnter(Collider&) override {
    ++enters;
    PhysicsWorld::Current()->Step(0.02f);
  }
};

void StartChain(SimFixture& sim, int links) {
  SceneObject* first = sim.Create("Link");
  first->AddComponent<DestroyChainLink>().linksLeft = links;
  sim.world().Destroy(first);
}

// A trigger with a SteppingTrigger and a body already inside it.
SteppingTrigger& MakeSteppingZone(SimFixture& sim) {
  SceneObject* zone = sim.Create("Zone");
  zone->SetActive(false);
  auto& trigger = zone->AddComponent<Collider>();
  trigger.isTrigger = true;
  trigger.size = Vec3(4);
  auto& stepper = zone->AddComponent<SteppingTrigger>();
  zone->SetActive(true);
  SceneObject* body = sim.Create("Body");
  body->SetActive(false);
  // Kinematic keeps gravity from pulling the body out of the zone.
  body->AddComponent<RigidBody>().isKinematic = true;
  body->AddComponent<Collider>();
  body->SetActive(true);
  return stepper;
}

TEST(WorldTeardownTest, ALongButFiniteDestroyChainEndsInItsFrame) {
  SimFixture sim;
  ScopedLogCapture log;
  StartChain(sim, 40);
  sim.Frame();
  EXPECT_EQ(sim.world().objectCount(), 0u);
  EXPECT_EQ(log.lines(), 0) << log.text();
}

#ifndef NDEBUG

TEST(EngineAssertDeathTest, ProgrammerErrorsStopADebugBuildWithTheirMessage) {
  // Runs each death statement in a freshly started copy of the test program, so an engine made in
  // one check does not exist in the next.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(timing::After(nullptr, 1.0, [] {}), "a timer was scheduled with no engine alive");
  EXPECT_DEATH(tween::Value(0.0f, 1.0f, 1.0f, [](float) {}),
               "a tween was made with no engine alive");
  // The Engine made second becomes the current one, which leaves the crate in a world that is not
  // current.
  EXPECT_DEATH(
      {
        SimFixture sim;
        SceneObject* crate = sim.Create("Crate");
        Engine other;
        timing::After(crate, 1.0, [] {});
      },
      "timer owner is an object of another engine's world");
  EXPECT_DEATH(
      {
        SimFixture sim;
        Engine other;
        sim.Create("Crate")->AddComponent<DestroyChainLink>();
      },
      "a component was enabled in a world whose engine is not current");
  EXPECT_DEATH(
      {
        SimFixture sim;
        StartChain(sim, 1 << 30);
        sim.Frame();
      },
      "World::EndFrame gave up");
  EXPECT_DEATH(
      {
        SimFixture sim;
        MakeSteppingZone(sim);
        sim.Advance(0.1);
      },
      "PhysicsWorld::Step called from inside a step");
  EXPECT_DEATH(
      {
        SimFixture sim;
        sim.engine().phases().render = [&] { sim.Frame(); };
        sim.Frame();
      },
      "Engine::Frame called from inside a frame");
}

#else

TEST(WorldTeardownTest, ADestroyChainPastTheRoundLimitGoesOnNextFrame) {
  SimFixture sim;
  ScopedLogCapture log;
  // A chain of 101 objects needs more rounds than one frame allows, yet few enough for the second
  // frame to finish.
  StartChain(sim, 100);
  sim.Frame();
  EXPECT_GT(sim.world().objectCount(), 0u) << "the rest wait in the queue";
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.Contains("wait for the next frame")) << log.text();
  sim.Frame();
  EXPECT_EQ(sim.world().objectCount(), 0u);
}

TEST(ReleaseGuardTest, AFrameFromInsideAFrameIsIgnoredWithALine) {
  SimFixture sim;
  ScopedLogCapture log;
  sim.engine().phases().render = [&] { sim.Frame(); };
  sim.Frames(3);
  // The inner calls do not count as frames, and each of the 3 outer frames logs one line.
  EXPECT_EQ(sim.engine().frames(), 3u);
  EXPECT_EQ(log.lines(), 3) << log.text();
  EXPECT_TRUE(log.Contains("from inside a frame")) << log.text();
}

TEST(ReleaseGuardTest, AStepFromInsideAStepIsIgnored) {
  SimFixture sim;
  SteppingTrigger& stepper = MakeSteppingZone(sim);
  sim.Advance(0.1);
  EXPECT_EQ(stepper.enters, 1);
  // 0.1 s at 0.02 s a step is 5 steps; a nested step that ran would have raised the count.
  EXPECT_EQ(sim.engine().physics().stats().steps, 5u);
}

#endif

}  // namespace
}  // namespace gf
