#include "game/player/CarrierController.h"

#include <gtest/gtest.h>

#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

TEST(CarrierControllerTest, FullStackRefusesAndRunsOnlyTheFullAction) {
  FarmFixture farm;
  CarrierController& c = farm.carrier();
  int completes = 0, fulls = 0;
  for (int i = 0; i < 5; ++i)
    c.AddProduct(
        0, [&] { ++completes; }, [&] { ++fulls; });
  EXPECT_EQ(completes, 4);
  EXPECT_EQ(fulls, 1);
  EXPECT_EQ(c.Count(), 4);
}

TEST(CarrierControllerTest, UnitsStackUpwardsAndTheFullIndicatorSitsAboveAFullStack) {
  FarmFixture farm;
  CarrierController& c = farm.carrier();
  c.distanceProduct = 0.5f;
  c.objMax = farm.Create("Max", &farm.player());
  c.objMax->SetActive(false);
  farm.products().listProduct[0].posX = 0.1f;
  farm.Give(c, 0, 3);
  EXPECT_FALSE(c.objMax->activeSelf());
  EXPECT_EQ(c.ListProductCurrent[2].obj->transform().localPosition(), Vec3(0.1f, 1.0f, 0));
  farm.Give(c, 0);
  ASSERT_TRUE(c.objMax->activeSelf());
  const float anchorHeight = c.posProduct->position().y;
  EXPECT_FLOAT_EQ(c.objMax->transform().localPosition().y, 0.5f * 4 + anchorHeight + 1);
  c.RemoveProductById(
      0, [] {}, [] {}, 10000);
  EXPECT_FALSE(c.objMax->activeSelf());
}

TEST(CarrierControllerTest, RemovalTakesTheLowestUnitOfTheProductAndTheRestMoveDown) {
  FarmFixture farm;
  CarrierController& c = farm.carrier();
  farm.Give(c, 0);
  farm.Give(c, 1);
  farm.Give(c, 0);
  SceneObject* bottom = c.ListProductCurrent[0].obj;
  bool completed = false, finished = false;
  c.RemoveProductById(
      0, [&] { completed = true; }, [&] { finished = true; }, 10000);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(finished);
  EXPECT_FALSE(bottom->activeSelf()) << "the unit went back to the pool";
  EXPECT_EQ(farm.StackIds(c), (std::vector<int>{1, 0}));
  EXPECT_EQ(c.ListProductCurrent[0].obj->transform().localPosition().y, 0.0f);

  completed = false;
  c.RemoveProductById(
      2, [&] { completed = true; }, [&] { finished = true; }, 10000);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(finished);
  EXPECT_EQ(c.Count(), 2);
}

TEST(CarrierControllerTest, StackUpgradeFollowsTheSavedLevelOfItsOwnTarget) {
  FarmFixture farm;
  CarrierController& c = farm.carrier();
  c.nameUpgrade = "Player";
  PlayerPrefSave::SaveLevelUpgrade("Player", TypeActionUpgrade::Stack);
  auto* bus = Observer::EventDispatcher::Instance();
  bus->PostEvent(EventID::UpgradeStats, MessageUpgrade{"Someone", TypeActionUpgrade::Stack, false});
  EXPECT_EQ(c.MaxProduct, 4) << "another target's message changes nothing";
  bus->PostEvent(EventID::UpgradeStats, MessageUpgrade{"Player", TypeActionUpgrade::Speed, false});
  EXPECT_EQ(c.MaxProduct, 6) << "the track of the message is not looked at";
}

TEST(CarrierControllerTest, SavedStackLevelAppliesAtStartUp) {
  FarmFixture farm;
  PlayerPrefSave::SaveLevelUpgrade("Player", TypeActionUpgrade::Stack);
  PlayerPrefSave::SaveLevelUpgrade("Player", TypeActionUpgrade::Stack);
  CarrierController& worker = farm.MakeCarrier("Worker", {5, 0, 5}, 4);
  worker.nameUpgrade = "Player";
  farm.Frame();
  EXPECT_EQ(worker.MaxProduct, 8);
}

TEST(RecyleControllerTest, CarriersThatWalkInLoseTheirWholeStack) {
  FarmFixture farm;
  farm.MakeZone<RecyleController>("Bin", {0, 0, 0});
  CarrierController& worker = farm.MakeCarrier("Hauler", {20, 0, 0}, 4);
  farm.Give(worker, 0, 3);
  farm.Give(farm.carrier(), 1, 2);
  CarrierController& farmer = farm.MakeCarrier("Farmer", {-20, 0, 0}, 4, "FarmStaff");
  farm.Give(farmer, 2, 2);
  farm.Frame();
  worker.transform().SetPosition({0, 0, 0});
  farmer.transform().SetPosition({0, 0, 0.5f});
  farm.PutPlayer({0.5f, 0, 0});
  farm.Frames(3);
  EXPECT_EQ(worker.Count(), 0);
  EXPECT_EQ(farm.carrier().Count(), 0);
  EXPECT_EQ(farmer.Count(), 2) << "farm workers are not emptied at the bin";
}

}  // namespace
}  // namespace gf
