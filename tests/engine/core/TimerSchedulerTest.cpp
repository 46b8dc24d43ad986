/*
 * Steps simulated frames and checks when timer callbacks ran, using the frame numbers, times or
 * letters they recorded. SimFixture drives the clock, so the tests do not wait for real time.
 */
#include "engine/timing/TimerScheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

TEST(TimerSchedulerTest, OneShotFiresOnTheFrameItsTimeIsReached) {
  SimFixture sim;
  uint64_t firedOnFrame = 0;
  timing::After(nullptr, 1.0, [&] { firedOnFrame = Time::frameCount(); });
  // Sixty frames make one simulated second, so the timer is due on frame 60 and not one earlier.
  sim.Frames(59);
  EXPECT_EQ(firedOnFrame, 0u);
  sim.Frame();
  EXPECT_EQ(firedOnFrame, 60u);
}

TEST(TimerSchedulerTest, RepeatingTimerKeepsItsCadenceWithoutDrift) {
  SimFixture sim;
  std::vector<double> times;
  timing::Every(nullptr, 1.0, [&] { times.push_back(Time::time()); });
  sim.Advance(10.0);
  ASSERT_EQ(times.size(), 10u);
  EXPECT_NEAR(times.back(), 10.0, 1e-6);
}

TEST(TimerSchedulerTest, CancelStopsATimerEvenFromItsOwnAction) {
  SimFixture sim;
  int count = 0;
  Subscription sub;
  // The action captures sub by reference, which works because sub is assigned well before the
  // first firing at 0.5 seconds.
  sub = timing::Every(nullptr, 0.5, [&] {
    if (++count == 3) sub.Cancel();
  });
  sim.Advance(5.0);
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(sub.active());
  sub.Cancel();  // harmless a second time
}

TEST(TimerSchedulerTest, StepSequenceRunsInOrderAndLoops) {
  SimFixture sim;
  std::vector<std::string> seen;
  timing::Sequence(nullptr,
                   {{0.5, [&] { seen.push_back("a"); }}, {1.0, [&] { seen.push_back("b"); }}},
                   /*loop=*/true);
  sim.Advance(3.0);  // a 0.5, b 1.5, a 2.0, b 3.0
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST(TimerSchedulerTest, FrameStreamRunsOncePerFrameAndStreamsMadeInsideStartNextFrame) {
  SimFixture sim;
  int outer = 0, inner = 0;
  bool made = false;
  timing::EveryFrame(nullptr, [&] {
    ++outer;
    if (!made) {
      made = true;
      timing::EveryFrame(nullptr, [&] { ++inner; });
    }
  });
  // The inner stream is made during frame 1 and first runs on frame 2, hence two runs against
  // three.
  sim.Frames(3);
  EXPECT_EQ(outer, 3);
  EXPECT_EQ(inner, 2);
}

TEST(TimerSchedulerTest, EqualDueTimesFireInCreationOrder) {
  SimFixture sim;
  std::string order;
  // c is captured by value because the loop has ended by the time the timers fire.
  for (char c : std::string("abcde")) timing::After(nullptr, 0.2, [&order, c] { order += c; });
  sim.Advance(0.25);
  EXPECT_EQ(order, "abcde");
}

TEST(TimerSchedulerTest, SubscriptionOutlivesItsScheduler) {
  Subscription sub;
  {
    SimFixture sim;
    // The handle must cope with its scheduler being destroyed first.
    sub = timing::After(nullptr, 5.0, [] {});
  }
  EXPECT_FALSE(sub.active());
  sub.Cancel();
}

}  // namespace
}  // namespace gf
