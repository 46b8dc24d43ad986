/*
 * Follows a worker that picks fruit from a tree, carries it to a stall or a machine and comes
 * back. Its action tells the phase: harvest at the tree, move with a load, recycle on the way to
 * the bin; result and posWait hold the chosen target. Several tests skip the picking by putting
 * units on the stack with Give. At runs frames until a condition holds and returns the clock time,
 * or a negative number on time out. The final test checks error texts for bad scene values
 * instead.
 */
#include "game/staff/TreeStaffController.h"

#include <gtest/gtest.h>

#include "content/loader/ContentDatabase.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"
#include "game/core/GameStats.h"
#include "game/player/CarrierController.h"
#include "tests/game/support/TreeStaffFixture.h"

namespace gf {
namespace {

CarrierController& Stack(TreeStaffController& w) {
  return *w.carrierController;
}

TEST(TreeStaffTest, AFullWorkerTakesItsLoadWhereItIsNeededMost) {
  enum class Goes { Stall, Machine, Nowhere };
  struct Case {
    const char* name;
    int stallUnits;  // of 10
    bool stallOpen;
    int machineUnits;  // of 10, in the fruit slot
    bool machineOpen;
    Goes goes;
  };
  // The target with the smaller filled share wins: 2 of 10 in the machine is 0.2 against 0.5 in
  // the stall. Full or inactive targets drop out first, so in the last case the locked stall loses
  // to a machine at 0.8 although it is empty.
  const Case cases[] = {
      {"the emptier machine", 5, true, 2, true, Goes::Machine},
      {"a tie goes to the stall", 5, true, 5, true, Goes::Stall},
      {"both full", 10, true, 10, true, Goes::Nowhere},
      {"stall full, machine locked", 10, true, 0, false, Goes::Nowhere},
      {"stall locked", 0, false, 8, true, Goes::Machine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No fruit on the tree, so the load comes from Give alone.
    TreeStaffFixture f(10, 0);
    f.StockStall(c.stallUnits);
    f.StockMachine(c.machineUnits);
    // Closed before the worker is made, so its first choice already sees which targets are open.
    if (!c.stallOpen) f.stall->gameObject().SetActive(false);
    if (!c.machineOpen) f.machine->gameObject().SetActive(false);
    TreeStaffController& worker = f.MakeWorker(3);
    // Three units of product 2 fill a stack of 3, which makes the worker leave harvest and choose
    // a target.
    f.Give(Stack(worker), 2, 3);
    f.Frames(3);
    EXPECT_EQ(worker.action, TypeActionTreeStaff::move);
    switch (c.goes) {
      case Goes::Stall:
        EXPECT_EQ(worker.result._stall, f.stall);
        EXPECT_EQ(worker.posWait, f.stall->posWait);
        break;
      case Goes::Machine:
        EXPECT_EQ(worker.result._machine, f.machine);
        EXPECT_EQ(worker.result._stall, nullptr);
        EXPECT_FLOAT_EQ(worker.result.percentToDone, c.machineUnits / 10.0f)
            << "the fruit's slot, not the other material's empty one";
        EXPECT_EQ(worker.posWait, f.machine->posWait);
        break;
      case Goes::Nowhere: {
        // Without a target the worker still switches to move, but has no point to walk to and
        // keeps its load.
        EXPECT_EQ(worker.posWait, nullptr);
        const Vec3 at = worker.transform().position();
        f.Advance(3);
        EXPECT_LT(glm::distance(worker.transform().position(), at), 0.1f) << "stays by the tree";
        EXPECT_EQ(Stack(worker).Count(), 3);
        break;
      }
    }
  }
}

TEST(TreeStaffTest, ADeliveryGoesOnlyThroughTheTargetsHandOver) {
  TreeStaffFixture f(10, 0);
  // The stall is at 8 of 10 and the machine's fruit slot is empty, so the machine is chosen.
  f.StockStall(8);
  TreeStaffController& worker = f.MakeWorker(3);
  f.Give(Stack(worker), 2, 3);
  const double took = f.At([&] { return Stack(worker).Count() == 0; }, 30);
  ASSERT_GE(took, 0);
  // The fruit belongs in material slot 1; slot 0 takes the other material and must stay untouched.
  EXPECT_EQ(f.machine->ListMaterial[1].totalCurrent, 3);
  EXPECT_EQ(f.machine->ListMaterial[0].totalCurrent, 0);
  EXPECT_EQ(f.stall->currentProduct, 8);
  // The stack may empty before the worker has checked it, so one more frame lets it go back to
  // harvest and leave the machine.
  f.Frame();
  EXPECT_EQ(worker.action, TypeActionTreeStaff::harvest);
  EXPECT_TRUE(f.machine->carriers.empty()) << "it leaves the machine's list";
  EXPECT_EQ(Stack(worker).machine, nullptr);
}

TEST(TreeStaffTest, WhatTheTargetCannotTakeGoesToTheBinAfterFiveSeconds) {
  // A stall of 4 holding 3 takes one unit more, and the machine is stocked full below. Of three
  // units one is delivered and two are left over.
  TreeStaffFixture f(4, 0);
  f.StockStall(3);
  f.StockMachine(10);
  TreeStaffController& worker = f.MakeWorker(3);
  f.Give(Stack(worker), 2, 3);
  const double arrived = f.At([&] { return worker.isWait; }, 30);
  ASSERT_GE(arrived, 0);
  // Just short of the five seconds: the delivery is done, but the worker must still be waiting.
  f.Advance(4.8);
  EXPECT_EQ(worker.action, TypeActionTreeStaff::move);
  EXPECT_EQ(f.stall->currentProduct, 4);
  EXPECT_EQ(Stack(worker).Count(), 2);
  // At returns clock time, not time since its call, so the 4.8 s already run count in the
  // difference and the switch is due about 0.2 s into this call.
  EXPECT_NEAR(f.At([&] { return worker.action == TypeActionTreeStaff::recycle; }, 60) - arrived, 5,
              0.1);
  EXPECT_TRUE(f.stall->carriers.empty());
  EXPECT_EQ(worker.posWait, f.bin->posWait);

  // Only the growth of this static counter is compared, as other tests may have added to it.
  const long recycled = GameStats::unitsRecycled;
  ASSERT_GE(f.At([&] { return worker.action == TypeActionTreeStaff::harvest; }, 60), 0);
  EXPECT_EQ(Stack(worker).Count(), 0);
  EXPECT_EQ(GameStats::unitsRecycled, recycled + 2);
  EXPECT_EQ(f.stall->currentProduct, 4);
}

TEST(TreeStaffTest, AFruitStillRollingIsNotApproached) {
  TreeStaffFixture f(10, 1);
  f.At([&] { return !f.tree->listHarvest.empty(); }, 30);
  // The fruit gets a second to settle, so that the movement set below is the only one it has.
  f.Advance(1);
  SceneObject* fruit = f.tree->listHarvest.front();
  RigidBody& body = *TreeFixture::Fruit(fruit).rigid;
  body.WakeUp();
  body.velocity = {0, 0, 2};
  TreeStaffController& worker = f.MakeWorker(4, {0, 0, 0});
  const Vec3 start = worker.transform().position();
  // Velocity is renewed each frame, since friction or sleep would otherwise bring the fruit to
  // rest within these 60 frames.
  for (int i = 0; i < 60; ++i) {
    body.WakeUp();
    body.velocity = {0, 0, 2};
    f.Frame();
  }
  EXPECT_LT(glm::distance(worker.transform().position(), start), 0.05f);
  EXPECT_FALSE(worker.agent->hasPath());
  // Nothing renews the velocity any more, so the fruit comes to rest and can be picked.
  ASSERT_GE(f.At([&] { return Stack(worker).Count() == 1; }, 60), 0) << "picked once it lies";
  EXPECT_FALSE(fruit->activeSelf());
  EXPECT_TRUE(f.tree->listHarvest.empty());
}

TEST(TreeStaffTest, TheWorkerPicksUntilFullDeliversAndWaitsByTheTreeWithTheRest) {
  // Six fruits and a stack of 4: the first four fill the stack and go to the stall, the other two
  // cannot fill it again.
  TreeStaffFixture f(10, 6);
  TreeStaffController& worker = f.MakeWorker(4);
  ASSERT_GE(f.At([&] { return f.stall->currentProduct == 4; }, 40), 0);
  ASSERT_GE(f.At([&] { return Stack(worker).Count() == 2; }, 40), 0);
  // The condition never holds, so this simply runs the full 40 s to show that the part load is not
  // delivered.
  f.At([] { return false; }, 40);  // the next crop is not ripe before 43 s
  EXPECT_EQ(worker.action, TypeActionTreeStaff::harvest);
  EXPECT_EQ(Stack(worker).Count(), 2) << "it waits with a part load";
  EXPECT_TRUE(f.tree->listHarvest.empty());
  EXPECT_EQ(f.stall->currentProduct, 4);
  EXPECT_EQ(f.StackIds(Stack(worker)), (std::vector<int>{2, 2}));
}

TEST(TreeStaffTest, TheShippedWorkerPicksFromItsTree) {
  TreeStaffFixture f(10, 1, 9);
  const Prefab* prefab = SimFixture::Content().FindPrefab("prefabs/tree_staff");
  ASSERT_NE(prefab, nullptr);
  SceneObject* o = prefab->Instantiate(f.world());
  ASSERT_NE(o, nullptr);
  o->transform().SetPosition({0, 0, 4});
  EXPECT_EQ(o->tag(), "TreeStaff");
  auto& worker = *o->GetComponent<TreeStaffController>();
  ASSERT_NE(worker.carrierController, nullptr);
  EXPECT_EQ(worker.carrierController->typeCarrier, TypeCarrier::StaffTree);
  ASSERT_NE(worker.agent, nullptr);
  // Both links are set before the first frame, so the worker has its tree and stall when it starts
  // up.
  worker.TreeController = f.tree;  // set per worker in the map
  worker.stall = f.stall;
  f.Frame();
  EXPECT_FLOAT_EQ(worker.agent->speed, worker.speedBase);
  ASSERT_GE(f.At([&] { return worker.carrierController->Count() == 1; }, 30), 0);
  EXPECT_TRUE(f.tree->listHarvest.empty());
}

TEST(TreeStaffTest, BadValuesInTheMapAreToldByObjectAndField) {
  struct Case {
    const char* scene;
    const char* error;
  };
  // Speed must be above 0, so 0 itself is refused; a wait of 0 would pass, so that case needs a
  // negative number.
  const Case cases[] = {
      {R"({"objects": [{"name": "W", "prefab": "@prefabs/tree_staff", "set": {"TreeStaffController": {"speedBase": 0}}}]})",
       "bad.json: #W: TreeStaffController.speedBase: must be a number above 0"},
      {R"({"objects": [{"name": "W", "prefab": "@prefabs/tree_staff", "set": {"TreeStaffController": {"timeWait": -2}}}]})",
       "bad.json: #W: TreeStaffController.timeWait: must be a number of seconds, 0 or more"},
  };
  for (const Case& c : cases) {
    SimFixture sim;
    std::string error;
    // Loading has to fail as a whole, with a message that leads from the scene's file name to the
    // object and the field.
    EXPECT_FALSE(SimFixture::Content().LoadSceneText(c.scene, "bad.json", sim.world(), error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace gf
