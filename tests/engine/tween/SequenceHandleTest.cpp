/*
 * Plays tween sequences on the shared fixture and checks values, callbacks and handles at chosen
 * frames. Frames(n) advances n steps of 1/60 s, so 30 frames are half a second. The tests cover
 * the timeline first, then looping, killing and completing, targets or owners that die, and the
 * limits on what may join a sequence. Checks near a boundary are often placed a frame to either
 * side of it.
 */
#include "engine/tween/SequenceHandle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenFixture.h"

namespace gf {
namespace {

using TweenSequenceTest = TweenFixture;
using Calls = std::vector<std::string>;

TEST_F(TweenSequenceTest, AppendPlaysInTurnJoinAlongsideAndCallbacksAtTheirPlace) {
  SceneObject& obj = Make("Card");
  Transform& t = obj.transform();
  Calls calls;
  // Timeline: move and scale together from 0 to 0.5 s, a gap until 0.75 s, the callback there,
  // then the second move until 1.25 s. Join adds no length because it shares the start of the
  // tween before it.
  SequenceHandle seq =
      tween::Sequence()
          .Append(tween::LocalMove(t, Vec3(1, 0, 0), 0.5f).SetEase(Ease::Linear).OnComplete([&] {
            calls.push_back("first done");
          }))
          .Join(tween::Scale(t, 2.0f, 0.5f).SetEase(Ease::Linear))
          .AppendInterval(0.25f)
          .AppendCallback([&] { calls.push_back("callback"); })
          .Append(tween::LocalMove(t, Vec3(1, 1, 0), 0.5f).SetEase(Ease::Linear).OnStart([&] {
            calls.push_back("second");
          }))
          .OnComplete([&] { calls.push_back("done"); });
  EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);

  Frames(15);
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4f);
  EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4f);
  Frames(15);
  EXPECT_EQ(t.localPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(t.localScale(), Vec3(2));
  EXPECT_EQ(calls, Calls{"first done"});
  // Frame 44 is 0.733 s, just short of the callback at 0.75 s. Two more frames give 0.767 s, past
  // it, so rounding at the boundary itself does not matter.
  Frames(14);
  EXPECT_EQ(calls, Calls{"first done"});
  Frames(2);
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ(calls, (Calls{"first done", "callback", "second"}));
  Frames(14);  // a quarter second into the second move, which started from x = 1
  EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(t.localPosition().y, 0.5f, 1e-4f);
  // Frame 74 is 1.233 s, so the sequence is still active; frame 75 reaches 1.25 s and ends it.
  Frames(14);
  EXPECT_TRUE(seq.IsActive());
  Frames(1);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(t.localPosition(), Vec3(1, 1, 0));
  EXPECT_EQ(calls, (Calls{"first done", "callback", "second", "done"}));
}

TEST_F(TweenSequenceTest, InsertPlacesATweenAtAnAbsoluteTime) {
  SceneObject& obj = Make("Box");
  float a = 0.0f;
  float b = 0.0f;
  SequenceHandle seq = tween::Sequence()
                           .Append(tween::To(obj, &a, 1.0f, 1.0f).SetEase(Ease::Linear))
                           .Insert(0.5f, tween::To(obj, &b, 1.0f, 0.25f).SetEase(Ease::Linear));
  // The inserted tween runs from 0.5 to 0.75 s, inside the first one, so the length stays at 1 s.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  // Frame 29 is 0.483 s, before the insert starts; frame 45 is 0.75 s, where `b` has finished and
  // `a` is three quarters through.
  Frames(29);
  EXPECT_EQ(b, 0.0f);
  Frames(16);
  EXPECT_EQ(b, 1.0f);
  EXPECT_NEAR(a, 0.75f, 1e-4f);
}

