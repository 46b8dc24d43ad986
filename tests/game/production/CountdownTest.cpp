/*
 * Runs a BaseFarm countdown in a simulated world and records when its callbacks fire and what
 * `time` holds at those moments. RunCountdown simulates the whole stretch first and returns the
 * Trace that the tests then check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "game/production/BaseFarm.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

class Producer : public BaseFarm {
  GF_COMPONENT(Producer)
};

// The -1 defaults mean that the callback never ran, which keeps a missing call apart from one at
// time 0.
struct Trace {
  std::vector<double> ticks;
  std::vector<float> timeAtTick;
  double completedAt = -1;
  float timeAtStart = -1;
};

Trace RunCountdown(float seconds, double runFor, bool destroyAt1_5 = false) {
  SimFixture sim;
  SceneObject* object = sim.Create("Producer");
  auto& producer = object->AddComponent<Producer>();
  Trace trace;
  producer.StartCountDownTime(
      seconds, [&] { trace.completedAt = Time::time(); },
      [&] { trace.timeAtStart = producer.time; },
      [&] {
        trace.ticks.push_back(Time::time());
        trace.timeAtTick.push_back(producer.time);
      });
  if (destroyAt1_5) {
    sim.Advance(1.5);
    // Destroyed halfway between the first and second tick, with the countdown still running.
    sim.world().Destroy(object);
  }
  sim.Advance(runFor);
  return trace;
}

TEST(CountdownTest, TicksEverySecondAndCompletesOnTheWholeSecondAfterItsTime) {
  const Trace t = RunCountdown(2.5f, 5.0);
  ASSERT_EQ(t.ticks.size(), 2u) << "progress at 1 s and 2 s; the third tick completes";
  EXPECT_NEAR(t.ticks[0], 1.0, 1e-6);
  EXPECT_NEAR(t.ticks[1], 2.0, 1e-6);
  // Each tick takes off one second: 2.5 becomes 1.5, then 0.5. The third tick uses up the rest, so
  // completion falls at 3 s.
  EXPECT_FLOAT_EQ(t.timeAtTick[0], 1.5f);
  EXPECT_FLOAT_EQ(t.timeAtTick[1], 0.5f);
  EXPECT_NEAR(t.completedAt, 3.0, 1e-6);
}

TEST(CountdownTest, ZeroSecondsCompletesAfterOneSecond) {
  const Trace t = RunCountdown(0.0f, 3.0);
  EXPECT_NEAR(t.completedAt, 1.0, 1e-6);
  EXPECT_TRUE(t.ticks.empty());
}

TEST(CountdownTest, StartActionRunsBeforeTimeIsSet) {
  const Trace t = RunCountdown(4.0f, 0.1);
  EXPECT_EQ(t.timeAtStart, 0.0f);
}

TEST(CountdownTest, DestroyingTheFacilityStopsItSilently) {
  const Trace t = RunCountdown(3.0f, 5.0, /*destroyAt1_5=*/true);
  EXPECT_EQ(t.ticks.size(), 1u);
  EXPECT_EQ(t.completedAt, -1);
}

}  // namespace
}  // namespace gf
