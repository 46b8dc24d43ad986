/*
 * Exercises Animator as a state machine and as a source of poses, mostly with the controllers the
 * game ships and in places with small ones built in code. A test sets parameters, lets time pass
 * through the simulation or a direct Step, and then reads the state, its time or the pose.
 * Parameters act on the next step, whereas Play switches state at once. Further tests cover
 * controller validation, the errors for scenes with a wrong or absent controller, and bad names. A
 * controller built by hand is passed through Link before it is used or validated.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// Angle in degrees of a rotation about one axis only.
float PitchOf(const Quat& q) {
  // A turn by angle t about x has x = sin(t/2) and w = cos(t/2), so atan2 gives half the angle. At
  // 90 degrees both are about 0.707, atan2 gives 45 and doubling restores 90.
  return 2.0f * std::atan2(q.x, q.w) * kRadToDeg;
}
// The same for a turn about y alone, which is how a door leaf moves; with any other axis mixed in
// the result is not the yaw.
float YawOf(const Quat& q) {
  return 2.0f * std::atan2(q.y, q.w) * kRadToDeg;
}

// The check does not stop the test, and null is still returned, so a caller that dereferences the
// result has to assert on it first.
const AnimatorController* Shipped(const char* path) {
  const auto* controller = SimFixture::Content().Find<AnimatorController>(path);
  EXPECT_NE(controller, nullptr) << path;
  return controller;
}

class AnimatorTest : public ::testing::Test {
 protected:
  // Adds a new object on each call, so a loop gets an animator in its controller's default state
  // for each case. Those of earlier cases stay in the world and go on being stepped.
  Animator& Make(const char* controllerPath, const char* name = "Model") {
    Animator& a = sim.Create(name)->AddComponent<Animator>();
    a.SetController(Shipped(controllerPath));
    return a;
  }

  // GoogleTest builds a new fixture for each test, so no object or parameter carries over from one
  // test to another.
  SimFixture sim;
};

// ---- Triggers ---------------------------------------------------------------

TEST_F(AnimatorTest, ToolTriggerFiresItsTransitionOnceAndIsConsumed) {
  Animator& a = Make("data/anim_character");
  ASSERT_EQ(a.currentState(), "Idle");
  a.SetTrigger("gieohat");
  EXPECT_TRUE(a.IsTriggerSet("gieohat"));
  sim.Frame();
  EXPECT_EQ(a.currentState(), "Plant");
  EXPECT_FALSE(a.IsTriggerSet("gieohat"));

  // Consumed: leaving the state by hand does not bring the trigger back.
  a.Play("Idle");
  // A full second of frames in which a trigger still set would have led to Plant again.
  sim.Advance(1);
  EXPECT_EQ(a.currentState(), "Idle");
}

// Sends each trigger to an animator that is busy with something else and expects the matching
// state one frame later.
TEST_F(AnimatorTest, EachFarmStatusTriggerLeadsToItsState) {
  struct Case {
    const char* trigger;
    const char* state;
  };
  const Case cases[] = {{"gieohat", "Plant"},
                        {"thuhoach", "Harvest"},
                        {"tuoinuoc", "Water"},
                        {"free", "Idle"},
                        {"none", "Idle"}};
  for (const Case& c : cases) {
    Animator& a = Make("data/anim_character");
    // The start must differ from the expected state, or a trigger that did nothing would pass.
    // "free" starts in Water and has to reach Idle; only "tuoinuoc", which leads to Water, starts
    // in Plant.
    a.Play(std::string(c.state) == "Water" ? "Plant" : "Water");
    a.SetTrigger(c.trigger);
    sim.Frame();
    EXPECT_EQ(a.currentState(), c.state) << c.trigger;
  }
}

TEST_F(AnimatorTest, FreeWhileMovingGoesStraightBackToWalking) {
  Animator& a = Make("data/anim_character");
  a.SetTrigger("thuhoach");
  // With velocity 1 the way from Idle to Walk is open as well, so the assertion below also shows
  // that the trigger wins over walking.
  a.SetFloat("velocity", 1);
  sim.Frame();
  ASSERT_EQ(a.currentState(), "Harvest");
  a.SetTrigger("free");
  // A single frame has to be enough: with velocity still 1, the character must not be seen
  // standing in Idle first.
  sim.Frame();
  EXPECT_EQ(a.currentState(), "Walk");
}

// A trigger no transition of the current state tests waits, as in the editor
// the game was made with, until one does, or until it is reset.
TEST(AnimatorTriggerTest, AnUnusedTriggerWaitsForAStateThatConsumesIt) {
  SimFixture sim;
  AnimatorController c;
  // Home has no transition out and only Away tests "back", so the trigger has nothing to consume
  // it at the start.
  c.parameters = {{"back", Type::Trigger, 0}};
  c.states.resize(2);
  c.states[0].name = "Home";
  c.states[1].name = "Away";
  c.transitions.resize(1);
  c.transitions[0].from = "Away";
  c.transitions[0].to = "Home";
  c.transitions[0].conditions = {{"back", Mode::If, 0}};
  // Comes after the states, parameters and transitions are filled in, and before the animator gets
  // the controller.
  c.Link();

  Animator& a = sim.Create("Model")->AddComponent<Animator>();
  a.SetController(&c);
  a.SetTrigger("back");
  sim.Advance(0.5);
  EXPECT_EQ(a.currentState(), "Home");
  EXPECT_TRUE(a.IsTriggerSet("back"));

  // The trigger set half a second ago is still waiting, so Away is left on the first frame.
  a.Play("Away");
  sim.Frame();
  EXPECT_EQ(a.currentState(), "Home");
  EXPECT_FALSE(a.IsTriggerSet("back"));

  a.Play("Away");
  a.SetTrigger("back");
  // Reset before a frame has run, so the transition never sees the trigger and Away stays.
  a.ResetTrigger("back");
  sim.Frame();
  EXPECT_EQ(a.currentState(), "Away");
}

TEST_F(AnimatorTest, CustomerTriggersSwitchBetweenWalkingAndStanding) {
  Animator& a = Make("data/anim_customer");
  a.SetTrigger("move");
  sim.Frame();
  EXPECT_EQ(a.currentState(), "Walk");
  a.SetTrigger("idle");
  sim.Frame();
  EXPECT_EQ(a.currentState(), "Idle");
}

// ---- Play -------------------------------------------------------------------

TEST_F(AnimatorTest, PlayRestartsAStateFromItsStart) {
  Animator& a = Make("data/anim_animal");
  a.Play("Eat");
  // Near the deepest point of the nod, which lies at 0.3 s, so the head is clearly bent before the
  // restart.
  sim.Advance(0.25);
  EXPECT_NEAR(a.stateTime(), 0.25f, 1e-3f);
  EXPECT_GT(PitchOf(a.pose()[PosePart::Head].rotation), 20.0f);

  // Playing the state that is already current must start it over, not be ignored.
  a.Play("Eat");
  EXPECT_EQ(a.currentState(), "Eat");
  EXPECT_EQ(a.stateTime(), 0.0f);
  // Read with no step in between: the pose has to follow the restart at once, not on the next
  // frame.
  EXPECT_NEAR(PitchOf(a.pose()[PosePart::Head].rotation), 0.0f, 1e-3f);
  sim.Frame();
  // One simulated frame is 1/60 s, counted from the restart.
  EXPECT_NEAR(a.stateTime(), 1.0f / 60.0f, 1e-4f);
}

TEST_F(AnimatorTest, AnimalStatesArePlayedByName) {
  Animator& a = Make("data/anim_animal");
  for (const char* state : {"Run", "Idle", "Eat"}) {
    a.Play(state);
    EXPECT_EQ(a.currentState(), state);
  }
}

TEST_F(AnimatorTest, EatNodDipsTheHeadAndComesBackEachCycle) {
  Animator& a = Make("data/anim_animal");
  a.Play("Eat");
  // Step is called directly here to hit exact times, which whole frames would only approximate.
  a.Step(0.3f);  // half of the 0.6 s nod
  EXPECT_NEAR(PitchOf(a.pose()[PosePart::Head].rotation), 35.0f, 0.5f);
  EXPECT_LT(a.pose()[PosePart::Head].position.y, -0.05f);
  // Reaches 0.6 s, the end of the cycle, where the head is level again.
  a.Step(0.3f);
  EXPECT_NEAR(PitchOf(a.pose()[PosePart::Head].rotation), 0.0f, 0.5f);
}

// ---- Float-driven locomotion -----------------------------------------------

TEST_F(AnimatorTest, VelocityAboveTheThresholdWalksAndBelowItStands) {
  struct Case {
    float velocity;
    const char* state;
  };
  // Walking needs more than 0.1, so exactly 0.1 still stands. The 1.05 case makes sure a velocity
  // slightly above 1 is accepted too.
  const Case cases[] = {{0.0f, "Idle"}, {0.05f, "Idle"}, {0.1f, "Idle"},
                        {0.2f, "Walk"}, {1.0f, "Walk"},  {1.05f, "Walk"}};
  for (const Case& c : cases) {
    Animator& a = Make("data/anim_character");
    a.SetFloat("velocity", c.velocity);
    sim.Frame();
    EXPECT_EQ(a.currentState(), c.state) << c.velocity;
  }
}

TEST_F(AnimatorTest, WalkingBobsAndStoppingSettlesToIdle) {
  Animator& a = Make("data/anim_character");
  a.SetFloat("velocity", 1);
  float highest = 0;
  for (int i = 0; i < 60; ++i) {
    sim.Frame();
    // The bob goes up and down, so the highest value over one second is kept; any single frame
    // might fall on a low point.
    highest = std::max(highest, a.pose()[PosePart::Root].position.y);
  }
  EXPECT_EQ(a.currentState(), "Walk");
  EXPECT_GT(highest, 0.05f);

  a.SetFloat("velocity", 0);
  sim.Advance(0.5);  // past the 0.2 s fade
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_FALSE(a.isInTransition());
  // With the fade over nothing of the walk may remain, neither the bob here nor the leg swing
  // below.
  EXPECT_NEAR(a.pose()[PosePart::Root].position.y, 0.0f, 1e-6f);
  EXPECT_NEAR(PitchOf(a.pose()[PosePart::LegL].rotation), 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, WalkCycleRepeatsAndItsSwingFollowsTheStride) {
  Animator& a = Make("data/anim_character");
  a.SetFloat("velocity", 1);
  // A step of no length takes the transition into Walk without using up time, so the next one
  // counts fully towards the fade.
  a.Step(0);
  a.Step(0.3f);  // past the fade into Walk
  ASSERT_FALSE(a.isInTransition());

  // The walk runs 1.6 cycles a second, so one cycle lasts 0.625 s.
  const float cycle = 1.0f / 1.6f;
  for (int i = 0; i < 8; ++i) {
    // Each pass starts 0.037 s further into the cycle, so the eight comparisons cover eight
    // different phases instead of one repeated.
    a.Step(0.037f);
    // Kept as a copy, because the next Step changes what pose() gives.
    const Pose before = a.pose();
    a.Step(cycle);
    const Pose after = a.pose();
    EXPECT_NEAR(before[PosePart::Root].position.y, after[PosePart::Root].position.y, 1e-3f);
    EXPECT_NEAR(PitchOf(before[PosePart::LegL].rotation), PitchOf(after[PosePart::LegL].rotation),
                0.05f);
    // Legs swing against each other, arms against the legs.
    EXPECT_NEAR(PitchOf(after[PosePart::LegL].rotation), -PitchOf(after[PosePart::LegR].rotation),
                1e-3f);
    // A product at or below zero means the left arm and left leg point opposite ways, or one of
    // them is just passing through the middle.
    EXPECT_LE(PitchOf(after[PosePart::LegL].rotation) * PitchOf(after[PosePart::ArmL].rotation),
              0.0f);
  }

  // Takes 40 samples over one cycle, 1/64 s apart, and keeps the largest angle to either side.
  auto widestSwing = [&] {
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
      a.Step(cycle / 40);
      widest = std::max(widest, std::fabs(PitchOf(a.pose()[PosePart::LegL].rotation)));
    }
    return widest;
  };
  const float full = widestSwing();
  // Still above the 0.1 threshold, so the animator stays in Walk and only the swing shrinks: about
  // 30 degrees at velocity 1, about 15 at 0.5.
  a.SetFloat("velocity", 0.5f);
  const float half = widestSwing();
  EXPECT_NEAR(full, 30.0f, 1.0f);
  EXPECT_NEAR(half, 15.0f, 1.0f);
}

TEST_F(AnimatorTest, IdleBreathesOverItsCycle) {
  Animator& a = Make("data/anim_character");
  // Started on the far sides of the normal scale of 1, so the first frame sets both. The 180
  // frames make 3 s, and the body has to go both above and below its normal height.
  float low = 2, high = 0;
  for (int i = 0; i < 180; ++i) {
    sim.Frame();
    low = std::min(low, a.pose()[PosePart::Body].scale.y);
    high = std::max(high, a.pose()[PosePart::Body].scale.y);
  }
  EXPECT_GT(high, 1.02f);
  EXPECT_LT(low, 0.98f);
}

TEST_F(AnimatorTest, WorkMotionsMoveTheArmsWhileStanding) {
  for (const char* trigger : {"gieohat", "thuhoach", "tuoinuoc"}) {
    Animator& a = Make("data/anim_character");
    a.SetTrigger(trigger);
    // Leaves the first moments after Idle out of the measurement, where the arm is still on its
    // way to the working pose.
    sim.Advance(0.2);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 90; ++i) {
      sim.Frame();
      const float armR = PitchOf(a.pose()[PosePart::ArmR].rotation);
      low = std::min(low, armR);
      high = std::max(high, armR);
    }
    // A negative pitch is forward. This and the next check are both needed: an arm held still at
    // -40 would pass this one, and one swinging about zero could pass the other.
    EXPECT_LT(low, -30.0f) << trigger << ": the arm works in front of the body";
    EXPECT_GT(high - low, 10.0f) << trigger << ": the arm moves";
    EXPECT_NEAR(PitchOf(a.pose()[PosePart::LegL].rotation), 0.0f, 1e-3f) << trigger << ": standing";
  }
}

// ---- Machines and doors ---------------------------------------------------

TEST_F(AnimatorTest, MachineShakesOnlyWhileProducing) {
  Animator& a = Make("data/anim_machine");
  EXPECT_EQ(a.currentState(), "None");
  a.Play("Produce");
  float shake = 0;
  for (int i = 0; i < 60; ++i) {
    sim.Frame();
    // The shake goes to both sides, so its size is measured and not its sign.
    shake = std::max(shake, std::fabs(a.pose()[PosePart::Root].position.x));
  }
  EXPECT_GT(shake, 0.015f);
  a.Play("None");
  sim.Frame();
  // An exact zero after one frame: the shake must stop at once, with no fade carrying a rest of it
  // on.
  EXPECT_EQ(a.pose()[PosePart::Root].position, Vec3(0));
}

TEST_F(AnimatorTest, DoorSwingsOpenOnTheBoolAndBackWithoutJumping) {
  Animator& a = Make("data/anim_door");
  a.SetBool("open", true);
  float last = 0, biggestStep = 0;
  for (int i = 0; i < 12; ++i) {  // 0.2 s: half-way through the swing
    sim.Frame();
    const float yaw = YawOf(a.pose()[PosePart::Hinge].rotation);
    // While opening the leaf may not turn back; the small allowance is for rounding.
    EXPECT_GE(yaw, last - 1e-3f);
    // Kept over both loops, so the frame on which the door reverses is measured as well.
    biggestStep = std::max(biggestStep, std::fabs(yaw - last));
    last = yaw;
  }
  EXPECT_EQ(a.currentState(), "Open");
  // Together with the next line this makes sure the reversal starts in mid-swing; from either end
  // the test would prove little.
  EXPECT_GT(last, 20.0f);
  EXPECT_LT(last, 80.0f);

  // Closing half-way through opening starts from where the leaf is.
  a.SetBool("open", false);
  for (int i = 0; i < 40; ++i) {
    sim.Frame();
    const float yaw = YawOf(a.pose()[PosePart::Hinge].rotation);
    biggestStep = std::max(biggestStep, std::fabs(yaw - last));
    last = yaw;
  }
  EXPECT_EQ(a.currentState(), "Closed");
  EXPECT_NEAR(last, 0.0f, 1e-3f);
  // The leaf was below 80 degrees when it reversed, so a close that began from the fully open 90
  // would show up as a step of more than 10.
  EXPECT_LT(biggestStep, 10.0f);

  a.SetBool("open", true);
  sim.Advance(1);
  // After an interrupted swing the door can still open fully.
  EXPECT_NEAR(YawOf(a.pose()[PosePart::Hinge].rotation), 90.0f, 1e-2f);
}

// ---- Work saved between reads -------------------------------------------------

bool SamePose(const Pose& a, const Pose& b) {
  // Compared without a tolerance: both animators went through the same steps, so even a small
  // drift counts as a difference.
  for (size_t i = 0; i < a.parts.size(); ++i) {
    const PartPose &x = a.parts[i], &y = b.parts[i];
    if (x.position != y.position || x.rotation != y.rotation || x.scale != y.scale) return false;
  }
  return true;
}

// The pose is worked out when read; one read only after many steps, fades
// interrupted and the stride changed after the last step, must match one
// read after every step.
TEST_F(AnimatorTest, APoseReadLateIsThePoseOfTheLastStep) {
  // The two get the same parameters and the same steps and differ only in when pose() is called.
  // No simulation frame is run here, as that would add time to both.
  Animator& watched = Make("data/anim_character", "Watched");
  Animator& unread = Make("data/anim_character", "Unread");
  struct Beat {
    const char* trigger;  // null: none
    float velocity;
    float dt;
  };
  // The beats take the animator into Walk, change its stride, go through Plant and Harvest, leave
  // for Idle with "free" at velocity 0, and turn back to Walk before that fade is over.
  const Beat beats[] = {{nullptr, 1.0f, 0.05f},    {nullptr, 0.6f, 0.05f}, {"gieohat", 0.6f, 0.05f},
                        {"thuhoach", 0.6f, 0.05f},  // cuts into the fade into Plant
                        {nullptr, 0.3f, 0.3f},     {"free", 0.0f, 0.05f},  {nullptr, 1.0f, 0.1f}};
  for (const Beat& b : beats) {
    for (Animator* a : {&watched, &unread}) {
      if (b.trigger) a->SetTrigger(b.trigger);
      a->SetFloat("velocity", b.velocity);
      a->Step(b.dt);
    }
    (void)watched.pose();
  }
  // Set after the last step: the pose shows the stride that step used.
  unread.SetFloat("velocity", 0.1f);
  // Set on both, so their parameters still agree and the comparison is about the time of reading
  // alone.
  watched.SetFloat("velocity", 0.1f);
  // The last step is 0.1 s into the way back to Walk, so the poses compared are blends of more
  // than one state.
  EXPECT_TRUE(unread.isInTransition());
  EXPECT_TRUE(SamePose(unread.pose(), watched.pose()));
  // Guards against two poses that match only because both are empty.
  EXPECT_GT(unread.pose()[PosePart::Root].position.y, 0.0f) << "a walking pose, not the rest pose";
}

// A transition that did not fire is not tried again until a parameter or
// the state changes; either must bring it back.
TEST_F(AnimatorTest, AQuietAnimatorStillAnswersAParameterOrAStateChange) {
  Animator& a = Make("data/anim_character");
  a.SetFloat("velocity", 1);
  // Two seconds without a change, long enough for the untaken transitions of Walk to have gone
  // quiet before velocity drops.
  sim.Advance(2);
  ASSERT_EQ(a.currentState(), "Walk");

  a.SetFloat("velocity", 0);
  sim.Frame();
  EXPECT_EQ(a.currentState(), "Idle") << "a float crossing its threshold";

  sim.Advance(2);
  a.SetTrigger("thuhoach");
  sim.Frame();
  EXPECT_EQ(a.currentState(), "Harvest") << "a trigger after a long quiet spell";

  // Velocity is 0; Play into Walk must be left for Idle on the next step
  // without any parameter being touched.
  sim.Advance(2);
  a.Play("Walk");
  sim.Frame();
  EXPECT_EQ(a.currentState(), "Idle") << "a state entered by Play";

  // Same for a fresh start with another controller.
  sim.Advance(1);
  // The new controller has its own states and parameters, so nothing remembered about the old
  // one's transitions may hold back the first step.
  a.SetController(Shipped("data/anim_door"));
  a.SetBool("open", true);
  sim.Frame();
  EXPECT_EQ(a.currentState(), "Open");
}

// ---- Bad names and lifecycle ----------------------------------------------

TEST_F(AnimatorTest, UnknownNamesAreIgnoredAndLoggedOncePerName) {
  Animator& a = Make("data/anim_character");
  // Starts after the animator is made, so only messages from the loop are counted.
  ScopedLogCapture log;
  for (int i = 0; i < 100; ++i) {
    a.SetFloat("veloctiy", 1);
    a.SetTrigger("jump");
    a.Play("Fly");
    a.SetBool("velocity", true);  // wrong kind
    sim.Frame();
  }
  // The loop makes 400 bad calls, but each of the four names is reported once, and a bad call in a
  // frame loop cannot flood the log.
  EXPECT_EQ(log.lines(), 4);
  EXPECT_TRUE(log.Contains("veloctiy"));
  EXPECT_TRUE(log.Contains("Fly"));
  EXPECT_TRUE(log.Contains("jump"));
  EXPECT_TRUE(log.Contains("is a Float, not a Bool"));
  EXPECT_EQ(a.currentState(), "Idle");
  // Reading an unknown name gives 0, and the refused SetBool has left the real velocity at 0.
  EXPECT_EQ(a.GetFloat("veloctiy"), 0.0f);
  EXPECT_EQ(a.GetFloat("velocity"), 0.0f);
}

TEST_F(AnimatorTest, NonFiniteFloatsAreIgnored) {
  Animator& a = Make("data/anim_character");
  // A value other than the default 0, so that keeping the old value can be told from resetting it.
  a.SetFloat("velocity", 0.5f);
  ScopedLogCapture log;
  a.SetFloat("velocity", std::nanf(""));
  a.SetFloat("velocity", INFINITY);
  EXPECT_EQ(a.GetFloat("velocity"), 0.5f);
  // The two refused values concern the same parameter and share one message.
  EXPECT_EQ(log.lines(), 1);
}

TEST_F(AnimatorTest, AnAnimatorWithoutControllerRestsAndWarnsOnce) {
  Animator& a = sim.Create("Bare")->AddComponent<Animator>();
  ScopedLogCapture log;
  for (int i = 0; i < 10; ++i) {
    a.SetFloat("velocity", 1);
    a.Play("Walk");
    sim.Frame();
  }
  // Ten rounds leave two lines in all, so the count does not grow with the frames.
  EXPECT_EQ(log.lines(), 2);
  // Without a controller there is no state, which reads as an empty name, and the pose is at rest.
  EXPECT_EQ(a.currentState(), "");
  EXPECT_EQ(a.pose()[PosePart::Root].position, Vec3(0));
}

TEST_F(AnimatorTest, DisablingForgetsTheStateAndStopsTime) {
  Animator& a = Make("data/anim_animal");
  a.Play("Eat");
  sim.Advance(0.2);
  a.SetEnabled(false);
  sim.Advance(1);
  a.SetEnabled(true);
  // Checked before any frame runs: enabling itself puts the animator back at the start of its
  // default state, not at the point in Eat where it stopped.
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_EQ(a.stateTime(), 0.0f);

  a.Play("Run");
  a.gameObject().SetActive(false);
  // Taken while the object is inactive, so this animator is not among those counted. The count has
  // to rise by one as soon as the object is active again.
  const size_t stepped = sim.engine().animation().animatorCount();
  sim.Advance(0.5);
  a.gameObject().SetActive(true);
  EXPECT_EQ(sim.engine().animation().animatorCount(), stepped + 1);
  EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTest, ParametersSetBeforeEnablingSurviveTheEnable) {
  SceneObject* o = sim.Create("Door");
  // Switched off before the component is added, so the controller and the parameter below are set
  // on an animator that has not been enabled yet.
  o->SetActive(false);
  Animator& a = o->AddComponent<Animator>();
  a.SetController(Shipped("data/anim_door"));
  a.SetBool("open", true);
  o->SetActive(true);
  // Enabling starts the state anew but must keep the parameters, so the door opens without "open"
  // being set again.
  sim.Advance(0.1);
  EXPECT_EQ(a.currentState(), "Open");
}

// ---- Data ---------------------------------------------------------------------

TEST(AnimatorControllerTest, ShippedControllersDeclareTheNamesTheGameUses) {
  struct Case {
    const char* path;
    std::vector<std::string> states;
    std::vector<std::pair<std::string, Type>> parameters;
  };
  // Each listed name must exist in the shipped data, and each parameter must have the listed type.
  // Further states or parameters in the data are not reported.
  const Case cases[] = {
      {"data/anim_character",
       {"Idle", "Walk", "Plant", "Harvest", "Water"},
       {{"velocity", Type::Float},
        {"none", Type::Trigger},
        {"free", Type::Trigger},
        {"gieohat", Type::Trigger},
        {"thuhoach", Type::Trigger},
        {"tuoinuoc", Type::Trigger}}},
      {"data/anim_customer", {"Idle", "Walk"}, {{"move", Type::Trigger}, {"idle", Type::Trigger}}},
      {"data/anim_animal", {"Run", "Idle", "Eat"}, {}},
      {"data/anim_machine", {"Produce", "None"}, {}},
      {"data/anim_door", {"Open", "Closed"}, {{"open", Type::Bool}}},
  };
  for (const Case& c : cases) {
    const AnimatorController* controller = Shipped(c.path);
    ASSERT_NE(controller, nullptr);
    for (const std::string& s : c.states)
      EXPECT_GE(controller->FindState(s), 0) << c.path << " " << s;
    for (const auto& [name, type] : c.parameters) {
      const int i = controller->FindParameter(name);
      // Must stop the test for a missing name: a negative index cast to size_t below would become
      // a huge one.
      ASSERT_GE(i, 0) << c.path << " " << name;
      EXPECT_EQ(controller->parameters[static_cast<size_t>(i)].type, type) << c.path << " " << name;
    }
  }
}

// Starts each case from the same valid controller, puts one fault in and expects the first
// reported problem to name exactly that field.
TEST(AnimatorControllerTest, ValidationNamesTheFaultyField) {
  auto base = [] {
    AnimatorController c;
    c.parameters = {
        {"velocity", Type::Float, 0}, {"open", Type::Bool, 0}, {"go", Type::Trigger, 0}};
    c.states.resize(2);
    c.states[0].name = "Idle";
    c.states[1].name = "Walk";
    c.transitions.resize(1);
    c.transitions[0].from = "Idle";
    c.transitions[0].to = "Walk";
    c.transitions[0].conditions = {{"velocity", Mode::Greater, 0.1f}};
    return c;
  };
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*fault)(AnimatorController&);
    const char* field;
  };
  // The first case changes nothing and shows that the base is valid, so a problem in the others
  // comes from their fault. Of two equal names the later one is reported: states[1],
  // parameters[2].
  const Case cases[] = {
      {"valid", [](AnimatorController&) {}, ""},
      {"unknown target", [](AnimatorController& c) { c.transitions[0].to = "Run"; },
       "transitions[0].to"},
      {"unknown source", [](AnimatorController& c) { c.transitions[0].from = "Sit"; },
       "transitions[0].from"},
      {"unknown parameter",
       [](AnimatorController& c) { c.transitions[0].conditions[0].parameter = "speed"; },
       "transitions[0].conditions[0].parameter"},
      {"Greater on a bool",
       [](AnimatorController& c) {
         c.transitions[0].conditions[0] = {"open", Mode::Greater, 0};
       },
       "transitions[0].conditions[0].mode"},
      {"If on a float",
       [](AnimatorController& c) { c.transitions[0].conditions[0].mode = Mode::If; },
       "transitions[0].conditions[0].mode"},
      {"any state without condition",
       [](AnimatorController& c) {
         c.transitions[0].from = AnimatorController::kAnyState;
         // The transition itself stays and only its conditions go, so the empty list is the single
         // fault.
         c.transitions[0].conditions.clear();
       },
       "transitions[0].conditions"},
      {"duplicate state", [](AnimatorController& c) { c.states[1].name = "Idle"; },
       "states[1].name"},
      {"stride from a bool", [](AnimatorController& c) { c.states[1].strideParameter = "open"; },
       "states[1].strideParameter"},
      {"zero length", [](AnimatorController& c) { c.states[0].length = 0; }, "states[0].length"},
      {"missing default", [](AnimatorController& c) { c.defaultState = "Run"; }, "defaultState"},
      {"duplicate parameter", [](AnimatorController& c) { c.parameters[2].name = "open"; },
       "parameters[2].name"},
      {"no states",
       [](AnimatorController& c) {
         c.states.clear();
         // The transitions have to go too; they would name states that no longer exist, and such a
         // problem might be reported ahead of the empty state list.
         c.transitions.clear();
       },
       "states"},
  };
  for (const Case& c : cases) {
    AnimatorController controller = base();
    c.fault(controller);
    // Runs after the fault is put in, so Link also has to cope with names that lead nowhere.
    controller.Link();
    std::vector<FieldProblem> problems;
    controller.Validate(problems);
    if (std::string(c.field).empty()) {
      // The message is only built when the check fails, so problems[0] is not read while the list
      // is empty.
      EXPECT_TRUE(problems.empty()) << c.what << ": " << problems[0].field;
    } else {
      ASSERT_FALSE(problems.empty()) << c.what;
      // Only the first problem is compared; a fault may bring others with it.
      EXPECT_EQ(problems[0].field, c.field) << c.what;
    }
  }
}

// Covers two ways to go wrong: a reference to an asset of another kind, and no reference at all.
// Both have to fail the load with a message that names the field.
TEST(AnimatorControllerTest, ASceneAnimatorNeedsAControllerOfTheRightKind) {
  SimFixture sim;
  const std::string scene = R"({ "objects": [ { "name": "Door", "components": [
      { "type": "Animator", "controller": "@data/language" } ] } ] })";
  std::string error;
  EXPECT_FALSE(SimFixture::Content().LoadSceneText(scene, "bad.json", sim.world(), error));
  // Looks for parts of the message, so its exact wording and the path in front of it may change.
  EXPECT_NE(error.find("controller"), std::string::npos) << error;
  EXPECT_NE(error.find("not a AnimatorController"), std::string::npos) << error;

  const std::string bare =
      R"({ "objects": [ { "name": "Door", "components": [ { "type": "Animator" } ] } ] })";
  EXPECT_FALSE(SimFixture::Content().LoadSceneText(bare, "bare.json", sim.world(), error));
  EXPECT_NE(error.find("Animator.controller"), std::string::npos) << error;
}

// ---- Fixture scene ------------------------------------------------------------

TEST(AnimPropsSceneTest, TheFixtureDoorOpensOnItsBool) {
  SimFixture sim;
  sim.LoadFixture("anim_props.json");
  SceneObject* door = sim.world().Find("Door");
  ASSERT_NE(door, nullptr);
  auto* anim = door->GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(anim->controller, nullptr);
  EXPECT_EQ(anim->controller->assetPath(), "data/anim_door");
  anim->SetBool("open", true);
  // The swing is only half-way at 0.2 s, so one second is ample for the door to open fully and
  // come to rest at 90 degrees.
  sim.Advance(1);
  EXPECT_EQ(anim->currentState(), "Open");
  EXPECT_NEAR(YawOf(anim->pose()[PosePart::Hinge].rotation), 90.0f, 1e-2f);
}

}  // namespace
}  // namespace gf
