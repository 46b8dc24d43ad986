/*
 * Checks the haulers that carry units from a pile to a stall or a machine, and take what is left
 * over to the recycle bin. The typed suite gets hauler and target from a kind struct; Build must
 * run first, then that kind's Tick hands out the job. During a job pointStart names the stop being
 * headed for or stood at (0 pile, 1 target, 2 bin) and isWait tells that the hauler stands there.
 * The target's objStaff holds the claim until the job ends. The last test repeats the overflow
 * case with shipped prefabs.
 */
#include <gtest/gtest.h>

#include "content/loader/ContentDatabase.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/timing/TimerScheduler.h"
#include "game/core/GameStats.h"
#include "tests/game/staff/StaffFixture.h"

namespace gf {
namespace {

// The two kinds of hauler walk one route with different targets; each test
// below runs for both. A target is built with `room` free places for
// product A; a machine's output pile is kept full so it consumes nothing.
struct ShopKind {
  using Hauler = MiniMartStaffController;
  using Target = StallController;
  // Seconds a hauler stands at a stop that cannot finish its load or unload before it moves on.
  // The time limits in the tests must stay above the longer of the two kinds' waits.
  static constexpr double kWait = 3;
  static Hauler& MakeHauler(StaffFixture& f, const Vec3& at, int capacity) {
    return f.ShopHauler(at, capacity);
  }
  static Target& MakeTarget(StaffFixture& f, const Vec3& at, int room) {
    // Eight places with 8 - room of them stocked: room 2 gives a stall that already holds 6.
    return f.Stall(at, 0, 8, 8 - room);
  }
  static int Units(const Target& t) { return t.currentProduct; }
  static void Tick(StaffFixture& f) { f.manager().MiniMartStaffTick(); }
};

struct MachineKind {
  using Hauler = MachineStaffController;
  using Target = MachineController;
  static constexpr double kWait = 20;
  static Hauler& MakeHauler(StaffFixture& f, const Vec3& at, int capacity) {
    return f.MachineHauler(at, capacity);
  }
  static Target& MakeTarget(StaffFixture& f, const Vec3& at, int room) {
    // Product 0 is the machine's only material. The first loop fills the output pile, the second
    // adds material until no more than room places are left; a slot that starts with fewer free
    // places than room is left as it is.
    MachineController& m = f.Machine(at, {0});
    while (!m.storage->CheckStorageFull()) m.storage->AddItemInStorage();
    while (m.CapacityLeft(0) > room) m.TakeOne(0);
    return m;
  }
  static int Units(const Target& t) { return t.ListMaterial[0].totalCurrent; }
  static void Tick(StaffFixture& f) { f.manager().MachineStaffTick(); }
};

// The tests reach these members through this-> because the base class depends on the type
// parameter, so plain names would not be looked up in it.
template <class Kind>
class HaulerTest : public ::testing::Test {
 protected:
  // A hauler at (-10, 0, 0), a pile of product A at the origin, the target
  // at (10, 0, 6).
  void Build(int pileUnits, int room, int capacity = 4) {
    hauler = &Kind::MakeHauler(f, {-10, 0, 0}, capacity);
    pile = &f.Pile({0, 0, 0}, 0, 12, pileUnits);
    target = &Kind::MakeTarget(f, {10, 0, 6}, room);
    // Read last, after the target has been stocked, so that tests can compare deliveries as before
    // + n for both kinds.
    before = Kind::Units(*target);
  }
  CarrierController& stack() { return *hauler->carrierController; }
  // pointStart moves on as soon as the hauler leaves a stop, so it cannot tell walking from
  // standing; isWait adds that.
  bool ArrivedAt(int point) { return hauler->pointStart == point && hauler->isWait; }

