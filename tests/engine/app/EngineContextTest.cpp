/*
 * Checks how several engines live in one process. Making an Engine makes it the current one; calls
 * that name no engine, such as Time::time(), Random::NextUint() and timing::After(), act on
 * whichever is current, and destroying that one hands the role to a survivor. Several tests
 * therefore set up a first engine, open an inner scope for a second, and look at the first again
 * after the scope closes. The order of construction matters, because a timer belongs to the engine
 * that was current when it was set.
 */
#include "engine/app/Engine.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

constexpr double kFrame = SimFixture::kFrame;

// Steps an engine that has no fixture around it. The counts expected below put 60 frames in a
// second, so 90 calls are 1.5 s and 30 are 0.5 s.
void RunFrames(Engine& engine, int count) {
  for (int i = 0; i < count; ++i) engine.Frame(kFrame);
}

// What a tool or a test may do with a second engine while the game's runs.
enum class Visit { MadeOnly, RanFrames, MadeTwo };

TEST(EngineContextTest, AnEngineKeepsItsTimersTweensAndTimeWhenAnotherComesAndGoes) {
  for (const Visit visit : {Visit::MadeOnly, Visit::RanFrames, Visit::MadeTwo}) {
    SCOPED_TRACE(static_cast<int>(visit));
    SimFixture sim;
    // Stays 0 until the timer fires, so the final check for 60 catches a timer that never ran as
    // well as one that ran on the wrong frame.
    uint64_t firedOnFrame = 0;
    timing::After(nullptr, 1.0, [&] { firedOnFrame = Time::frameCount(); });
    SceneObject* box = sim.Create("Box");
    float fade = 0.0f;
    tween::To(*box, &fade, 1.0f, 1.0f).SetEase(Ease::Linear);
    sim.Advance(0.5);
    {
      Engine other;
      EXPECT_EQ(Engine::Current(), &other);
      EXPECT_NE(World::Current(), &sim.world());
      EXPECT_EQ(Time::time(), 0.0) << "the new engine starts its own time";
      // The 1.5 s run here is longer than the 0.5 s the first engine's timer has left: if these
      // frames drove that timer, it would fire now and record another frame number than 60.
      if (visit == Visit::RanFrames) RunFrames(other, 90);
      // The third engine lives for this one statement, so `other` has to become current again
      // before its own turn to be destroyed.
      if (visit == Visit::MadeTwo) Engine third;
    }
    EXPECT_EQ(Engine::Current(), &sim.engine());
    EXPECT_EQ(World::Current(), &sim.world());
    EXPECT_EQ(TimerScheduler::Current(), &sim.engine().timers());
    EXPECT_NEAR(Time::time(), 0.5, 1e-9) << "the first engine's time goes on where it was";
    sim.Advance(0.25);
    // Linear from 0 to 1 over one second: 0.5 s before the visit and 0.25 s after it make 0.75.
    // Time spent in the other engine must not count.
    EXPECT_NEAR(fade, 0.75f, 1e-4f);
    sim.Advance(0.25);
    EXPECT_EQ(firedOnFrame, 60u);
    EXPECT_FLOAT_EQ(fade, 1.0f);
  }
}

TEST(EngineContextTest, DestroyingEnginesInAnyOrderLeavesALiveOneCurrent) {
  // Engines 0, 1, 2 are made in order, then `chosen` is made current (-1: it
  // stays engine 2), then they are destroyed in `order`. After each
  // destruction the current engine is `current` (-1: none).
  struct Case {
    int chosen;
    std::vector<int> order;
    std::vector<int> current;
  };
  const Case cases[] = {
      {-1, {2, 1, 0}, {1, 0, -1}},  // newest first
      {-1, {0, 1, 2}, {2, 2, -1}},  // oldest first: the newest stays current
      {-1, {1, 2, 0}, {2, 0, -1}},  // the middle one, then the current one
      {0, {2, 1, 0}, {0, 0, -1}},   // a tool switched back to the first
      {1, {1, 0, 2}, {2, 2, -1}},   // the chosen one goes first: the newest takes over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.order) + " chosen " + std::to_string(c.chosen));
    std::unique_ptr<Engine> engines[3];
    for (auto& e : engines) e = std::make_unique<Engine>();
    // The newest engine has to be current before a row can mean anything; -1 rows rely on it.
    ASSERT_EQ(Engine::Current(), engines[2].get());
    if (c.chosen >= 0) engines[c.chosen]->MakeCurrent();
    for (size_t i = 0; i < c.order.size(); ++i) {
      // In the row with 1 chosen, destroying 1 makes 2 current, destroying 0 changes nothing, and
      // destroying 2 leaves none.
      engines[c.order[i]].reset();
      // An index in `current` must name an engine not yet destroyed at that step; a reset pointer
      // would read as "no engine expected".
      const Engine* expected = c.current[i] < 0 ? nullptr : engines[c.current[i]].get();
      EXPECT_EQ(Engine::Current(), expected) << "after destroying engine " << c.order[i];
      EXPECT_EQ(World::Current(), expected ? &engines[c.current[i]]->world() : nullptr);
    }
  }
}

