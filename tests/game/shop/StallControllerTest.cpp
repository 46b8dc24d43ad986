#include "game/shop/StallController.h"

#include <gtest/gtest.h>

#include "tests/game/support/ShopFixture.h"

namespace gf {
namespace {

TEST(StallControllerTest, EachCarrierHandsOneUnitPerTickUpToTheCapacity) {
  ShopFixture shop;
  StallController& stall = shop.MakeStall("Stall", {0, 0, 0}, 0, 3);
  CarrierController& worker = shop.MakeCarrier("Worker", {20, 0, 0}, 4);
  shop.Give(worker, 0, 2);
  shop.Give(shop.carrier(), 0, 2);
  stall.AddCarrier(&worker);   // arrives first
  shop.PutPlayer({0, 0, -1});  // then the player walks into the zone
  shop.Advance(0.25);
  EXPECT_EQ(stall.currentProduct, 2) << "both hand one over in the first tick";
  shop.Advance(0.2);
  EXPECT_EQ(stall.currentProduct, 3);
  EXPECT_EQ(worker.Count(), 0) << "the one free place went to the first carrier";
  EXPECT_EQ(shop.carrier().Count(), 1);
  EXPECT_FLOAT_EQ(stall.percentOfWork, 1.0f);
  for (SceneObject* model : stall.listObjectOnStall) EXPECT_TRUE(model->activeSelf());
}

TEST(StallControllerTest, CarrierWithoutTheProductIsSkipped) {
  ShopFixture shop;
  StallController& stall = shop.MakeStall("Stall", {0, 0, 0}, 1, 4);
  shop.Give(shop.carrier(), 0, 2);
  shop.PutPlayer({0, 0, -1});
  shop.Advance(1.0);
  EXPECT_EQ(stall.currentProduct, 0);
  EXPECT_EQ(shop.carrier().Count(), 2);
}

TEST(StallControllerTest, ARequestOnAnEmptyStallGivesNothingAndLeavesTheStartPoint) {
  ShopFixture shop;
  StallController& stall = shop.MakeStall("Stall", {0, 0, 0}, 0, 4);
  Transform* start = &shop.player().transform();
  bool isMove = true, completed = false;
  stall.DistributionProductForCustomer([&] { completed = true; }, start, isMove);
  EXPECT_FALSE(isMove);
  EXPECT_FALSE(completed);
  EXPECT_EQ(start, &shop.player().transform());

  shop.Give(shop.carrier(), 0, 2);
  shop.PutPlayer({0, 0, -1});
  shop.Advance(0.5);
  ASSERT_EQ(stall.currentProduct, 2);
  stall.DistributionProductForCustomer([&] { completed = true; }, start, isMove);
  EXPECT_TRUE(isMove);
  EXPECT_TRUE(completed);
  EXPECT_EQ(start, &stall.listObjectOnStall[1]->transform()) << "the model just switched off";
}

TEST(StallControllerTest, RegistersItsWaitingPlacesAndKeepsItsCountAcrossARestart) {
  ShopFixture shop;
  StallController& stall = shop.MakeStall("Stall", {4, 0, 2}, 0, 4, 3);
  shop.Frame();
  ASSERT_EQ(shop.manager().ListPosCustomerWaitProduct.size(), 3u);
  EXPECT_EQ(shop.manager().ListPosCustomerWaitProduct[0], stall.customerWait[0])
      << "the same records, not copies";
  EXPECT_EQ(stall.customerWait[2]->stall, &stall);
  EXPECT_EQ(stall.customerWait[2]->idProduct, 0);
  shop.Give(shop.carrier(), 0, 3);
  shop.PutPlayer({4, 0, 1});
  shop.Advance(1.0);
  ASSERT_EQ(stall.currentProduct, 3);
  stall.customerWait[0]->customer = reinterpret_cast<CustomerController*>(&stall);  // held

  shop.world().Destroy(&stall.gameObject());
  shop.Frame();
  StallController& again = shop.MakeStall("Stall", {4, 0, 2}, 0, 4, 3);
  shop.Frame();
  EXPECT_EQ(again.currentProduct, 3);
  EXPECT_TRUE(again.listObjectOnStall[2]->activeSelf());
  EXPECT_FALSE(again.listObjectOnStall[3]->activeSelf());
  for (const CustomerBuyProduct* place : again.customerWait) EXPECT_EQ(place->customer, nullptr);
}

}  // namespace
}  // namespace gf
