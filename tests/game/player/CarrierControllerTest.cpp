/*
 * Tests the stack of products a CarrierController carries: AddProduct and RemoveProductById move
 * one unit or refuse, and run a different callback for each outcome. Around that core the tests
 * check where units sit, how saved upgrades raise the capacity, which carriers make a sound, and
 * the flight that EffectManager shows between stack and facility. A facility's own count changes
 * in the completion callback or inside TakeFrom and GiveTo, and the flight must still use the slot
 * that was emptied or filled by that very move.
 */
#include "game/player/CarrierController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "tests/game/support/HandOverFixture.h"

namespace gf {
namespace {

TEST(CarrierControllerTest, FullStackRefusesAndRunsOnlyTheFullAction) {
  FarmFixture farm;
  CarrierController& c = farm.carrier();
  int completes = 0, fulls = 0;
  // The farm's carrier has room for 4 units, so the fifth call is refused: its completion callback
  // is skipped, the full one runs, and the count stays at 4.
  for (int i = 0; i < 5; ++i)
    c.AddProduct(
        0, [&] { ++completes; }, [&] { ++fulls; });
  EXPECT_EQ(completes, 4);
  EXPECT_EQ(fulls, 1);
  EXPECT_EQ(c.Count(), 4);
}

TEST(CarrierControllerTest, UnitsStackUpwardsAndTheFullIndicatorShowsExactlyAtCapacity) {
  FarmFixture farm;
  CarrierController& c = farm.carrier();
  c.distanceProduct = 0.5f;
  c.objMax = farm.Create("Max", &farm.player());
  c.objMax->SetActive(false);
  farm.products().listProduct[0].posX = 0.1f;
  farm.products().listProduct[1].posX = -0.2f;
  const float anchorHeight = c.posProduct->position().y;
  // Alternating products: each unit keeps its own product's x offset.
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("units: " + std::to_string(n));
    // The products go on as 1, 0, 1, 0 from the bottom up, so slot i holds product (i + 1) % 2.
    // With a spacing of 0.5 the heights are 0, 0.5, 1 and 1.5, and earlier units are checked again
    // after each addition.
    farm.Give(c, n % 2);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(c.ListProductCurrent[static_cast<size_t>(i)].obj->transform().localPosition(),
                Vec3((i + 1) % 2 ? -0.2f : 0.1f, 0.5f * static_cast<float>(i), 0));
    EXPECT_EQ(c.objMax->activeSelf(), n == 4);
  }
  // The indicator's height is the spacing times the units, plus the anchor's world height, plus 1.
  // Here that is 2 + anchorHeight + 1.
  EXPECT_FLOAT_EQ(c.objMax->transform().localPosition().y, 0.5f * 4 + anchorHeight + 1);
  // The lowest unit of product 0 is in slot 1, so the units in slots 2 and 3 each drop by one. The
  // unit now at index 2 sits at 0.5 * 2 = 1.
  c.RemoveProductById(
      0, [] {}, [] {}, 10000);
  EXPECT_FALSE(c.objMax->activeSelf());
  EXPECT_EQ(c.ListProductCurrent[2].obj->transform().localPosition().y, 1.0f)
      << "the units above the removed one moved down";
}

TEST(CarrierControllerTest, RemovalTakesTheLowestUnitOfTheProductAndTheRestMoveDown) {
  FarmFixture farm;
  CarrierController& c = farm.carrier();
  farm.Give(c, 0);
  farm.Give(c, 1);
  farm.Give(c, 0);
  // Keep the pointer now, because after the removal index 0 is the unit that was above this one.
  SceneObject* bottom = c.ListProductCurrent[0].obj;
  bool completed = false, finished = false;
  c.RemoveProductById(
      0, [&] { completed = true; }, [&] { finished = true; }, 10000);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(finished);
  EXPECT_FALSE(bottom->activeSelf()) << "the unit went back to the pool";
  // The stack was 0, 1, 0. Taking the upper unit of product 0 would have left 0, 1 instead.
  EXPECT_EQ(farm.StackIds(c), (std::vector<int>{1, 0}));
  EXPECT_EQ(c.ListProductCurrent[0].obj->transform().localPosition().y, 0.0f);

  completed = false;
  // No unit of product 2 is carried, so only the second callback runs and the stack keeps its 2
  // units.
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
  // Saving alone leaves MaxProduct at 4. The carrier reads the saved Stack level again when a
  // message names its own target, and one level adds 2.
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
  // The name must be set before the first frame, since start-up uses it to find the saved level.
  // Two levels on a base of 4 give 4 + 2 * 2 = 8.
  worker.nameUpgrade = "Player";
  farm.Frame();
  EXPECT_EQ(worker.MaxProduct, 8);
}

TEST(CarrierControllerTest, PickUpAndHandOverSoundsPlayOnlyForThePlayersCarrier) {
  struct Case {
    const char* what;
    TypeCarrier type;
    int carried;  // units of product 0 on the stack before
    bool pickUp;  // else a hand-over of product 0
    SoundId sound;
    bool plays;
  };
  // The two silent player rows are refusals: 4 units already fill the stack, and 0 units leave
  // nothing to hand over. The sound goes with a unit that moved, not with the attempt.
  const Case cases[] = {
      {"player picks up", TypeCarrier::MainPlayer, 0, true, SoundId::PickUp, true},
      {"player hands over", TypeCarrier::MainPlayer, 2, false, SoundId::HandOver, true},
      {"player's full stack", TypeCarrier::MainPlayer, 4, true, SoundId::PickUp, false},
      {"player lacks the product", TypeCarrier::MainPlayer, 0, false, SoundId::HandOver, false},
      {"hauler picks up", TypeCarrier::StaffMiniMart, 0, true, SoundId::PickUp, false},
      {"hauler hands over", TypeCarrier::StaffMiniMart, 2, false, SoundId::HandOver, false},
      {"tree worker picks up", TypeCarrier::StaffTree, 0, true, SoundId::PickUp, false},
      {"machine hauler hands over", TypeCarrier::StaffMachine, 1, false, SoundId::HandOver, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HandOverFixture f;
    CarrierController& c = f.carrier();
    c.typeCarrier = TypeCarrier::StaffFarmer;  // set-up plays nothing
    f.Give(c, 0, k.carried);
    c.typeCarrier = k.type;
    // Counting from here leaves the set-up out, so the difference belongs to the single action
    // below.
    const int before = f.sound->oneShotCount();
    if (k.pickUp)
      c.AddProduct(0, [] {});
    else
      c.RemoveProductById(
          0, [] {}, [] {}, 10000);
    EXPECT_EQ(f.sound->oneShotCount(), before + (k.plays ? 1 : 0));
    if (k.plays) {
      EXPECT_EQ(f.LastSound(), HandOverFixture::Clip(k.sound));
    }
  }
}

::testing::AssertionResult Near(const Vec3& a, const Vec3& b) {
  // Points are compared by distance, since float steps along a flight need not end on exactly
  // equal components.
  if (glm::length(a - b) < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(CarrierControllerTest, FlightsStartAtTheSlotJustEmptiedAndLandOnTheSlotJustFilled) {
  // Each case moves one unit and says where its flight must start and end.
  // Slot i of a facility sits at the facility + (0, i, 0).
  using Move = std::function<void(HandOverFixture&, Vec3 & start, Vec3 & end)>;
  struct Case {
    const char* what;
    Move move;
  };
  // New units go to the back of the list, so after an AddProduct this is the unit that just
  // arrived.
  const auto topUnit = [](CarrierController& c) {
    return c.ListProductCurrent.back().obj->transform().position();
  };
  const Case cases[] = {
      {"a pile of 3 gives through the interface: slot 2",
       [&](HandOverFixture& f, Vec3& start, Vec3& end) {
         StorageField& pile = f.Pile({10, 0, 0}, 1, 6, 3);
         ASSERT_TRUE(f.carrier().TakeFrom(pile));
         // Three units fill slots 0 to 2, so the one given leaves slot 2. The end can be read only
         // after the move, when the unit has its place on the stack.
         start = {10, 2, 0};
         end = topUnit(f.carrier());
       }},
      {"a pile of 5 gives to a carrier in its zone: slot 4",
       [&](HandOverFixture& f, Vec3& start, Vec3& end) {
         StorageField& pile = f.Pile({10, 0, 0}, 1, 6, 5);
         // Listing the carrier is what ties a plain AddProduct to this pile. The callback lowers
         // the pile's count from 5 to 4, yet the flight must start at slot 4 and not at slot 3,
         // the new top.
         pile.AddCarrier(&f.carrier());
         f.carrier().AddProduct(1, [&] { pile.RemoveItemStorage(); });
         pile.RemoveCarrier(&f.carrier());  // no further ticks
         start = {10, 4, 0};
         end = topUnit(f.carrier());
       }},
      {"a stall holding 2 takes through the interface: slot 2",
       [&](HandOverFixture& f, Vec3& start, Vec3& end) {
         StallController& stall = f.Stall({0, 0, 10}, 0, 4, 2);
         f.Give(f.carrier(), 1);
         f.Give(f.carrier(), 0);
         // The start has to be read before GiveTo, which takes the unit off the stack. Product 0
         // was added second, so it is at index 1.
         start = f.carrier().ListProductCurrent[1].obj->transform().position();
         ASSERT_TRUE(f.carrier().GiveTo(stall));
         end = {0, 2, 10};
       }},
      {"a stall holding 0 takes from a carrier in its zone: slot 0",
       [&](HandOverFixture& f, Vec3& start, Vec3& end) {
         StallController& stall = f.Stall({0, 0, 10}, 0, 4, 0);
         f.Give(f.carrier(), 0);
         stall.AddCarrier(&f.carrier());
         start = topUnit(f.carrier());
         // TakeOne raises the stall's count from 0 to 1 during this call, and the flight must
         // still land on slot 0, the one just filled.
         f.carrier().RemoveProductById(
             0, [&] { stall.TakeOne(0); }, [] {}, 10000);
         end = {0, 0, 10};
       }},
      {"a machine's second material holding 1 takes: its table slot 1",
       [&](HandOverFixture& f, Vec3& start, Vec3& end) {
         MachineController& machine = f.Machine({-10, 0, 0}, {0, 1});
         // Puts one unit of the second material on the table, so the next one lands in slot 1 of
         // that lane.
         machine.TakeOne(1);
         f.Give(f.carrier(), 1);
         start = topUnit(f.carrier());
         ASSERT_TRUE(f.carrier().GiveTo(machine, 1));
         end = {-10, 1, 0};
       }},
      {"a machine takes from a carrier in its zone by material index",
       [&](HandOverFixture& f, Vec3& start, Vec3& end) {
         MachineController& machine = f.Machine({-10, 0, 0}, {0, 1});
         // Two units already on the table fill slots 0 and 1, which makes slot 2 the landing
         // place.
         machine.TakeOne(0);
         machine.TakeOne(0);
         f.Give(f.carrier(), 0);
         machine.AddCarrier(&f.carrier());
         start = topUnit(f.carrier());
         f.carrier().RemoveProductById(
             0, [&] { machine.TakeOne(0); }, [] {}, 0);
         end = {-10, 2, 0};
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HandOverFixture f;
    Vec3 start, end;
    k.move(f, start, end);
    const EffectManager& fx = *EffectManager::instance;
    // Set-up moved units as well, but units given with no facility listed start no flight, and
    // neither does a direct TakeOne on a machine.
    ASSERT_EQ(fx.Flights().size(), 1u);
    // The pointer is kept past the arrival: the flight list is empty by then, while the copy still
    // exists, hidden.
    SceneObject* copy = f.world().Resolve(fx.Flights()[0]);
    ASSERT_NE(copy, nullptr);
    // No frame has run since the move, so the copy must still be at its starting point.
    EXPECT_TRUE(Near(copy->transform().position(), start)) << "start";
    EXPECT_TRUE(copy->activeInHierarchy());
    f.Advance(0.4);
    EXPECT_TRUE(Near(copy->transform().position(), end)) << "end";
    EXPECT_FALSE(copy->activeSelf()) << "back to the pool on arrival";
    EXPECT_TRUE(fx.Flights().empty());
  }
}

TEST(CarrierControllerTest, NoFlightWithoutAFacilityOrForAUnitThatDidNotMove) {
  HandOverFixture f;
  StallController& stall = f.Stall({0, 0, 10}, 0, 2, 2);
  StorageField& pile = f.Pile({10, 0, 0}, 1, 4, 0);
  f.Give(f.carrier(), 0, 2);  // no pile listed: nothing flies
  EXPECT_FALSE(f.carrier().GiveTo(stall)) << "the stall is full";
  EXPECT_FALSE(f.carrier().TakeFrom(pile)) << "the pile is empty";
  f.carrier().RemoveProductById(
      0, [] {}, [] {}, 10000);  // at no stall or machine
  // Two units were given, both refusals left them alone, and the last removal took one.
  EXPECT_EQ(f.carrier().Count(), 1);
  EXPECT_TRUE(EffectManager::instance->Flights().empty());
}

TEST(RecyleControllerTest, CarriersThatWalkInLoseTheirWholeStack) {
  FarmFixture farm;
  farm.MakeZone<RecyleController>("Bin", {0, 0, 0});
  CarrierController& worker = farm.MakeCarrier("Hauler", {20, 0, 0}, 4);
  farm.Give(worker, 0, 3);
  farm.Give(farm.carrier(), 1, 2);
  // The farmer will stand in the same zone as the others. What sets it apart here is the
  // "FarmStaff" argument.
  CarrierController& farmer = farm.MakeCarrier("Farmer", {-20, 0, 0}, 4, "FarmStaff");
  farm.Give(farmer, 2, 2);
  // A frame passes with both workers far from the bin, so that placing them on it afterwards
  // counts as walking in.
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
