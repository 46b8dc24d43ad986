/*
 * Steps tweens by hand through an engine's tween manager and checks the values, callbacks and
 * handle states they leave behind. The usual path is to make an object, start a tween on it, run a
 * counted number of frames at 1/60 s and compare. Frame counts stand for time, so 0.5 s is 30
 * frames, and several tests stop one frame early to show that the end comes on its own frame and
 * not before. Callbacks capture test locals by reference, so a tween must have ended, or no longer
 * be stepped, by the time those locals go out of scope.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenFixture.h"

namespace gf {
namespace {

using TweenTest = TweenFixture;

// ---- Timing -------------------------------------------------------------------

TEST_F(TweenTest, MoveLandsExactlyOnItsEndOnTheFrameItsDurationIsReached) {
  struct Case {
    float duration;
    int frames;
  };
  // The frame count is the duration times 60: 0.3 s gives 18 frames, so the tween must still be
  // active after 17 and over after the 18th.
  const Case cases[] = {{1.0f, 60}, {0.5f, 30}, {0.3f, 18}, {0.1f, 6}, {2.5f, 150}, {0.2f, 12}};
  for (const Case& c : cases) {
    SceneObject& obj = Make("Box");
    // These coordinates have no exact binary form, so start + (end - start) may miss the end by a
    // rounding step. The exact comparisons below therefore call for the end value itself to be
    // written on the last frame.
    obj.transform().SetPosition(Vec3(0.3f, -1.7f, 2.9f));
    const Vec3 end(1.1f, 2.3f, -3.7f);
    int completions = 0;
    TweenHandle h =
        tween::Move(obj.transform(), end, c.duration).OnComplete([&] { ++completions; });
    Frames(c.frames - 1);
    EXPECT_TRUE(h.IsActive()) << c.duration;
    EXPECT_NE(obj.transform().position(), end) << c.duration;
    Frames(1);
    EXPECT_FALSE(h.IsActive()) << c.duration;
    EXPECT_EQ(completions, 1) << c.duration;
    const Vec3 p = obj.transform().position();
    EXPECT_EQ(p.x, end.x) << c.duration;
    EXPECT_EQ(p.y, end.y) << c.duration;
    EXPECT_EQ(p.z, end.z) << c.duration;
    // Running on past the end shows that a finished tween does not complete a second time.
    Frames(5);
    EXPECT_EQ(completions, 1);
  }
}

// The last step has to end the tween although the summed time may be a hair under the duration, so
// the end check needs a little tolerance. That tolerance must stay well below one step: after 49
// steps of 1/50 the tween is at 0.98 s and has to be active still.
TEST_F(TweenTest, FrameStepsThatSumShortOfTheDurationStillFinishOnTime) {
  // 1/50 and 1/25 as floats are a little under the true step, so their sums
  // fall short of whole seconds by a few ulps.
  struct Case {
    float step;
    float duration;
    int frames;
  };
  for (const Case& c :
       {Case{1 / 50.0f, 1.0f, 50}, Case{1 / 25.0f, 2.0f, 50}, Case{0.1f, 0.3f, 3}}) {
    SceneObject& obj = Make("Box");
    float v = 0.0f;
    TweenHandle h = tween::To(obj, &v, 1.0f, c.duration);
    // Update is called directly because Frames would impose its own step of 1/60. The world's end
    // of frame does not run here, so the handle has to turn inactive within Update itself.
    for (int i = 0; i < c.frames - 1; ++i) tweens.Update(c.step, c.step);
    EXPECT_TRUE(h.IsActive()) << c.step;
    tweens.Update(c.step, c.step);
    EXPECT_FALSE(h.IsActive()) << c.step;
    EXPECT_EQ(v, 1.0f) << c.step;
  }
}

// OutQuad is 1 - (1 - t)², which gives 0.75 at half time and 0.9375 at three quarters. A linear
// default would give 0.5 at the first check.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  SceneObject& obj = Make("Fader");
  float alpha = 0.0f;
  tween::To(obj, &alpha, 1.0f, 1.0f);
  Frames(30);
  EXPECT_NEAR(alpha, 0.75f, 1e-4f);
  Frames(15);
  EXPECT_NEAR(alpha, EvaluateEase(Ease::OutQuad, 0.75f), 1e-4f);
  Frames(15);
  EXPECT_EQ(alpha, 1.0f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenItEnds) {
  SceneObject& obj = Make("Crate");
  // The callback reads the loop counter by reference, so what it stores is the number of the frame
  // being run when the tween starts.
  std::vector<int> startedAt;
  int frame = 0;
  TweenHandle h = tween::LocalMove(obj.transform(), Vec3(20, 0, 0), 1.0f)
                      .SetEase(Ease::Linear)
                      .SetDelay(0.5f)
                      .OnStart([&] { startedAt.push_back(frame); });
  for (frame = 1; frame <= 20; ++frame) Frames(1);
  EXPECT_EQ(obj.transform().localPosition().x, 0.0f);
  EXPECT_EQ(h.Elapsed(), 0.0f);
  // Moved by someone else during the delay: the tween starts from here.
  obj.transform().SetLocalPosition(Vec3(10, 0, 0));
  // The loop above leaves frame at 21, so this one runs frames 21 to 60. The delay ends on frame
  // 30 and half of the move is done by frame 60: 10 + (20 - 10) * 0.5 = 15. A start value taken at
  // creation would give 10 instead.
  for (; frame <= 60; ++frame) Frames(1);
  EXPECT_EQ(startedAt, std::vector<int>{30});
  EXPECT_NEAR(obj.transform().localPosition().x, 15.0f, 1e-3f);
  EXPECT_NEAR(h.Elapsed(), 0.5f, 1e-4f);
  // Frames 61 to 89 run here, which leaves the tween one frame short of its 0.5 s delay plus 1 s
  // of movement.
  for (; frame < 90; ++frame) Frames(1);
  EXPECT_TRUE(h.IsActive());
  Frames(1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(obj.transform().localPosition().x, 20.0f);
}

TEST_F(TweenTest, UnscaledTweensAdvanceWhileGameTimeStands) {
  SceneObject& obj = Make("Panel");
  float scaled = 0.0f;
  float unscaled = 0.0f;
  tween::To(obj, &scaled, 1.0f, 1.0f).SetEase(Ease::Linear);
  tween::To(obj, &unscaled, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  // The first argument is scaled game time and the second is unscaled time. With game time at
  // zero, only the tween marked by SetUpdate(true) moves, and 30 steps of 1/60 bring it to 0.5.
  for (int i = 0; i < 30; ++i) tweens.Update(0.0f, kStep);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
}

// A negative duration counts as zero. Without a length, endless loops could never use up any time,
// so the loop count gives way: the tween lands on its end value, completes once and leaves the
// active set.
TEST_F(TweenTest, ZeroLengthTweensEndOnTheirFirstUpdateEvenWhenEndless) {
  SceneObject& obj = Make("Box");
  float once = 0.0f;
  float endless = 0.0f;
  int completions = 0;
  tween::To(obj, &once, 5.0f, 0.0f).OnComplete([&] { ++completions; });
  tween::To(obj, &endless, 2.0f, -1.0f).SetLoops(-1).OnComplete([&] { ++completions; });
  Frames(1);
  EXPECT_EQ(once, 5.0f);
  EXPECT_EQ(endless, 2.0f);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

// ---- Loops --------------------------------------------------------------------

TEST_F(TweenTest, RestartAndYoyoLoopsPassThroughTheExpectedValues) {
  // Samples must be in rising frame order, because the loop below runs only the difference from
  // the previous sample.
  struct Sample {
    int frame;
    float value;
  };
  struct Case {
    LoopType type;
    std::vector<Sample> samples;
    float final;
  };
  // Both loops last 60 frames. On frame 61 Restart is back at 1/60 while Incremental carries on
  // from 1 to 1 + 1/60. Yoyo runs backwards in its second loop, so frame 75 shows 0.75 and the
  // tween finishes on 0, its start value.
  const Case cases[] = {
      {LoopType::Restart,
       {{15, 0.25f}, {30, 0.5f}, {59, 59 / 60.0f}, {61, 1 / 60.0f}, {90, 0.5f}},
       1.0f},
      {LoopType::Yoyo,
       {{15, 0.25f}, {30, 0.5f}, {60, 1.0f}, {75, 0.75f}, {90, 0.5f}, {105, 0.25f}},
       0.0f},
      {LoopType::Incremental, {{30, 0.5f}, {61, 1 + 1 / 60.0f}, {90, 1.5f}}, 2.0f},
  };
  for (const Case& c : cases) {
    SceneObject& obj = Make("Pulse");
    float value = 0.0f;
    int completions = 0;
    TweenHandle h = tween::To(obj, &value, 1.0f, 1.0f)
                        .SetEase(Ease::Linear)
                        .SetLoops(2, c.type)
                        .OnComplete([&] { ++completions; });
    int frame = 0;
    for (const Sample& s : c.samples) {
      Frames(s.frame - frame);
      frame = s.frame;
      EXPECT_NEAR(value, s.value, 1e-4f) << static_cast<int>(c.type) << " frame " << s.frame;
    }
    // Two loops make 120 frames. At 119 the first loop is long over, yet OnComplete must not have
    // run: it belongs to the whole tween and not to each loop.
    Frames(119 - frame);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_FALSE(h.IsActive()) << static_cast<int>(c.type);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, c.final) << static_cast<int>(c.type);
  }
}

TEST_F(TweenTest, EndlessYoyoNeverCompletesUntilCompletedByHand) {
  SceneObject& logo = Make("Logo");
  int completions = 0;
  TweenHandle h = tween::Scale(logo.transform(), 1.3f, 0.5f)
                      .SetEase(Ease::Linear)
                      .SetLoops(-1, LoopType::Yoyo)
                      .OnComplete([&] { ++completions; });
  // A loop lasts 30 frames, so 3615 frames are 120 whole loops and half of another. Loops counted
  // from zero go up when even, so this one is on its way from 1 to 1.3 and stands at 1.15.
  Frames(60 * 60 + 15);  // a minute and a quarter loop
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_NEAR(logo.transform().localScale().x, 1.15f, 1e-3f);
  Frames(30);  // now half-way back down in an odd loop
  EXPECT_NEAR(logo.transform().localScale().x, 1.15f, 1e-3f);
  // Completing an endless tween finishes the loop it is in: this one is
  // heading back to the start.
  h.Complete();
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(logo.transform().localScale(), Vec3(1.0f));
}

// ---- Kinds --------------------------------------------------------------------

TEST_F(TweenTest, JumpLandsOnItsEndAfterPeakingAtItsPower) {
  // Start and end share the height 1, so the arc alone decides the peak: 1 + 4 = 5 for the single
  // jump and 1 + 3 = 4 for each of the two hops.
  struct Case {
    int jumps;
    float power;
  };
  for (const Case& c : {Case{1, 4.0f}, Case{2, 3.0f}}) {
    SceneObject& coin = Make("Coin");
    coin.transform().SetPosition(Vec3(0, 1, 0));
    const Vec3 end(6, 1, -3);
    tween::Jump(coin.transform(), end, c.power, c.jumps, 1.0f).SetEase(Ease::Linear);
    float peak = -1e9f;
    int peakFrame = 0;
    std::vector<float> heights;
    for (int f = 1; f <= 60; ++f) {
      Frames(1);
      const Vec3 p = coin.transform().position();
      heights.push_back(p.y);
      // The strict comparison keeps the earlier frame when a later hop reaches the same height, so
      // peakFrame means the first peak.
      if (p.y > peak) {
        peak = p.y;
        peakFrame = f;
      }
      // The last frame is left out because the exact comparison after the loop covers it.
      if (f < 60) {
        EXPECT_NEAR(p.x, 6.0f * f / 60.0f, 1e-3f);
      }
    }
    EXPECT_NEAR(peak, 1.0f + c.power, 1e-3f) << c.jumps;
    // A hop peaks half-way through its share of the 60 frames: frame 30 for one jump, frame 15 for
    // two.
    EXPECT_EQ(peakFrame, 60 / (2 * c.jumps)) << c.jumps;
    if (c.jumps == 2) {
      EXPECT_NEAR(heights[29], 1.0f, 1e-3f);  // touches down between hops
    }
    EXPECT_EQ(coin.transform().position(), end);
  }
}

TEST_F(TweenTest, RotateTakesTheShortestWay) {
  SceneObject& door = Make("Door");
  // 270 degrees of yaw is 90 degrees the other way.
  tween::LocalRotate(door.transform(), Vec3(0, 270, 0), 1.0f).SetEase(Ease::Linear);
  Frames(30);
  // Half of the short way is -45 degrees, so forward is (-0.707, 0, 0.707). Going the long way
  // would be at +135 degrees here, with both signs reversed.
  const Vec3 forward = door.transform().forward();
  EXPECT_NEAR(forward.x, -std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-3f);
  Frames(30);
  const Vec3 end = door.transform().forward();
  EXPECT_NEAR(end.x, -1.0f, 1e-5f);
  EXPECT_NEAR(end.z, 0.0f, 1e-5f);

  // A full turn is no turn at all.
  SceneObject& wheel = Make("Wheel");
  tween::Rotate(wheel.transform(), Vec3(0, 0, 360), 1.0f);
  // The default ease has covered three quarters of the way by half time, so a wheel that really
  // turned would be at 270 degrees and its up vector would have a y of 0.
  Frames(30);
  EXPECT_NEAR(wheel.transform().up().y, 1.0f, 1e-5f);
}

// Relative adds the given value to the one found when the tween starts, and From swaps the two
// ends so that the tween plays back to that found value.
TEST_F(TweenTest, RelativeAndFromWorkFromTheValueAtTheStart) {
  SceneObject& lid = Make("Lid");
  lid.transform().SetLocalPosition(Vec3(1, 2, 3));
  tween::LocalMove(lid.transform(), Vec3(0, 1, 0), 0.5f).SetRelative();
  Frames(30);
  EXPECT_EQ(lid.transform().localPosition(), Vec3(1, 3, 3));

  tween::LocalRotate(lid.transform(), Vec3(-90, 0, 0), 0.3f).SetRelative();
  // The delay lets this turn begin as the first one ends, so it builds on the rotation already
  // reached. Had both taken their start at creation, the lid would stop at a quarter turn.
  tween::LocalRotate(lid.transform(), Vec3(-90, 0, 0), 0.3f).SetRelative().SetDelay(0.3f);
  Frames(36);
  // Two quarter turns about x: the lid's up now points down.
  EXPECT_NEAR(lid.transform().up().y, -1.0f, 1e-4f);

  SceneObject& icon = Make("Icon");
  icon.transform().SetLocalScale(Vec3(2));
  tween::Scale(icon.transform(), 0.0f, 1.0f).From().SetEase(Ease::Linear);
  // From puts the scale at 0 and heads back to 2, so the first frame shows 2/60.
  Frames(1);
  EXPECT_NEAR(icon.transform().localScale().x, 2.0f / 60.0f, 1e-5f);
  Frames(59);
  EXPECT_EQ(icon.transform().localScale(), Vec3(2));
}

// The start value is fetched once and kept. Reading it again each frame would feed the tween's own
// output back in as a new start and bend the curve.
TEST_F(TweenTest, GetterSetterAndColourTweensReadOnceAndWriteEveryFrame) {
  SceneObject& image = Make("Image");
  float fill = 0.25f;
  int reads = 0;
  std::vector<float> written;
  tween::To(
      image,
      [&] {
        ++reads;
        return fill;
      },
      [&](float v) {
        fill = v;
        written.push_back(v);
      },
      1.0f, 0.5f)
      .SetEase(Ease::Linear);
  Color tint(1, 1, 1, 1);
  tween::To(
      image, [&] { return tint; }, [&](const Color& c) { tint = c; }, Color(0, 0.5f, 1, 0), 0.5f)
      .SetEase(Ease::Linear);
  Frames(15);
  EXPECT_EQ(reads, 1);
  // Half-way from 0.25 to 1 is 0.625. The colour goes through the same blend for each channel,
  // alpha (w) included.
  EXPECT_NEAR(fill, 0.625f, 1e-4f);
  EXPECT_NEAR(tint.x, 0.5f, 1e-4f);
  EXPECT_NEAR(tint.w, 0.5f, 1e-4f);
  Frames(15);
  // Thirty frames give exactly thirty writes: none happens at creation, and the last one carries
  // the end value.
  EXPECT_EQ(written.size(), 30u);
  EXPECT_EQ(written.back(), 1.0f);
  EXPECT_EQ(tint, Color(0, 0.5f, 1, 0));
}

TEST_F(TweenTest, ValueTweenHandsEveryStepToItsCallbackAndEndsOnTheEndValue) {
  std::vector<float> seen;
  int updates = 0;
  tween::Value(10.0f, 0.0f, 0.5f, [&](float v) { seen.push_back(v); }).OnUpdate([&] { ++updates; });
  // Ten frames more than the tween needs, so a callback that went on after the end would show up
  // in the counts.
  Frames(40);
  // Stops the test on a wrong count, since back() below must not be called on an empty vector.
  ASSERT_EQ(seen.size(), 30u);
  EXPECT_EQ(updates, 30);
  // The default ease slows down but never stalls: on frame 29 the value is still 10 * (1/30)²,
  // about 0.011, so even the last step goes down.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i], seen[i - 1]);
  EXPECT_EQ(seen.back(), 0.0f);
}

// ---- Lifetime -------------------------------------------------------------------

TEST_F(TweenTest, TweenDiesSilentlyWithItsDestroyedTarget) {
  // One tween moves the destroyed object itself. The other only names its object as owner and
  // writes elsewhere, and has to end all the same.
  SceneObject& fruit = Make("Fruit");
  SceneObject& owner = Make("Owner");
  float field = 0.0f;
  int completions = 0;
  TweenHandle move =
      tween::Move(fruit.transform(), Vec3(5, 0, 0), 1.0f).OnComplete([&] { ++completions; });
  TweenHandle value = tween::Value(&owner, 0, 1, 1.0f, [&](float v) { field = v; });
  Frames(10);
  world.Destroy(&fruit);
  world.Destroy(&owner);
  EXPECT_TRUE(move.IsActive());  // destroy waits for the end of the frame
  world.EndFrame();
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  const float before = field;
  move.Complete();  // no target, nothing to complete
  // Twice the tweens' full length, so a late completion or a stray write to field would be seen.
  Frames(120);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(field, before);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

// 5 + 13 frames are the full 0.3 s. Deactivating the parent neither pauses nor ends the child's
// tween, which completes on its normal frame.
TEST_F(TweenTest, TweenKeepsRunningOnADeactivatedObject) {
  SceneObject& parent = Make("Stall");
  SceneObject* child = world.CreateObject("Mat", &parent.transform());
  int completions = 0;
  tween::Scale(child->transform(), 1.2f, 0.3f).OnComplete([&] { ++completions; });
  Frames(5);
  parent.SetActive(false);
  Frames(13);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(child->transform().localScale(), Vec3(1.2f));
}

TEST_F(TweenTest, StaleHandlesDoNothingToTweensThatReuseTheirSlot) {
  SceneObject& obj = Make("Box");
  float a = 0.0f;
  float b = 0.0f;
  TweenHandle first = tween::To(obj, &a, 1.0f, 0.1f);
  Frames(6);
  ASSERT_FALSE(first.IsActive());
  Frames(1);  // the dead slot is reclaimed
  TweenHandle second = tween::To(obj, &b, 1.0f, 1.0f);
  first.Kill();
  first.Pause();
  // If these settings reached the second tween it would become endless and wait five seconds, and
  // b could not be 1 after 60 frames.
  first.SetLoops(-1).SetDelay(5).OnComplete([] { FAIL() << "stale handle reached a new tween"; });
  EXPECT_TRUE(second.IsActive());
  Frames(60);
  EXPECT_EQ(b, 1.0f);
  // A stale handle reports zero and not the time of whichever tween now holds the slot.
  EXPECT_EQ(first.Elapsed(), 0.0f);
  EXPECT_TRUE(TweenHandle().IsNull());
  TweenHandle().Kill(true);  // a null handle is harmless
}

// A handle may outlive its engine. Slot numbers start again in another engine, so a slot number
// alone cannot tell whose tween a handle means.
TEST_F(TweenTest, HandlesOfAnotherEngineAreIgnored) {
  float a = 0.0f;
  TweenHandle old;
  {
    Engine other;  // current while it lives
    old = tween::To(*other.world().CreateObject("Box"), &a, 1.0f, 1.0f);
    ASSERT_TRUE(old.IsActive());
  }
  ASSERT_EQ(TweenManager::Current(), &tweens) << "the fixture's engine is current again";
  old.Kill(true);  // its engine is gone: nothing happens
  SceneObject& obj = Make("Box");
  float b = 0.0f;
  TweenHandle fresh = tween::To(obj, &b, 1.0f, 1.0f);  // same slot number as `old`
  old.Kill(true);
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(old.IsActive());
  EXPECT_EQ(b, 0.0f) << "completing the stale handle must not complete the new tween";
  EXPECT_EQ(a, 0.0f);
}

// ---- Control ---------------------------------------------------------------------

TEST_F(TweenTest, KillStopsWhereItIsUnlessAskedToComplete) {
  struct Case {
    bool complete;
    float expected;
    int completions;
  };
  // Stopped half-way, the bar stays at 0.5 with 30 updates and no completion. Asked to complete,
  // it jumps to 1 and runs OnUpdate once more before it is gone, hence 31 updates.
  for (const Case& c : {Case{false, 0.5f, 0}, Case{true, 1.0f, 1}}) {
    SceneObject& obj = Make("Bar");
    float fill = 0.0f;
    int completions = 0;
    int updates = 0;
    TweenHandle h = tween::To(obj, &fill, 1.0f, 1.0f)
                        .SetEase(Ease::Linear)
                        .OnUpdate([&] { ++updates; })
                        .OnComplete([&] { ++completions; });
    Frames(30);
    tween::Kill(h, c.complete);
    EXPECT_FALSE(h.IsActive());
    Frames(60);
    EXPECT_NEAR(fill, c.expected, 1e-4f) << c.complete;
    EXPECT_EQ(completions, c.completions) << c.complete;
    EXPECT_EQ(updates, 30 + c.completions) << c.complete;
  }
}

// Complete skips what is left of the two-second delay but not the start itself. The start position
// is read then, so the relative end is (3, 0, 0) + (1, 1, 1), and OnStart runs before OnComplete.
TEST_F(TweenTest, CompletingADelayedTweenStartsItAndLandsOnTheEnd) {
  SceneObject& obj = Make("Box");
  obj.transform().SetPosition(Vec3(3, 0, 0));
  std::vector<std::string> calls;
  TweenHandle h = tween::Move(obj.transform(), Vec3(1), 1.0f)
                      .SetRelative()
                      .SetDelay(2.0f)
                      .OnStart([&] { calls.push_back("start"); })
                      .OnComplete([&] { calls.push_back("complete"); });
  Frames(3);
  tween::Complete(h);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));
  EXPECT_EQ(obj.transform().position(), Vec3(4, 1, 1));
}

TEST_F(TweenTest, KillTweensOfEndsOnlyThatObjectsTweens) {
  SceneObject& bag = Make("Bag");
  SceneObject& other = Make("Other");
  int bagCompletions = 0;
  tween::Scale(bag.transform(), 1.2f, 1.0f).SetLoops(-1, LoopType::Yoyo);
  tween::LocalRotate(bag.transform(), Vec3(-90, 0, 0), 0.3f).OnComplete([&] { ++bagCompletions; });
  TweenHandle keep = tween::Move(other.transform(), Vec3(1), 1.0f);
  Frames(5);
  // The result is the number of tweens ended, the endless one included. They are not asked to
  // complete, so bagCompletions stays 0.
  EXPECT_EQ(tween::KillTweensOf(bag.transform()), 2);
  EXPECT_TRUE(keep.IsActive());
  Frames(60);
  EXPECT_EQ(bagCompletions, 0);
  EXPECT_EQ(other.transform().position(), Vec3(1));

  tween::Move(bag.transform(), Vec3(7), 1.0f).OnComplete([&] { ++bagCompletions; });
  Frames(1);
  // The object and its transform name the same target. Only the new move is counted, since the two
  // tweens killed earlier are gone.
  EXPECT_EQ(tween::KillTweensOf(bag, /*complete=*/true), 1);
  EXPECT_EQ(bagCompletions, 1);
  EXPECT_EQ(bag.transform().position(), Vec3(7));
}

