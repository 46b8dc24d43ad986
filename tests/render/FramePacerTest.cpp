#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace gf {
namespace {

// A clock that moves only when told to, or when the pacer sleeps.
struct FakeTime {
  double now = 100;
  std::vector<double> sleeps;
  FramePacer Make() {
    return FramePacer([this] { return now; },
                      [this](double s) {
                        sleeps.push_back(s);
                        now += s;
                      });
  }
};

TEST(FramePacerTest, FastFramesAreHeldToTheTargetRate) {
  FakeTime time;
  FramePacer pacer = time.Make();
  pacer.SetTargetFrameRate(60);
  pacer.Pace();  // the first frame starts the schedule
  const double start = time.now;
  for (int i = 0; i < 60; ++i) {
    time.now += 0.004;  // a frame that takes 4 ms
    pacer.Pace();
  }
  EXPECT_NEAR(time.now - start, 1.0, 1e-9) << "60 frames take one second at 60 fps";
  EXPECT_EQ(time.sleeps.size(), 60u);
}

TEST(FramePacerTest, ALateFrameIsNotFollowedByARush) {
  FakeTime time;
  FramePacer pacer = time.Make();
  pacer.SetTargetFrameRate(60);
  pacer.Pace();
  time.now += 0.5;  // a stall
  EXPECT_EQ(pacer.Pace(), 0);
  time.now += 0.001;
  EXPECT_NEAR(pacer.Pace(), 1.0 / 60 - 0.001, 1e-9) << "the schedule restarted at the stall";
}

TEST(FramePacerTest, AnUnsetRateMeansSixtyAndVsyncLeavesNothingToSleep) {
  FakeTime time;
  FramePacer pacer = time.Make();
  pacer.SetTargetFrameRate(-1);
  EXPECT_NEAR(pacer.framePeriod(), 1.0 / 60, 1e-12);
  pacer.Pace();
  for (int i = 0; i < 10; ++i) {
    time.now += 1.0 / 60;  // the swap blocked for a whole refresh
    EXPECT_EQ(pacer.Pace(), 0);
  }
  EXPECT_TRUE(time.sleeps.empty());
}

TEST(FramePacerTest, RestartForgetsThePause) {
  FakeTime time;
  FramePacer pacer = time.Make();
  pacer.Pace();
  time.now += 30;  // paused
  pacer.Restart();
  EXPECT_EQ(pacer.Pace(), 0);
  time.now += 0.002;
  EXPECT_GT(pacer.Pace(), 0.01);
}

}  // namespace
}  // namespace gf