TEST_F(TweenSequenceTest, LoopingSequencesRewindOrPlayBackward) {
  struct Sample {
    int frame;
    Vec3 position;
  };
  struct Case {
    LoopType type;
    std::vector<Sample> samples;
    Vec3 final;
  };
  // One pass takes 60 frames. Restart jumps back to the origin at frame 60 and repeats. Yoyo runs
  // the second pass backward: frame 75 is 0.25 s into the return, the same place as 0.75 s
  // forward, {1, 0.5, 0}, and the end is the origin.
  const Case cases[] = {
      {LoopType::Restart,
       {{15, {0.5f, 0, 0}}, {45, {1, 0.5f, 0}}, {60, {0, 0, 0}}, {75, {0.5f, 0, 0}}},
       {1, 1, 0}},
      {LoopType::Yoyo,
       {{15, {0.5f, 0, 0}}, {45, {1, 0.5f, 0}}, {75, {1, 0.5f, 0}}, {105, {0.5f, 0, 0}}},
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SceneObject& obj = Make("Door");
    Transform& t = obj.transform();
    int callbacks = 0;
    int completions = 0;
    SequenceHandle seq = tween::Sequence()
                             .Append(tween::LocalMove(t, Vec3(1, 0, 0), 0.5f).SetEase(Ease::Linear))
                             .Append(tween::LocalMove(t, Vec3(1, 1, 0), 0.5f).SetEase(Ease::Linear))
                             .AppendCallback([&] { ++callbacks; })
                             .SetLoops(2, c.type)
                             .OnComplete([&] { ++completions; });
    int frame = 0;
    for (const Sample& s : c.samples) {
      // Sample frames count from the start of the sequence, so only the difference to the last one
      // is played. The call after the loop fills up to 120 frames, the full two passes.
      Frames(s.frame - frame);
      frame = s.frame;
      const Vec3 p = t.localPosition();
      EXPECT_NEAR(p.x, s.position.x, 1e-4f) << static_cast<int>(c.type) << " frame " << s.frame;
      EXPECT_NEAR(p.y, s.position.y, 1e-4f) << static_cast<int>(c.type) << " frame " << s.frame;
    }
    Frames(120 - frame);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(completions, 1);
    // Callbacks fire playing forward only.
    EXPECT_EQ(callbacks, c.type == LoopType::Restart ? 2 : 1);
    EXPECT_EQ(t.localPosition(), c.final) << static_cast<int>(c.type);
  }
}

TEST_F(TweenSequenceTest, KillingASequenceStopsItsTweensWhileCompletingPlaysItOut) {
  SceneObject& obj = Make("Card");
  Transform& t = obj.transform();
  // The handle is kept so the test can see that killing the sequence also ends the tween inside
  // it.
  TweenHandle child = tween::LocalMove(t, Vec3(4, 0, 0), 1.0f);
  SequenceHandle killed = tween::Sequence().Append(child).AppendCallback([] { FAIL(); });
  Frames(10);
  const Vec3 where = t.localPosition();
  tween::Kill(killed);
  EXPECT_FALSE(child.IsActive());
  Frames(60);
  EXPECT_EQ(t.localPosition(), where);

  Calls calls;
  SequenceHandle completed = tween::Sequence()
                                 .Append(tween::LocalMove(t, Vec3(0, 3, 0), 1.0f).OnComplete([&] {
                                   calls.push_back("move");
                                 }))
                                 .AppendCallback([&] { calls.push_back("callback"); })
                                 .Append(tween::Scale(t, 0.0f, 0.5f))
                                 .SetLoops(-1)
                                 .OnComplete([&] { calls.push_back("done"); });
  Frames(10);
  // The sequence loops endlessly, yet Complete plays what is left of one pass and stops: each
  // callback is recorded once, in timeline order, followed by "done".
  completed.Complete();
  EXPECT_FALSE(completed.IsActive());
  EXPECT_EQ(t.localPosition(), Vec3(0, 3, 0));
  EXPECT_EQ(t.localScale(), Vec3(0));
  EXPECT_EQ(calls, (Calls{"move", "callback", "done"}));
}

TEST_F(TweenSequenceTest, ATweenWhoseTargetDiesIsSkippedAndTheSequenceGoesOn) {
  SceneObject& face = Make("Face");
  SceneObject& back = Make("Back");
  int callbacks = 0;
  int completions = 0;
  tween::Sequence()
      .Append(tween::LocalRotate(face.transform(), Vec3(0, 90, 0), 0.3f))
      .Append(tween::LocalRotate(back.transform(), Vec3(0, 90, 0), 0.3f))
      .AppendCallback([&] { ++callbacks; })
      .OnComplete([&] { ++completions; });
  Frames(5);
  world.Destroy(&face);
  world.EndFrame();
  // With the 5 frames before, this makes 36, the full 0.6 s of both turns. The callback and
  // completion must still come although the first target is gone.
  Frames(31);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(back.transform().forward().x, 1.0f, 1e-5f);
}

TEST_F(TweenSequenceTest, ASequenceDiesSilentlyWithItsOwner) {
  SceneObject& owner = Make("Popup");
  SceneObject& icon = Make("Icon");
  int completions = 0;
  TweenHandle child = tween::Scale(icon.transform(), 2.0f, 1.0f);
  // The owner is a different object from the tween's target. The icon lives on, so its scale
  // stopping can only come from the owner's death, and OnComplete is not called.
  SequenceHandle seq = tween::Sequence(&owner).Append(child).OnComplete([&] { ++completions; });
  Frames(10);
  world.Destroy(&owner);
  world.EndFrame();
  EXPECT_FALSE(seq.IsActive());
  const Vec3 scale = icon.transform().localScale();
  Frames(60);
  EXPECT_FALSE(child.IsActive());
  EXPECT_EQ(icon.transform().localScale(), scale);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenSequenceTest, OnlyFreshTweensJoinAndOnlyUnstartedSequencesGrow) {
  SceneObject& obj = Make("Box");
  float running = 0.0f;
  float late = 0.0f;
  TweenHandle started = tween::To(obj, &running, 1.0f, 1.0f).SetEase(Ease::Linear);
  // One frame is enough to start the tween, after which it no longer counts as fresh and cannot be
  // appended.
  Frames(1);
  ScopedLogCapture log;
  SequenceHandle seq = tween::Sequence().Append(started).AppendInterval(1.0f);
  EXPECT_TRUE(log.Contains("fresh tween"));
  // The refused tween has now had 30 frames, half of its second, so the failed Append did not
  // disturb it.
  Frames(29);
  EXPECT_NEAR(running, 0.5f, 1e-4f);  // still playing on its own

  // By now the sequence itself has been playing, so it refuses the tween and its length stays at
  // the 1 s interval.
  seq.Append(tween::To(obj, &late, 1.0f, 0.1f));
  EXPECT_TRUE(log.Contains("cannot change"));
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
}

TEST_F(TweenSequenceTest, KillTweensOfReachesIntoSequences) {
  SceneObject& a = Make("A");
  SceneObject& b = Make("B");
  float fa = 0.0f;
  float fb = 0.0f;
  SequenceHandle seq = tween::Sequence()
                           .Append(tween::To(a, &fa, 1.0f, 0.5f).SetEase(Ease::Linear))
                           .Join(tween::To(b, &fb, 1.0f, 0.5f).SetEase(Ease::Linear));
  Frames(15);
  // Returns the number of tweens killed. Only the one on `a` goes, leaving `fa` at its halfway
  // value while the joined tween finishes and lets the sequence end.
  EXPECT_EQ(tween::KillTweensOf(a), 1);
  Frames(15);
  EXPECT_NEAR(fa, 0.5f, 1e-4f);
  EXPECT_EQ(fb, 1.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, EndlessTweensInsideASequencePlayOnce) {
  SceneObject& obj = Make("Box");
  float v = 0.0f;
  ScopedLogCapture log;
  // An endless tween would leave the sequence without an end, so it is cut to a single pass with a
  // log message. After 0.5 s the value rests at 1 and does not swing back.
  SequenceHandle seq =
      tween::Sequence().Append(tween::To(obj, &v, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo));
  Frames(30);
  EXPECT_TRUE(log.Contains("plays once"));
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenSequenceTest, DelayedCallbackOnlySequenceFiresOnTime) {
  int fired = 0;
  int started = 0;
  // The returned handle is dropped at once; the sequence plays on without it. The delay of 0.5 s
  // plus the interval of 1 s puts the callback at frame 90, so frame 89 must still show 0.
  tween::Sequence()
      .SetDelay(0.5f)
      .OnStart([&] { ++started; })
      .AppendInterval(1.0f)
      .AppendCallback([&] { ++fired; });
  Frames(30);
  EXPECT_EQ(started, 1);
  Frames(59);
  EXPECT_EQ(fired, 0);
  Frames(1);
  EXPECT_EQ(fired, 1);
  Frames(10);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenSequenceTest, CallbacksMayKillTheirOwnSequenceMidway) {
  SceneObject& obj = Make("Box");
  float a = 0.0f;
  float b = 0.0f;
  // Declared before the chain because the lambda captures it by reference. The assignment is done
  // by the time the callback runs in Frames, so Kill reaches the right sequence.
  SequenceHandle seq;
  int completions = 0;
  seq = tween::Sequence()
            .Append(tween::To(obj, &a, 1.0f, 0.5f).OnComplete([&] { seq.Kill(); }))
            .Append(tween::To(obj, &b, 1.0f, 0.5f))
            .AppendCallback([] { FAIL() << "ran after its sequence was killed"; })
            .OnComplete([&] { ++completions; });
  Frames(90);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenSequenceTest, AFrameLongerThanManyLoopsKeepsTheSequenceInStep) {
  SceneObject& obj = Make("Box");
  float v = 0.0f;
  int callbacks = 0;
  tween::Sequence()
      .Append(tween::To(obj, &v, 1.0f, 0.1f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++callbacks; })
      .SetLoops(-1);
  // A single update of 0.35 s crosses the loop ends at 0.1, 0.2 and 0.3 s. The callback must fire
  // once for each, and the remaining 0.05 s of a 0.1 s tween gives 0.5.
  tweens.Update(0.35f, 0.35f);  // three loops done, half-way through the fourth
  EXPECT_EQ(callbacks, 3);
  EXPECT_NEAR(v, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace gf
