/*
 * Checks how a stall takes products from carriers, gives them to customers one at a time and
 * manages its waiting places. Stock goes in over timed ticks and is shown by switched-on models;
 * requests and releases are direct calls whose results can be read at once. The waiting places are
 * shared records, held by the stall and the game manager alike, so a change made through one is
 * seen by the other.
 */
#include "game/shop/StallController.h"

#include <gtest/gtest.h>

#include "tests/game/support/ShopFixture.h"

namespace gf {
namespace {

// The stall holds 3. The first tick takes one from each carrier, so the second finds a single free
// place, and the worker gets it because it was added before the player. That leaves the worker
// with 0 and the player with 1.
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

// Both start and isMove are passed by reference as results. With no stock, isMove becomes false
// and the callback does not run; with 2 in stock, the callback has run by the time the call
// returns, and start points to model 1, the last one that was on.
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

  // The new stall at the same position picks up the count of 3, so models 0 to 2 are on and model
  // 3 is off. The old stall's three places stay in the manager's list, which is why the new ones
  // begin at index 3.
  shop.world().Destroy(&stall.gameObject());
  shop.Frame();
  StallController& again = shop.MakeStall("Stall", {4, 0, 2}, 0, 4, 3);
  shop.Frame();
  EXPECT_EQ(again.currentProduct, 3);
  EXPECT_TRUE(again.listObjectOnStall[2]->activeSelf());
  EXPECT_FALSE(again.listObjectOnStall[3]->activeSelf());
  // The new stall's places join the manager's list at start-up, in order,
  // where the order builder can claim them.
  const auto& places = shop.manager().ListPosCustomerWaitProduct;
  ASSERT_EQ(places.size(), 6u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(places[3 + i], again.customerWait[i]);
}

// Places 0 and 3 are held by the same customer, so a release that stopped at the first match would
// leave place 3 blocked.
TEST(StallControllerTest, ACustomerLeavingReleasesOnlyThePlacesItHeld) {
  ShopFixture shop;
  StallController& stall = shop.MakeStall("Stall", {4, 0, 2}, 0, 4, 4);
  StallController& other = shop.MakeStall("Other", {-4, 0, 2}, 1, 4, 2);
  shop.Frame();
  CustomerController& a = shop.MakeCustomer("A", {0, 0, 8});
  CustomerController& b = shop.MakeCustomer("B", {1, 0, 8});
  stall.customerWait[0]->customer = &a;
  stall.customerWait[1]->customer = &b;
  stall.customerWait[3]->customer = &a;
  other.customerWait[0]->customer = &a;  // another stall's place stays its own business
  stall.RemoveCustomer(&a);
  const CustomerController* expected[] = {nullptr, &b, nullptr, nullptr};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(stall.customerWait[i]->customer, expected[i]) << i;
  EXPECT_EQ(other.customerWait[0]->customer, &a);
  stall.RemoveCustomer(&a);  // again: nothing changes
  EXPECT_EQ(stall.customerWait[1]->customer, &b);
}

}  // namespace
}  // namespace gf