TEST_F(TweenTest, KillByIdMatchesIntAndStringIdsSeparately) {
  SceneObject& obj = Make("Text");
  float a = 0, b = 0, c = 0;
  tween::To(obj, &a, 1.0f, 1.0f).SetId(7);
  tween::To(obj, &b, 1.0f, 1.0f).SetId("count");
  tween::To(obj, &c, 1.0f, 1.0f).SetId(8);
  Frames(1);
  EXPECT_EQ(tween::KillById(7, /*complete=*/true), 1);
  EXPECT_EQ(tween::KillById("count"), 1);
  EXPECT_EQ(tween::KillById("7"), 0);
  EXPECT_EQ(tween::KillById(9), 0);
  Frames(10);
  EXPECT_EQ(a, 1.0f);
  // Killed after one frame, b keeps 1 - (59/60)², about 0.033, while c has run for 11 frames and
  // is near 0.33.
  EXPECT_LT(b, 0.1f);
  EXPECT_GT(c, b);
}

TEST_F(TweenTest, PausedTweensHoldTheirPlaceAndResume) {
  SceneObject& obj = Make("Box");
  float v = 0.0f;
  TweenHandle h = tween::To(obj, &v, 1.0f, 1.0f).SetEase(Ease::Linear);
  Frames(30);
  h.Pause();
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(h.IsPlaying());
  // Much longer than the 30 frames the tween still needs. Paused time does not count, so after
  // Play it takes exactly those 30 to finish.
  Frames(100);
  EXPECT_NEAR(v, 0.5f, 1e-4f);
  tween::Play(h);
  EXPECT_TRUE(tween::IsPlaying(h));
  Frames(30);
  EXPECT_EQ(v, 1.0f);
  EXPECT_FALSE(h.IsActive());
}