TEST(EngineContextTest, AHandleResolvesOnlyInTheWorldThatMadeIt) {
  Engine first;
  SceneObject* mine = first.world().CreateObject("Crate");
  const ObjectHandle handle = mine->handle();
  {
    Engine second;
    SceneObject* theirs = second.world().CreateObject("Crate");
    // Both worlds hand out the same index and generation for their first object. These two asserts
    // prove that the numbers collide, so the null results below can only come from the handle also
    // telling worlds apart.
    ASSERT_EQ(theirs->handle().index, handle.index);
    ASSERT_EQ(theirs->handle().generation, handle.generation);
    EXPECT_EQ(second.world().Resolve(handle), nullptr);
    EXPECT_EQ(first.world().Resolve(theirs->handle()), nullptr);
    EXPECT_EQ(first.world().Resolve(handle), mine);
  }
  // A handle kept past its engine (a static pool) never names an object of a
  // later engine, whose slots start over.
  ObjectHandle stale;
  {
    Engine gone;
    stale = gone.world().CreateObject("Crate")->handle();
  }
  Engine later;
  SceneObject* fresh = later.world().CreateObject("Crate");
  // The slot is in use again, so the null below is not just the answer for an empty slot.
  ASSERT_EQ(fresh->handle().index, stale.index);
  EXPECT_EQ(later.world().Resolve(stale), nullptr);
  EXPECT_FALSE(later.world().IsAlive(stale));
}

TEST(EngineContextTest, CancellingAnotherEnginesSubscriptionLeavesBothTimersAlone) {
  SimFixture sim;
  int mineFired = 0, theirsFired = 0;
  Subscription mine = timing::After(nullptr, 0.5, [&] { ++mineFired; });
  Engine other;  // current from here on
  Subscription theirs = timing::After(nullptr, 0.5, [&] { ++theirsFired; });
  mine.Cancel();  // names slot 0 of the first engine's scheduler, not of this one
  EXPECT_FALSE(mine.active()) << "read against the current engine, it names nothing";
  EXPECT_TRUE(theirs.active());
  // 30 frames are the 0.5 s that `theirs` waits for; it fires although `mine`, set up the same
  // way, was cancelled.
  RunFrames(other, 30);
  EXPECT_EQ(theirsFired, 1);
  ScopedLogCapture log;
  // `other` is still current, so these frames log a line, as the next test shows. The timer behind
  // `mine` fires because the cancel never reached its scheduler.
  sim.Advance(0.5);
  EXPECT_EQ(mineFired, 1);
}

TEST(EngineContextTest, FrameOfANonCurrentEngineSaysSoOnceAndStillRunsItsFrame) {
  SimFixture sim;
  int fired = 0;
  timing::Every(nullptr, 0.25, [&] { ++fired; });
  Engine other;
  ScopedLogCapture log;
  sim.Advance(1.0);
  // Due at 0.25, 0.5, 0.75 and 1.0 s, hence four.
  EXPECT_EQ(fired, 4);
  // Sixty frames ran on the engine that is not current, yet only one line is logged.
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.Contains("not the current one")) << log.text();
  EXPECT_EQ(Engine::Current(), &other) << "the other engine is current again after each frame";
  EXPECT_EQ(other.frames(), 0u);
  EXPECT_EQ(sim.engine().frames(), 60u);
}

TEST(EngineContextTest, EachEngineDrawsItsOwnRandomSequence) {
  std::vector<uint32_t> alone;
  {
    Engine::Settings settings;
    settings.seed = 7;
    Engine reference(settings);
    for (int i = 0; i < 8; ++i) alone.push_back(Random::NextUint());
  }
  Engine::Settings settings;
  settings.seed = 7;
  Engine engine(settings);
  // Four draws, then five from an engine with another seed, then four more. A generator shared by
  // both engines would spoil the fifth to eighth values, which must match the uninterrupted run.
  std::vector<uint32_t> drawn;
  for (int i = 0; i < 4; ++i) drawn.push_back(Random::NextUint());
  {
    Engine::Settings otherSettings;
    otherSettings.seed = 99;
    Engine other(otherSettings);
    for (int i = 0; i < 5; ++i) (void)Random::NextUint();
  }
  for (int i = 0; i < 4; ++i) drawn.push_back(Random::NextUint());
  EXPECT_EQ(drawn, alone);
}

TEST(EngineContextTest, ABadFrameLengthCountsAsNothing) {
  const double bad[] = {-1.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()};
  for (const double dt : bad) {
    SCOPED_TRACE(dt);
    // A new engine for each value: the single log line expected below is per engine, not per
    // process.
    SimFixture sim;
    ScopedLogCapture log;
    sim.engine().Frame(dt);
    sim.engine().Frame(dt);
    EXPECT_EQ(Time::time(), 0.0);
    // The frames still count; only their length is taken as zero.
    EXPECT_EQ(sim.engine().frames(), 2u);
    EXPECT_EQ(log.lines(), 1) << log.text();
    // A good frame must move the clock by exactly its length. Had a NaN or infinity got into the
    // time, no later frame could bring it back.
    sim.Frame();
    EXPECT_NEAR(Time::time(), kFrame, 1e-12);
  }
}

}  // namespace
}  // namespace gf
