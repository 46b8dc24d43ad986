/*
 * Checks the component that pulls an emitter's particles onto a target at the end of their lives,
 * calls its handlers and makes the target pulse. The emitter gives particles no speed of their
 * own, so movement can come only from the pull. Tests emit by hand, step frames at 60 to the
 * second, and read the particles back from the emitter.
 */
#include "game/ui/ParticleLockAt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/SceneObject.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// The HUD money shower in small: a still emitter at the origin whose
// particles live 5 s, pulled onto a counter at (10, 5) in their last second.
class ParticleLockAtTest : public ::testing::Test {
 protected:
  ParticleLockAtTest() {
    counter = sim.Create("Counter");
    counter->transform().SetPosition({10, 5, 0});
    SceneObject* o = sim.Create("Shower");
    o->SetActive(false);
    emitter = &o->AddComponent<ParticleSystem>();
    // Only particles emitted by a test exist, which keeps the counts exact.
    emitter->main.playOnAwake = false;
    emitter->main.startSpeed = 0;
    emitter->main.startLifetime = 5;
    emitter->main.maxParticles = 8;
    emitter->shape.shapeType = ParticleSystemShapeType::Point;
    lock = &o->AddComponent<ParticleLockAt>();
    lock->target = &counter->transform();
    lock->isRotation = true;
    o->SetActive(true);
  }

  // One particle born now, turned to `rotation`.
  void Born(float rotation) {
    emitter->Emit(1);
    // Works on a copy and writes it back as the whole set, so no other particle may be alive at
    // this point.
    Particle p = Live();
    p.rotation = rotation;
    emitter->SetParticles(&p, 1);
  }
  // Valid only while a particle lives, hence the count checks ahead of most reads.
  const Particle& Live() const { return emitter->particles()[0]; }

  SimFixture sim;
  SceneObject* counter = nullptr;
  ParticleSystem* emitter = nullptr;
  ParticleLockAt* lock = nullptr;
};

TEST_F(ParticleLockAtTest, AParticleFliesFreeForFourSecondsThenIsPulledOntoTheCounter) {
  std::vector<int> done;
  lock->AddOnEmitDone([&](int alive) { done.push_back(alive); });
  Born(30);
  // 234 frames are 3.9 seconds, just short of the pull at 4.
  sim.Frames(4 * 60 - 6);  // still in free flight
  ASSERT_EQ(emitter->particleCount(), 1);
  EXPECT_NEAR(glm::length(Live().position), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Live().rotation, 30) << "no steering before the pull";

  // Now at 264 frames, or 4.4 seconds of the particle's 5.
  sim.Frames(30);  // half-way through the last second
  ASSERT_EQ(emitter->particleCount(), 1);
  EXPECT_GT(Live().position.x, 1.0f);
  EXPECT_GT(Live().position.y, 0.5f);
  // Steered toward atan2(-d.y, d.x) + 90 degrees, never past it.
  const Vec3 d = counter->transform().position() - Live().position;
  const float wanted = std::atan2(-d.y, d.x) * kRadToDeg + 90;
  EXPECT_LT(std::fabs(Live().rotation - wanted), std::fabs(30 - wanted));
  EXPECT_TRUE(std::isfinite(Live().rotation));

  // Waits for the handler instead of naming a frame; the 60 extra frames reach past the 5 second
  // life.
  for (int frame = 0; frame < 60 && done.empty(); ++frame) sim.Frame();
  EXPECT_EQ(done, std::vector<int>{1}) << "raised once, with the live count of that frame";
  sim.Frames(3);
  EXPECT_EQ(emitter->particleCount(), 0);
  EXPECT_GT(counter->transform().localScale().x, 1.0f) << "the counter pulses";
  sim.Frames(30);
  EXPECT_FLOAT_EQ(counter->transform().localScale().x, 1.0f);
}

TEST_F(ParticleLockAtTest, HandlersCanUnsubscribeThemselvesAndOthers) {
  int first = 0, second = 0, third = 0;
  int firstId = 0, thirdId = 0;
  // The ids are captured by reference, because both get their values only after this lambda has
  // been made.
  firstId = lock->AddOnEmitDone([&](int) {
    ++first;
    lock->RemoveOnEmitDone(firstId);
    lock->RemoveOnEmitDone(thirdId);
  });
  lock->AddOnEmitDone([&](int) { ++second; });
  thirdId = lock->AddOnEmitDone([&](int) { ++third; });
  for (int shower = 0; shower < 2; ++shower) {
    emitter->Emit(1);
    // Six seconds outlast the 5 second life, so the first shower is over before the second starts.
    sim.Frames(6 * 60);
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(third, 0) << "removed before its turn in the same pass";
}

TEST_F(ParticleLockAtTest, TheEmitterFollowsASourceAndStartLifetimeReachesTheEmitter) {
  SceneObject* coin = sim.Create("Coin");
  coin->transform().SetPosition({3, -2, 7});
  lock->transform().SetPosition({0, 0, 4});
  lock->SetTransfromParticle(&coin->transform());
  EXPECT_EQ(lock->SetFromPosition(), Vec3(3, -2, 4)) << "x and y of the source, its own z";
  // Clearing the source leaves the emitter at the last place it was given.
  lock->SetTransfromParticle(nullptr);
  EXPECT_EQ(lock->SetFromPosition(), Vec3(3, -2, 4));
  EXPECT_EQ(lock->SetTargetPosition(), Vec3(10, 5, 0));

  lock->StartLifetime(2);
  EXPECT_FLOAT_EQ(lock->StartLifetime(), 2);
  // Emitted after the change, so the particle must carry 2 and not the fixture's 5.
  emitter->Emit(1);
  EXPECT_FLOAT_EQ(Live().startLifetime, 2);
}

}  // namespace
}  // namespace gf