// ---- Callbacks that change the set of tweens -----------------------------------------

TEST_F(TweenTest, CallbacksMayKillAndMakeTweensDuringTheUpdate) {
  // Tweens update in the order they were made, so the first one's OnUpdate reaches the victim
  // before the victim's own first step. The handles are declared up front because the callbacks
  // capture them by reference before they are assigned.
  SceneObject& obj = Make("Box");
  float later = 0.0f;
  float made = 0.0f;
  float self = 0.0f;
  TweenHandle victim;
  TweenHandle selfKilling;
  TweenHandle spawned;
  int selfUpdates = 0;

  tween::Value(&obj, 0, 1, 0.5f, [](float) {})
      .OnUpdate([&] {
        victim.Kill();  // later in this very update: must not move again
      })
      .OnComplete([&] { spawned = tween::To(obj, &made, 1.0f, 1.0f).SetEase(Ease::Linear); });
  victim = tween::To(obj, &later, 1.0f, 0.5f);
  selfKilling = tween::To(obj, &self, 1.0f, 1.0f).OnUpdate([&] {
    if (++selfUpdates == 3) selfKilling.Kill();
  });

  Frames(1);
  EXPECT_EQ(later, 0.0f);
  EXPECT_FALSE(victim.IsActive());
  Frames(29);  // the first tween completes and makes another
  EXPECT_EQ(selfUpdates, 3);
  EXPECT_FALSE(selfKilling.IsActive());
  EXPECT_TRUE(spawned.IsActive());
  // Had the new tween been stepped in the update that made it, made would already be 1/60 and the
  // end would come a frame early.
  EXPECT_EQ(made, 0.0f);  // it first plays in the next update
  Frames(1);
  EXPECT_NEAR(made, 1 / 60.0f, 1e-5f);
  Frames(59);
  EXPECT_EQ(made, 1.0f);
}

