/*
 * Checks a pile that hands its units to the carriers registered with it. Carriers join by walking
 * into its zone or through AddCarrier, and each tick, a little over 0.2 s apart, serves them in
 * list order with one unit each. The pile's count drives its visible slots, its arrow and its work
 * ratio, and is saved so that it outlives a restart.
 */
#include "game/production/StorageField.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

TEST(StorageFieldTest, GivesOneUnitPerCarrierPerTickAndTheFirstListedFirst) {
  FarmFixture farm;
  StorageField& pile = farm.MakePile("Pile", {0, 0, 0}, 0, 8);
  for (int i = 0; i < 3; ++i) pile.AddItemInStorage();
  farm.Frame();
  // A worker is listed first; the player walks in after it.
  CarrierController& worker = farm.MakeCarrier("Worker", {10, 0, 10}, 4);
  // The worker stands far outside the zone, so it is registered by hand, which also puts it ahead
  // of the player.
  pile.AddCarrier(&worker);
  farm.PutPlayer({0, 0, 0});
  farm.Advance(0.21);  // the first tick
  EXPECT_EQ(worker.Count(), 1);
  EXPECT_EQ(farm.carrier().Count(), 1);
  // Three units less one for each of the two carriers leaves one.
  EXPECT_EQ(pile.totalCurrent, 1);
  farm.Advance(0.2);  // one unit left: the worker is listed first
  EXPECT_EQ(worker.Count(), 2);
  EXPECT_EQ(farm.carrier().Count(), 1);
  EXPECT_EQ(pile.totalCurrent, 0);
}

TEST(StorageFieldTest, TicksComeNoFasterThanTheDelay) {
  FarmFixture farm;
  StorageField& pile = farm.MakePile("Pile", {0, 0, 0}, 1, 8);
  for (int i = 0; i < 8; ++i) pile.AddItemInStorage();
  // Room for more than the pile holds, so only the delay limits the count.
  farm.carrier().MaxProduct = 20;
  farm.PutPlayer({0, 0, 0});
  farm.Advance(1.0);
  // Entered on the first physics step; then one unit each time more than
  // 0.2 s has passed since the last tick: about five a second, never six.
  EXPECT_GE(farm.carrier().Count(), 4);
  EXPECT_LE(farm.carrier().Count(), 5);
  EXPECT_EQ(pile.totalCurrent + farm.carrier().Count(), 8);
}

// The carrier is filled with four units of another product, so neither side may change.
TEST(StorageFieldTest, FullCarrierTakesNothingAndThePileKeepsItsUnits) {
  FarmFixture farm;
  StorageField& pile = farm.MakePile("Pile", {0, 0, 0}, 0, 4);
  for (int i = 0; i < 4; ++i) pile.AddItemInStorage();
  farm.Give(farm.carrier(), 1, 4);
  farm.PutPlayer({0, 0, 0});
  farm.Advance(1.0);
  EXPECT_EQ(pile.totalCurrent, 4);
  EXPECT_EQ(farm.carrier().Count(), 4);
}

TEST(StorageFieldTest, LeavingTheZoneStopsTheTransfer) {
  FarmFixture farm;
  StorageField& pile = farm.MakePile("Pile", {0, 0, 0}, 0, 8);
  for (int i = 0; i < 8; ++i) pile.AddItemInStorage();
  farm.carrier().MaxProduct = 20;
  farm.PutPlayer({0, 0, 0});
  farm.Advance(0.5);
  farm.PutPlayer({20, 0, 20});
  // A few frames let the pile notice that the player has left before the count is noted.
  farm.Frames(3);
  const int held = farm.carrier().Count();
  farm.Advance(1.0);
  EXPECT_EQ(farm.carrier().Count(), held);
  EXPECT_EQ(farm.carrier().storage, nullptr);
}

TEST(StorageFieldTest, SlotsArrowAndRatioFollowTheCount) {
  FarmFixture farm;
  SceneObject* arrow = farm.Create("Arrow");
  StorageField& pile = farm.MakePile("Pile", {0, 0, 0}, 0, 8);
  pile.itemArrow = arrow;
  // The arrow shows only while the pile is full, so it is on at 8 and must go off at 7.
  for (int i = 0; i < 9; ++i) pile.AddItemInStorage();  // the ninth is refused
  EXPECT_EQ(pile.totalCurrent, 8);
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_TRUE(pile.listItem[7]->activeSelf());
  pile.RemoveItemStorage();
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_FALSE(pile.listItem[7]->activeSelf());
  EXPECT_TRUE(pile.listItem[6]->activeSelf());
  // Seven of eight slots are filled: 7 / 8 = 0.875.
  EXPECT_FLOAT_EQ(pile.percentOfWork, 0.875f);
}

TEST(StorageFieldTest, CountSurvivesARestartAndAnOversizedSaveIsBroughtWithinTheSlots) {
  FarmFixture farm;
  // The key ends in 34, in line with the pile made below at x 3 and z 4. Another position would
  // miss the planted value.
  const std::string key = "CurrentProductStorageField34";
  farm.prefs().SetInt(key, 11);
  // The capture has to exist before the pile is made, or the message about the trimmed count would
  // be missed.
  ScopedLogCapture log;
  StorageField& pile = farm.MakePile("Pile", {3, 0, 4}, 0, 6);
  farm.Frame();
  EXPECT_EQ(pile.totalCurrent, 6);
  EXPECT_TRUE(log.Contains("brought within"));
  pile.RemoveItemStorage();
  // The count was cut from 11 to the 6 slots, and one removal writes 5 back at once.
  EXPECT_EQ(farm.prefs().GetInt(key), 5);
}

}  // namespace
}  // namespace gf
