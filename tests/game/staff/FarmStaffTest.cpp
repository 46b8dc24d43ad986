/*
 * Runs a hired field worker through whole jobs on a crop field, frame by frame, and checks the
 * field's status, the tool in hand and the animator triggers. The tests call FarmerStaffTick
 * themselves, since the fixture has cancelled the repeating one; the tick gives an idle worker a
 * field, sets isWorking and claims the field through objStaff and isAuto. RunUntil then steps
 * frames until isWorking drops, which marks the end of the job. Three tests build worker and field
 * by hand, the last one takes both from shipped prefabs.
 */
#include "game/staff/FarmStaffController.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "tests/game/staff/StaffFixture.h"

namespace gf {
namespace {

// Four cells in two rows of two, laid out like a real crop field (1.3 apart).
const std::vector<Vec3> kCells = {{0, 0, 6}, {1.3f, 0, 6}, {0, 0, 7.3f}, {1.3f, 0, 7.3f}};

TEST(FarmStaffTest, PlantsEveryCellOfAFreeFieldInCellOrderWithTheSowingTool) {
  StaffFixture f;
  FarmStaffController& worker = f.FarmWorker({-6, 0, 6});
  FieldController& field = f.Field(kCells);
  f.manager().FarmerStaffTick();
  ASSERT_TRUE(worker.isWorking);
  EXPECT_EQ(field.objStaff, &worker.gameObject());
  EXPECT_TRUE(field.isAuto);
  std::vector<int> planted;  // cell indexes in the order they were planted
  std::vector<std::string> fired;
  bool sowingToolShown = false;
  // The condition doubles as a recorder: RunUntil calls it before each frame, so a cell is noted
  // as soon as it shows onTree. Two cells turning in the same frame would be noted in index order.
  ASSERT_TRUE(f.RunUntil(
      [&] {
        for (size_t i = 0; i < kCells.size(); ++i)
          if (field.ListItemOnField[i]->onTree &&
              std::find(planted.begin(), planted.end(), static_cast<int>(i)) == planted.end())
            planted.push_back(static_cast<int>(i));
        // Reading a trigger also clears it, so one entry in fired stands for one firing. Without a
        // read per frame, repeated firings would merge into one.
        for (const std::string& t : f.FiredTriggers(*worker.anim)) fired.push_back(t);
        sowingToolShown |= worker.FarmTools[0]->activeSelf() && !worker.FarmTools[1]->activeSelf();
        return !worker.isWorking;
      },
      10));
  EXPECT_EQ(planted, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(sowingToolShown);
  // RunUntil returns without another frame once the worker is idle, so one more is run and read to
  // catch a trigger set after the job ended.
  f.Frame();
  for (const std::string& t : f.FiredTriggers(*worker.anim)) fired.push_back(t);
  EXPECT_EQ(fired, (std::vector<std::string>{"gieohat", "free"}))
      << "one sowing trigger for four cells, then back to idle";
  EXPECT_EQ(field.currentStatus, StatusField::growing);
  EXPECT_FALSE(field.isAuto);
  EXPECT_EQ(field.objStaff, nullptr);
  EXPECT_FALSE(worker.FarmTools[0]->activeSelf()) << "no tool in hand once the field grows";
  EXPECT_FALSE(worker.checkComplete.active());
}

TEST(FarmStaffTest, AFieldThatStartsGrowingOnTheWayStillHasEveryCellVisited) {
  StaffFixture f;
  FarmStaffController& worker = f.FarmWorker({-6, 0, 6});
  FieldController& field = f.Field(kCells);
  field.ListItemOnField[2]->onTree = true;  // planted before: the field is half done
  field.ListItemOnField[3]->onTree = true;
  f.manager().FarmerStaffTick();
  // Only cells 0 and 1 lack a plant, so planting them completes the field while cells 2 and 3 are
  // still ahead of the worker.
  ASSERT_TRUE(f.RunUntil([&] { return field.currentStatus == StatusField::growing; }, 10));
  EXPECT_TRUE(worker.isWorking);
  EXPECT_LE(worker.pointStart, 2) << "cells remain to be walked";
  ASSERT_TRUE(f.RunUntil([&] { return !worker.isWorking; }, 10));
  // The closest cells are 1.3 apart, so a worker that stopped on a neighbour of the last cell
  // would fail the 1.0 limit.
  EXPECT_LT(glm::distance(worker.transform().position(), kCells[3]), 1.0f)
      << "it walked on to the last cell";
  f.FiredTriggers(*worker.anim);
  f.Frame();
  EXPECT_FALSE(worker.FarmTools[0]->activeSelf());
  EXPECT_FALSE(worker.FarmTools[1]->activeSelf());
}

TEST(FarmStaffTest, AHarvestJobHarvestsEveryCellWithTheSickleAndTheNextTickPlantsTheField) {
  StaffFixture f;
  FarmStaffController& worker = f.FarmWorker({-6, 0, 6});
  FieldController& field = f.Field(kCells);
  for (ItemOnField* cell : field.ListItemOnField) cell->onTree = true;
  // Puts the field straight into its harvest state, with a plant on each cell, instead of waiting
  // out the growing time.
  field.ChangeItemOnField(StatusField::havest);
  f.manager().FarmerStaffTick();
  std::vector<std::string> fired;
  int framesWithSickle = 0;
  ASSERT_TRUE(f.RunUntil(
      [&] {
        for (const std::string& t : f.FiredTriggers(*worker.anim)) fired.push_back(t);
        // The bool adds 1 for a frame in which the sickle is the only tool out.
        framesWithSickle += worker.FarmTools[1]->activeSelf() && !worker.FarmTools[0]->activeSelf();
        return !worker.isWorking;
      },
      10));
  ASSERT_FALSE(fired.empty());
  EXPECT_EQ(fired.front(), "thuhoach");
  EXPECT_GT(framesWithSickle, 0);
  // Four cells give one unit each, and the pile's default 8 slots leave room for all of them.
  EXPECT_EQ(field.storage->totalCurrent, 4) << "every cell harvested into the pile";
  EXPECT_EQ(field.currentStatus, StatusField::free);
  EXPECT_FALSE(field.isAuto);
  EXPECT_EQ(field.objStaff, nullptr);

  f.manager().FarmerStaffTick();  // a free field is a candidate again
  ASSERT_TRUE(worker.isWorking);
  ASSERT_TRUE(f.RunUntil([&] { return !worker.isWorking; }, 10));
  EXPECT_EQ(field.currentStatus, StatusField::growing);
}

TEST(FarmStaffTest, TheShippedWorkerPlantsEveryCellOfTheShippedCropField) {
  StaffFixture f;
  const Prefab* fieldPrefab = SimFixture::Content().FindPrefab("prefabs/field_tomato");
  const Prefab* workerPrefab = SimFixture::Content().FindPrefab("prefabs/farm_staff");
  ASSERT_TRUE(fieldPrefab && workerPrefab);
  SceneObject* fieldObject = fieldPrefab->Instantiate(f.world());
  fieldObject->transform().SetPosition({4, 0, 8});
  SceneObject* workerObject = workerPrefab->Instantiate(f.world());
  workerObject->transform().SetPosition({-8, 0, 0});
  // A frame lets both new objects start up at their final positions before the tick looks for a
  // worker and a field.
  f.Frame();
  auto& field = *fieldObject->GetComponent<FieldController>();
  auto& worker = *workerObject->GetComponent<FarmStaffController>();
  f.manager().FarmerStaffTick();
  ASSERT_TRUE(worker.isWorking);
  ASSERT_TRUE(f.RunUntil([&] { return !worker.isWorking; }, 15));
  for (const ItemOnField* cell : field.ListItemOnField) EXPECT_TRUE(cell->onTree);
  EXPECT_EQ(field.currentStatus, StatusField::growing);
}

}  // namespace
}  // namespace gf
