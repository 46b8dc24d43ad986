/*
 * Tests rigid bodies through their life: held in place, released, falling, landing, sleeping and
 * waking, and setting off triggers. MakeFruit and Drop supply the usual subject, a ball that is
 * kinematic until dropped. Tests that depend on exact timing count fixed physics steps of 1/50 s
 * with Steps, or call Step directly, while the others advance whole frames. Expected values come
 * from the laws of motion, with tolerances for the stepwise integration.
 */
#include "engine/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace gf {
namespace {

using namespace physics_test;

// A fruit as a tree grows it: held in place (kinematic) until it drops,
// with a small solid ball and a wider trigger for picking it up.
SceneObject* MakeFruit(SimFixture& sim, const Vec3& position) {
  SceneObject* fruit = sim.Create("Fruit");
  fruit->transform().SetPosition(position);
  fruit->AddComponent<RigidBody>().isKinematic = true;
  auto& ball = fruit->AddComponent<Collider>();
  ball.shape = Collider::Shape::Sphere;
  ball.radius = 0.25f;
  auto& reach = fruit->AddComponent<Collider>();
  // Wider than the solid ball, so a player touches the trigger before bumping into the fruit.
  reach.shape = Collider::Shape::Sphere;
  reach.radius = 0.6f;
  reach.isTrigger = true;
  return fruit;
}

// The body has to be released first, because an impulse given to a kinematic body has no effect.
// At 1 kg, the impulse of 10 starts the fall at 10 m/s.
void Drop(SceneObject* fruit) {
  auto* body = fruit->GetComponent<RigidBody>();
  body->isKinematic = false;
  body->AddForce(Vec3(0, -10, 0), ForceMode::Impulse);
}

TEST(RigidBodyTest, AKinematicBodyHangsWhereItIsPut) {
  SimFixture sim;
  SceneObject* fruit = MakeFruit(sim, Vec3(0, 3, 0));
  fruit->GetComponent<RigidBody>()->AddForce(Vec3(0, -10, 0), ForceMode::Impulse);
  sim.Advance(2.0);
  EXPECT_EQ(fruit->transform().position(), Vec3(0, 3, 0));
  EXPECT_EQ(fruit->GetComponent<RigidBody>()->speed(), 0);
}

TEST(RigidBodyTest, AReleasedBodyFallsUnderGravity) {
  SimFixture sim;
  SceneObject* fruit = MakeFruit(sim, Vec3(0, 100, 0));
  // Half a second of hanging must not store up any speed, or the fall measured below would start
  // too fast.
  sim.Advance(0.5);
  fruit->GetComponent<RigidBody>()->isKinematic = false;
  // The stepwise fall is 9.81 * 0.02² * (50 * 51 / 2), about 5.00, against 4.905 from the formula;
  // the tolerance of 0.15 covers the difference.
  Steps(sim, 50);  // one second of fixed steps
  // Semi-implicit Euler at 50 Hz lands within a step's worth of ½gt².
  EXPECT_NEAR(fruit->transform().position().y, 100 - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(fruit->GetComponent<RigidBody>()->velocity.y, -9.81f, 0.01f);
}

TEST(RigidBodyTest, ADroppedFruitComesToRestOnTheGroundWithoutSinking) {
  struct Case {
    const char* name;
    bool groundPlane;
  };
  for (const Case c : {Case{"ground box", false}, Case{"ground plane", true}}) {
    SCOPED_TRACE(c.name);
    SimFixture sim;
    if (c.groundPlane)
      sim.engine().physics().SetGroundPlane(0);
    else
      MakeSolid(sim, "Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    SceneObject* fruit = MakeFruit(sim, Vec3(1, 3, 1));
    auto* body = fruit->GetComponent<RigidBody>();
    Steps(sim, 1);
    Drop(fruit);
    Steps(sim, 2);
    // Two steps of gravity add about 0.39 to the 10 m/s, and the fruit is still well above the
    // ground.
    EXPECT_GT(body->speed(), 10.0f) << "the impulse of 10 on a 1 kg fruit, plus gravity";

    // The lowest point is tracked after each step, as a fruit that sank in and was pushed back out
    // would look right at the end.
    float lowest = fruit->transform().position().y;
    for (int i = 0; i < 100; ++i) {
      Steps(sim, 1);
      lowest = std::min(lowest, fruit->transform().position().y);
    }
    EXPECT_LT(body->speed(), 1.0f);
    EXPECT_TRUE(body->isTouchingGround());
    EXPECT_NEAR(fruit->transform().position().y, 0.25f, 0.01f);
    EXPECT_GT(lowest, 0.0f) << "never through the ground, even at 10 m/s";
    EXPECT_NEAR(fruit->transform().position().x, 1, 1e-4f);
  }
}

TEST(RigidBodyTest, ForceModesScaleByMassAndTimeAsNamed) {
  struct Case {
    ForceMode mode;
    float expected;  // m/s after one 1/50 s step, 2 kg body, force of 10 along x
  };
  // For a force of 10 the table works out to 0.1, 0.2, 5 and 10: mass divides Force and Impulse,
  // and the step time scales Force and Acceleration.
  const Case cases[] = {
      {ForceMode::Force, 10 / 2.0f * 0.02f},
      {ForceMode::Acceleration, 10 * 0.02f},
      {ForceMode::Impulse, 10 / 2.0f},
      {ForceMode::VelocityChange, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SimFixture sim;
    SceneObject* ball = sim.Create("Ball");
    auto& body = ball->AddComponent<RigidBody>();
    body.mass = 2;
    body.useGravity = false;
    body.AddForce(Vec3(10, 0, 0), c.mode);
    // Stepping the physics world directly gives exactly one step of a known length. With gravity
    // off, the added force is the sole cause of speed.
    sim.engine().physics().Step(0.02f);
    EXPECT_NEAR(body.velocity.x, c.expected, 1e-5f);
    sim.engine().physics().Step(0.02f);
    EXPECT_NEAR(body.velocity.x, c.expected, 1e-5f) << "a force acts for one step only";
  }
}

TEST(RigidBodyTest, ARestingBodySleepsAndWakesWhenPushedOrWhenItsGroundGoes) {
  SimFixture sim;
  SceneObject* ground = MakeSolid(sim, "Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  SceneObject* crate = sim.Create("Crate");
  crate->transform().SetPosition(Vec3(0, 0.6f, 0));
  auto& body = crate->AddComponent<RigidBody>();
  crate->AddComponent<Collider>();
  Steps(sim, 100);
  EXPECT_TRUE(body.IsSleeping());
  // The default collider is a unit cube, so the crate rests with its centre at 0.5.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.005f);

  body.AddForce(Vec3(5, 0, 0), ForceMode::VelocityChange);
  Steps(sim, 1);
  EXPECT_FALSE(body.IsSleeping());
  // One step at 5 m/s covers nearly 0.1, so the body must have moved in the very step that woke
  // it.
  EXPECT_GT(crate->transform().position().x, 0.05f);
  Steps(sim, 100);
  ASSERT_TRUE(body.IsSleeping()) << "friction stops it again";
  const float x = crate->transform().position().x;
  // The sliding distance v² / (2μg) with a friction of 0.6 is 25 / 11.77, about 2.1, plus 0.2 of
  // slack.
  EXPECT_LT(x, 5 * 5 / (2 * 0.6f * 9.81f) + 0.2f);

  ground->SetActive(false);
  // Half a second of free fall is over 1.2 units, taking the crate from 0.5 to about -0.7; the
  // limit of -0.5 leaves a little time for waking.
  Steps(sim, 25);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_LT(crate->transform().position().y, -0.5f) << "falls once nothing holds it up";
}

// One fruit fallen onto another: the lower one is pressed down every step
// and goes nowhere. Both must fall asleep (a sleeping body costs next to
// nothing), and the upper one must wake and drop once its support is pushed
// away.
TEST(RigidBodyTest, AStackOfTwoRestingBodiesSleepsAndWakesWhenTheLowerIsPushed) {
  SimFixture sim;
  MakeSolid(sim, "Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  SceneObject* lower = MakeFruit(sim, Vec3(0, 0.26f, 0));
  // Held at 0.9, clear of the lower ball, whose top is at about 0.5, so the lower one can settle
  // alone before this one is dropped on it.
  SceneObject* upper = MakeFruit(sim, Vec3(0, 0.9f, 0));
  Steps(sim, 1);
  Drop(lower);
  Steps(sim, 30);
  Drop(upper);
  Steps(sim, 150);
  auto* bottom = lower->GetComponent<RigidBody>();
  auto* top = upper->GetComponent<RigidBody>();
  EXPECT_TRUE(bottom->IsSleeping());
  EXPECT_TRUE(top->IsSleeping());
  EXPECT_NEAR(lower->transform().position().y, 0.25f, 0.01f);
  // Two radii above the lower centre: 0.25 + 0.5 = 0.75.
  EXPECT_NEAR(upper->transform().position().y, 0.75f, 0.02f);

  bottom->AddForce(Vec3(3, 0, 0), ForceMode::VelocityChange);
  Steps(sim, 2);
  EXPECT_FALSE(bottom->IsSleeping());
  // The upper fruit is checked later than the lower, since it has to wake through losing its
  // support and not through a push of its own.
  Steps(sim, 20);
  EXPECT_FALSE(top->IsSleeping()) << "its support went";
  Steps(sim, 200);
  EXPECT_GT(lower->transform().position().x, 0.5f);
  EXPECT_NEAR(upper->transform().position().y, 0.25f, 0.02f) << "dropped to the ground";
  EXPECT_TRUE(bottom->IsSleeping());
  EXPECT_TRUE(top->IsSleeping());
}

TEST(RigidBodyTest, AFallenFruitIsPickedUpByThePlayerWalkingIntoIt) {
  SimFixture sim;
  sim.engine().physics().SetGroundPlane(0);
  SceneObject* fruit = MakeFruit(sim, Vec3(3, 2.5f, 0));
  // The recorder sits on the fruit, so it logs what enters the fruit's wide trigger.
  auto& fruitLog = fruit->AddComponent<TriggerRecorder>();
  SceneObject* player = sim.Create("Player");
  player->SetTag("MainPlayer");
  auto& mover = player->AddComponent<CharacterMover>();
  Steps(sim, 1);
  Drop(fruit);
  sim.Advance(1.0);
  EXPECT_EQ(fruitLog.total(), 0) << "lying 3 units away";

  // The moves add up to 3 units, the whole distance to the fruit. The trigger's 0.6 and the
  // capsule's 0.5 meet at about 1.1 apart, well before the end.
  for (int i = 0; i < 60; ++i) {
    mover.Move(Vec3(0.05f, -0.01f, 0));
    sim.Frame();
  }
  ASSERT_GE(fruitLog.enters, 1);
  EXPECT_EQ(fruitLog.journal.front(), "Enter:Player");
}

TEST(RigidBodyTest, AFallingBodySetsOffTheZoneItLandsIn) {
  SimFixture sim;
  sim.engine().physics().SetGroundPlane(0);
  auto& zoneLog =
      MakeZone(sim, "Bin", Vec3(0, 0.5f, 0), Vec3(2, 1, 2))->AddComponent<TriggerRecorder>();
  SceneObject* crate = sim.Create("Crate");
  crate->transform().SetPosition(Vec3(0.3f, 5, 0));
  crate->AddComponent<RigidBody>();
  crate->AddComponent<Collider>().size = Vec3(0.5f);
  sim.Advance(0.5);
  // After half a second the crate has fallen about 1.2 of the 3.75 units that bring its underside
  // to the zone's top at y = 1.
  EXPECT_EQ(zoneLog.total(), 0);
  sim.Advance(1.5);
  // No exit may follow: a crate at rest inside the zone is still in it. It gets there after about
  // 0.9 s, which leaves over a second for the stays.
  EXPECT_EQ(zoneLog.journal, (std::vector<std::string>{"Enter:Crate"}));
  EXPECT_GT(zoneLog.stays, 30);
  EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.01f);
}

TEST(RigidBodyTest, BadNumbersNeitherCrashNorSpread) {
  SimFixture sim;
  sim.engine().physics().SetGroundPlane(0);
  SceneObject* crate = sim.Create("Crate");
  crate->transform().SetPosition(Vec3(0, 1, 0));
  auto& body = crate->AddComponent<RigidBody>();
  body.mass = 0;
  crate->AddComponent<Collider>().size = Vec3(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Both NaNs go in before the first step. If either were used, it would spread into the position,
  // and the comparisons below would fail.
  body.AddForce(Vec3(nan, 0, 0), ForceMode::Impulse);
  body.velocity = Vec3(0, nan, 0);
  Steps(sim, 50);
  // Gravity still works with a mass of 0: the unit crate falls from 1 and rests at half its
  // height.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f);
  EXPECT_EQ(crate->transform().position().x, 0);

  std::vector<FieldProblem> problems;
  body.Validate(problems);
  // The simulation copes with the zero mass, but validation still reports it, as the one problem
  // found.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, "mass");
}

}  // namespace
}  // namespace gf
