// Plays the real first map with the autoplay bot, in-process, and looks at
// every flying unit on every frame.
#include <gtest/gtest.h>

#include "app/AutoplayBot.h"
#include "engine/core/Time.h"
#include "game/core/GameStats.h"
#include "game/ui/EffectManager.h"
#include "game/world/GameStateManager.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

TEST(FlightVisibilityTest, FifteenMinutesOfAutoplayShowEveryFlight) {
  SimFixture sim;
  AutoplayBot bot(sim.engine().input());
  sim.engine().phases().pollDevices = [&] { bot.Tick(sim.world(), Time::time()); };
  sim.LoadScene(SceneIndex::kStartup);

  long flightFrames = 0, hiddenFrames = 0;
  // 900 seconds at 60 frames each, 54,000 frames in all.
  const int frames = 900 * 60;
  for (int i = 0; i < frames; ++i) {
    sim.Frame();
    const EffectManager* fx = EffectManager::instance;
    // The run begins in the start-up scene, so a frame without an EffectManager is passed over and
    // not counted as a failure.
    if (!fx) continue;
    for (const ObjectHandle& handle : fx->Flights()) {
      const SceneObject* copy = sim.world().Resolve(handle);
      // A handle may no longer resolve to an object; such a flight counts neither as seen nor as
      // hidden.
      if (!copy) continue;
      ++flightFrames;
      if (!copy->activeInHierarchy()) ++hiddenFrames;
    }
  }
  EXPECT_EQ(sim.world().activeSceneIndex(), SceneIndex::kMap1);
  EXPECT_GT(GameStats::unitsSold, 20) << "the bot sold goods, so units flew to customers";
  // Without this floor, the check for zero hidden frames would also pass if nothing had flown.
  EXPECT_GT(flightFrames, 1000) << "products and money flew";
  EXPECT_EQ(hiddenFrames, 0) << "of " << flightFrames << " in-flight unit frames";
  // The callback refers to the local bot, which is destroyed before sim because it was declared
  // after it, so the callback is cleared first.
  sim.engine().phases().pollDevices = nullptr;
}

}  // namespace
}  // namespace gf