TEST_F(TweenTest, ACallbackMayReplaceItselfOrEndEverything) {
  SceneObject& obj = Make("Box");
  std::vector<std::string> calls;
  TweenHandle h;
  // The callback swaps itself out while it is running. The new one is first heard in the next
  // update, so three frames log first, second, second.
  h = tween::Value(&obj, 0, 1, 1.0f, [](float) {}).OnUpdate([&] {
    calls.push_back("first");
    h.OnUpdate([&] { calls.push_back("second"); });
  });
  Frames(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));

  float a = 0.0f;
  float b = 0.0f;
  // KillAll runs inside the first step of a, before b has had its turn, so b must stay at 0. The
  // Value tween from above is still running at that point and has to end as well.
  tween::To(obj, &a, 1.0f, 1.0f).OnUpdate([&] { tweens.KillAll(); });
  tween::To(obj, &b, 1.0f, 1.0f);
  Frames(2);
  EXPECT_EQ(tweens.activeCount(), 0u);
  EXPECT_EQ(b, 0.0f);
}

// The move ends after 12 frames, and its callback completes the object's other tweens on the spot,
// so the five-second scale lands on 3. The finishing move must no longer count as live, or its
// callback would be entered again and push the count past 2.
TEST_F(TweenTest, KillingTweensOfAnObjectFromItsOwnCompletionIsSafe) {
  SceneObject& obj = Make("Money");
  int completions = 0;
  tween::Move(obj.transform(), Vec3(1), 0.2f).SetEase(Ease::Linear).OnComplete([&] {
    ++completions;
    tween::KillTweensOf(obj, /*complete=*/true);
  });
  tween::Scale(obj.transform(), 3.0f, 5.0f).OnComplete([&] { ++completions; });
  Frames(12);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(obj.transform().localScale(), Vec3(3));
  EXPECT_EQ(tweens.activeCount(), 0u);
}

}  // namespace
}  // namespace gf