  StaffFixture f;
  // These pointers stay null until Build has run.
  typename Kind::Hauler* hauler = nullptr;
  StorageField* pile = nullptr;
  typename Kind::Target* target = nullptr;
  int before = 0;
};

using Kinds = ::testing::Types<ShopKind, MachineKind>;
TYPED_TEST_SUITE(HaulerTest, Kinds);

TYPED_TEST(HaulerTest, LoadsItsFullStackAndEndsTheJobAtTheTargetOnceItIsEmpty) {
  this->Build(10, 4);
  TypeParam::Tick(this->f);
  ASSERT_TRUE(this->hauler->isWorking);
  EXPECT_EQ(this->target->objStaff, &this->hauler->gameObject());
  // pointStart turns 1 as the hauler leaves the pile, so the counts below are those at departure:
  // 4 units on the stack and 10 - 4 = 6 in the pile.
  ASSERT_TRUE(this->f.RunUntil([&] { return this->hauler->pointStart == 1; }, 10));
  EXPECT_EQ(this->stack().Count(), 4) << "a full stack leaves the pile";
  EXPECT_EQ(this->pile->totalCurrent, 6);
  EXPECT_TRUE(this->pile->carriers.empty()) << "it left the pile's carriers";
  ASSERT_TRUE(this->f.RunUntil([&] { return !this->hauler->isWorking; }, 10));
  EXPECT_EQ(TypeParam::Units(*this->target), this->before + 4);
  EXPECT_EQ(this->stack().Count(), 0);
  EXPECT_EQ(this->hauler->pointStart, 1) << "the job ends at the target, not at the bin";
  EXPECT_EQ(this->target->objStaff, nullptr) << "the target is free for the next tick";
  EXPECT_TRUE(this->target->carriers.empty());
  EXPECT_FALSE(this->hauler->disposable.active());
}

TYPED_TEST(HaulerTest, AThinPileIsWaitedOnAndLeftWithWhatItGaveAfterTheWait) {
  // Two units cannot fill a stack of 4, so the hauler has to wait at the pile; room 6 makes sure
  // the target never holds it up.
  this->Build(2, 6);
  TypeParam::Tick(this->f);
  ASSERT_TRUE(this->f.RunUntil([&] { return this->ArrivedAt(0); }, 10));
  const double arrival = Time::time();
  // Long enough to load both units, yet shorter than either kind's wait, so the unit added next
  // still arrives in time.
  this->f.Advance(1.5);
  EXPECT_EQ(this->stack().Count(), 2);
  this->pile->AddItemInStorage();  // the pile produces while the hauler waits
  ASSERT_TRUE(this->f.RunUntil([&] { return this->hauler->pointStart == 1; }, 25));
  // Measured from the arrival: the unit that came in at 1.5 s neither restarts the wait nor ends
  // it early.
  EXPECT_NEAR(Time::time() - arrival, TypeParam::kWait, 0.05);
  EXPECT_EQ(this->stack().Count(), 3) << "what came in meanwhile was loaded too";
  ASSERT_TRUE(this->f.RunUntil([&] { return !this->hauler->isWorking; }, 10));
  EXPECT_EQ(TypeParam::Units(*this->target), this->before + 3);
}

TYPED_TEST(HaulerTest, WhatTheTargetHasNoRoomForGoesToTheBinAfterTheWait) {
  // Four units are carried to a target with two free places, so two are delivered and two are left
  // for the bin.
  this->Build(10, 2);
  // The counter is static and may already hold units from other tests, so only its growth is
  // compared.
  const long recycled = GameStats::unitsRecycled;
  TypeParam::Tick(this->f);
  ASSERT_TRUE(this->f.RunUntil([&] { return this->ArrivedAt(1); }, 10));
  const double arrival = Time::time();
  ASSERT_TRUE(this->f.RunUntil([&] { return this->hauler->pointStart == 2; }, 25));
  EXPECT_NEAR(Time::time() - arrival, TypeParam::kWait, 0.05);
  EXPECT_EQ(TypeParam::Units(*this->target), this->before + 2) << "the target filled up";
  EXPECT_EQ(this->stack().Count(), 2);
  EXPECT_TRUE(this->target->carriers.empty());
  EXPECT_EQ(this->target->objStaff, &this->hauler->gameObject()) << "still its job on the way";
  ASSERT_TRUE(this->f.RunUntil([&] { return !this->hauler->isWorking; }, 10));
  EXPECT_EQ(this->target->objStaff, nullptr);
  this->f.Advance(0.5);  // it walks on into the bin
  // The job may end at the bin's waiting point, before the bin has taken the units. That is why
  // the target's release is checked first and the empty stack only after the extra half second.
  EXPECT_EQ(this->stack().Count(), 0);
  EXPECT_EQ(GameStats::unitsRecycled - recycled, 2);
}

TYPED_TEST(HaulerTest, AnEmptyPileAndAnEmptyStackEndTheJobOnArrival) {
  this->Build(1, 4);
  TypeParam::Tick(this->f);
  ASSERT_TRUE(this->hauler->isWorking);
  // Taken after the tick, so the job was given while the pile still had a unit and the hauler
  // finds it empty on arrival.
  this->pile->RemoveItemStorage();  // someone else took the last unit
  // For the machine kind this 10 s limit is below the 20 s wait, so a hauler that waited at the
  // empty pile would time out here.
  ASSERT_TRUE(this->f.RunUntil([&] { return !this->hauler->isWorking; }, 10));
  EXPECT_LT(glm::distance(this->hauler->transform().position(), this->pile->transform().position()),
            1.0f)
      << "it ended on arriving at the pile";
  EXPECT_EQ(this->target->objStaff, nullptr);
  EXPECT_TRUE(this->pile->carriers.empty());
  this->pile->AddItemInStorage();
  TypeParam::Tick(this->f);
  EXPECT_TRUE(this->hauler->isWorking) << "the next tick can send it again";
}

TYPED_TEST(HaulerTest, JobAfterJobKeepsExactlyOneRouteCheck) {
  // A stack of 1 makes each job deliver a single unit, so three jobs fit into the 4 free places
  // and the pile of 12 does not run out.
  this->Build(12, 4, 1);
  TimerScheduler& timers = *TimerScheduler::Current();
  // Counted once everything is built, so timers that exist without a job are part of the baseline.
  const size_t idle = timers.pendingCount();
  for (int job = 0; job < 3; ++job) {
    TypeParam::Tick(this->f);
    ASSERT_TRUE(this->hauler->isWorking) << "job " << job;
    // A job may hold one timer more than the baseline and must give it back at its end. A leaked
    // check would push the count up by one with each job.
    EXPECT_EQ(timers.pendingCount(), idle + 1) << "job " << job;
    ASSERT_TRUE(this->f.RunUntil([&] { return !this->hauler->isWorking; }, 10)) << "job " << job;
    EXPECT_EQ(timers.pendingCount(), idle) << "job " << job;
  }
  EXPECT_EQ(TypeParam::Units(*this->target), this->before + 3);
}

// The shipped hauler and recycle bin: the stack size comes from the stack
// track of the hauler's own target, and the bin's waiting point is close
// enough for the body to walk into the bin.
TEST(ShippedHaulerTest, CarriesAFullStackAndLosesWhatTheStallHasNoRoomForInTheShippedBin) {
  for (const char* name : {"prefabs/shop_staff", "prefabs/machine_staff"}) {
    SCOPED_TRACE(name);
    StaffFixture f;
    const Prefab* haulerPrefab = SimFixture::Content().FindPrefab(name);
    const Prefab* binPrefab = SimFixture::Content().FindPrefab("prefabs/recycle_bin");
    ASSERT_TRUE(haulerPrefab && binPrefab);
    SceneObject* binObject = binPrefab->Instantiate(f.world());
    binObject->transform().SetPosition({-12, 0, 12});
    // Replaces the fixture's far bin in the manager, so that leftovers go to the shipped one.
    f.manager().recyle = binObject->GetComponent<RecyleController>();
    SceneObject* o = haulerPrefab->Instantiate(f.world());
    o->transform().SetPosition({-10, 0, 0});
    StorageField& pile = f.Pile({0, 0, 0}, 0, 12, 10);
    const bool shop = std::string(name) == "prefabs/shop_staff";
    if (shop) {
      f.Stall({10, 0, 6}, 0, 8, 6);
    } else {
      // Leaves the same two free places as the stall above with 6 of 8, so both prefabs end with
      // two units in the bin.
      MachineKind::MakeTarget(f, {10, 0, 6}, 2);
    }
    f.Frame();
    auto* carrier = o->GetComponent<CarrierController>();
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->MaxProduct, 4) << "the stack track of its target";
    const long recycled = GameStats::unitsRecycled;
    shop ? f.manager().MiniMartStaffTick() : f.manager().MachineStaffTick();
    ASSERT_TRUE(f.RunUntil([&] { return carrier->Count() == 4; }, 10));
    EXPECT_EQ(pile.totalCurrent, 6);
    // The limit has to cover the walk to the target, the machine hauler's 20 s wait and the walk
    // to the bin.
    ASSERT_TRUE(f.RunUntil([&] { return GameStats::unitsRecycled - recycled == 2; }, 30));
    EXPECT_EQ(carrier->Count(), 0);
  }
}

}  // namespace
}  // namespace gf
