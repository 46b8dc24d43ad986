/*
 * Runs the physics parts together on a scene loaded from data instead of built in code. The
 * fixture loads the scene afresh for each test and keeps pointers to the player's mover and the
 * fruit, which belong to the world inside sim. The tests first check the loaded fields, then walk
 * the player through the pile to the fence, and last release the fruit.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestKit.h"

namespace gf {
namespace {

using namespace physics_test;

// The playground scene: a ground box, a fence turned 90°, a pile zone, the
// player's mover and a fruit hanging on a tree, all from scene data.
class PhysicsPlaygroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.LoadFixture("physics_playground.json");
    player = sim.world().Find("Player")->GetComponent<CharacterMover>();
    fruit = sim.world().Find("Tree/Fruit");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(fruit, nullptr);
  }

  void WalkPlayer(const Vec3& velocity, double seconds) { Walk(sim, *player, velocity, seconds); }

  SimFixture sim;
  CharacterMover* player = nullptr;
  SceneObject* fruit = nullptr;
};

TEST_F(PhysicsPlaygroundTest, EditorFieldsComeFromTheScene) {
  EXPECT_FLOAT_EQ(player->radius, 0.4f);
  EXPECT_FLOAT_EQ(player->height, 1.8f);
  EXPECT_EQ(player->center, Vec3(0, 0.9f, 0));
  auto* pile = sim.world().Find("Pile")->GetComponent<Collider>();
  EXPECT_TRUE(pile->isTrigger);
  EXPECT_EQ(pile->size, Vec3(2, 1, 2));
  // The order counts: the first collider found is the solid ball, and it must have found the rigid
  // body on its own object.
  std::vector<Collider*> fruitColliders;
  fruit->GetComponents(fruitColliders);
  ASSERT_EQ(fruitColliders.size(), 2u);
  EXPECT_EQ(fruitColliders[0]->shape, Collider::Shape::Sphere);
  EXPECT_EQ(fruitColliders[0]->attachedRigidBody(), fruit->GetComponent<RigidBody>());
  EXPECT_TRUE(fruit->GetComponent<RigidBody>()->isKinematic);
}

TEST_F(PhysicsPlaygroundTest, ThePlayerStandsOnTheGroundEntersThePileAndStopsAtTheFence) {
  auto& pileLog = sim.world().Find("Pile")->AddComponent<TriggerRecorder>();
  WalkPlayer(Vec3(0), 0.5);
  EXPECT_TRUE(player->isGrounded());
  EXPECT_GE(player->transform().position().y, 0.0f);
  EXPECT_LT(player->transform().position().y, 0.03f);

  WalkPlayer(Vec3(0, 0, 3), 1.0);
  EXPECT_EQ(pileLog.journal, (std::vector<std::string>{"Enter:Player"}));
  EXPECT_GT(pileLog.stays, 0);

  // Six units are asked for, but the fence's face at x = 3.5 stops the mover a radius and a skin
  // short, at 3.08. On the way it leaves the pile, hence one exit.
  WalkPlayer(Vec3(3, 0, 0), 2.0);
  EXPECT_NEAR(player->transform().position().x, 3.5f - 0.4f - 0.02f, 0.01f);
  EXPECT_EQ(pileLog.exits, 1);
}

TEST_F(PhysicsPlaygroundTest, TheFruitHangsUntilReleasedThenRestsOnTheGround) {
  sim.Advance(1.0);
  EXPECT_EQ(fruit->transform().position(), Vec3(-3, 2.5f, -3));
  auto* body = fruit->GetComponent<RigidBody>();
  // Released before the push, since a kinematic body doesn't take up an impulse.
  body->isKinematic = false;
  body->AddForce(Vec3(0, -10, 0), ForceMode::Impulse);
  sim.Advance(2.0);
  EXPECT_LT(body->speed(), 1.0f);
  EXPECT_NEAR(fruit->transform().position().y, 0.25f, 0.01f);
}

}  // namespace
}  // namespace gf
