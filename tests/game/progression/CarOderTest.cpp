/*
 * Follows the delivery truck through its life: an order drawn from the stalls two seconds after
 * the start, the drive to the parking spot, units taken from the player's stack in ticks, then
 * departure and a pause of 300 seconds. The order lives both in truck.oderCars and in
 * PlayerPrefSave, so tests compare the two, or build a second truck over the same save. Advance
 * plays game time through, while Clock::Advance jumps the wall clock and is followed by a frame so
 * that the truck can react. The last test loads the first map and checks the truck's place there
 * by geometry.
 */
#include "game/progression/CarOder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextForms.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/player/CarrierController.h"
#include "game/production/FieldController.h"
#include "game/production/MachineController.h"
#include "game/production/StorageField.h"
#include "game/progression/UnlockItem.h"
#include "game/shop/CashierController.h"
#include "game/shop/StallController.h"
#include "game/world/GameStateManager.h"
#include "tests/game/progression/CarOderFixture.h"

namespace gf {
namespace {

// Rebuilds the order from the save, field by field, so it can be compared with truck.oderCars as a
// whole, line order included. A stored count of 0 gives an empty list.
std::vector<ItemOderCar> StoredLines() {
  std::vector<ItemOderCar> lines;
  for (int i = 0; i < PlayerPrefSave::TotalOderCar(); ++i)
    lines.push_back({PlayerPrefSave::GetIDProductOderCar(i),
                     PlayerPrefSave::GetTotalCurrentOderCar(i),
                     PlayerPrefSave::GetTotalNeedOderCarOderCar(i)});
  return lines;
}

// Returns the first line for the product, or null when it is not ordered. The pointer leads into
// truck.oderCars, so it must not be kept across anything that changes that vector.
const ItemOderCar* LineOf(const CarOder& truck, int idProduct) {
  for (const ItemOderCar& line : truck.oderCars)
    if (line.idProduct == idProduct) return &line;
  return nullptr;
}

// Five stalls of distinct products; display slots 8, 5, 6, 4 and 10.
struct FiveStalls : CarOderFixture {
  // The stalls stand 6 apart from x = -20 to x = 4, away from the truck at x = 20. They must exist
  // before the truck draws its order, hence the frame here and the truck left to the test.
  FiveStalls() {
    const int slots[] = {8, 5, 6, 4, 10};
    for (int id = 0; id < 5; ++id)
      MakeStall("Stall" + std::to_string(id), {-20.0f + 6 * id, 0, 10}, id, slots[id]);
    Frame();
  }
};

TEST(CarOderTest, AFirstVisitOrdersTwoToFourLinesFromDistinctStallsTwoSecondsIn) {
  // Indexed by product id: 8, 5, 6, 4 and 10 display slots halve to 4, 2, 3, 2 and 5, so the 5 is
  // the value that shows the rounding.
  const int need[] = {4, 2, 3, 2, 5};  // half the display slots, rounded down
  std::set<size_t> counts;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    FiveStalls f;
    // Seeded after the stalls are built and right before the truck, so nothing drawn during set-up
    // comes between the seed and the order.
    Random::InitState(seed);
    CarOder& truck = f.MakeTruck();
    // The two steps bracket the delay: at 1.9 s nothing may be saved or drawn yet, at 2.1 s the
    // order must be there.
    f.Advance(1.9);
    EXPECT_EQ(PlayerPrefSave::UnlockCarOder(), 0) << "seed " << seed;
    EXPECT_TRUE(truck.oderCars.empty());
    f.Advance(0.2);
    ASSERT_EQ(truck.currentStatus, StatusCarOder::StartOder) << "seed " << seed;
    EXPECT_EQ(PlayerPrefSave::UnlockCarOder(), 1);
    counts.insert(truck.oderCars.size());
    std::set<int> products;
    for (const ItemOderCar& line : truck.oderCars) {
      products.insert(line.idProduct);
      EXPECT_EQ(line.totalNeed, need[line.idProduct]) << "seed " << seed;
      EXPECT_EQ(line.totalCurrent, 0);
    }
    EXPECT_EQ(products.size(), truck.oderCars.size()) << "lines come from distinct stalls";
    EXPECT_EQ(StoredLines(), truck.oderCars) << "seed " << seed;
    // The order is about 0.1 s old here, which must still read as 0 seconds since its creation.
    EXPECT_EQ(CurrencyManager::Offline(PlayerPrefSave::TimeStartCarOder()), 0);
    // The board has four slots whatever the size of the order. Slots past the last line must be
    // hidden, and their icon and text are not looked at.
    for (size_t slot = 0; slot < 4; ++slot) {
      const bool used = slot < truck.oderCars.size();
      EXPECT_EQ(truck.ItemUIMaterial[slot]->activeSelf(), used) << "seed " << seed;
      if (used) {
        EXPECT_EQ(f.BoardIcon(static_cast<int>(slot)),
                  "icon/p" + std::to_string(truck.oderCars[slot].idProduct));
        EXPECT_EQ(f.BoardCount(static_cast<int>(slot)),
                  "0/" + std::to_string(truck.oderCars[slot].totalNeed));
      }
    }
  }
  // Equality checks both limits and that 2, 3 and 4 each turn up within the 30 seeds.
  EXPECT_EQ(counts, (std::set<size_t>{2, 3, 4}));
}

TEST(CarOderTest, TheTruckDrivesInParksAndShowsItsButtonAndBoard) {
  FiveStalls f;
  CarOder& truck = f.MakeTruck();
  // Only about 0.1 s of the drive has passed. The truck started at x = 40, so it must still be
  // beyond x = 30, with the button and the board hidden until it parks.
  f.Advance(2.1);
  EXPECT_FALSE(f.truckButton->activeSelf());
  EXPECT_FALSE(truck.objUI->activeSelf());
  EXPECT_TRUE(truck.modelCar->activeSelf());
  EXPECT_GT(truck.modelCar->transform().position().x, CarOderFixture::kParkX + 10);
  f.Advance(4.0);
  EXPECT_EQ(truck.currentStatus, StatusCarOder::WaitOder);
  EXPECT_NEAR(truck.modelCar->transform().position().x, CarOderFixture::kParkX, 1e-3);
  EXPECT_TRUE(f.truckButton->activeSelf());
  EXPECT_TRUE(truck.objUI->activeSelf());
}

// One stall gives a single line, below the usual minimum of two, because lines come from distinct
// stalls. With two stalls the upper limit is already reached, so the seed cannot change the size.
TEST(CarOderTest, AnOrderHasNoMoreLinesThanThereAreStalls) {
  struct Case {
    int stalls;
    size_t lines;
  };
  const Case cases[] = {{1, 1}, {2, 2}};
  for (const Case& c : cases)
    for (uint64_t seed = 1; seed <= 5; ++seed) {
      CarOderFixture f;
      for (int id = 0; id < c.stalls; ++id)
        f.MakeStall("Stall" + std::to_string(id), {6.0f * id, 0, 10}, id, 6);
      f.Frame();
      Random::InitState(seed);
      CarOder& truck = f.MakeTruck();
      f.Advance(2.1);
      EXPECT_EQ(truck.oderCars.size(), c.lines) << c.stalls << " stalls, seed " << seed;
      EXPECT_EQ(PlayerPrefSave::TotalOderCar(), static_cast<int>(c.lines));
    }
}

// Finding no stall at 2 s starts the same pause as a finished order, rather than a retry on the
// next frame.
TEST(CarOderTest, WithNoStallThereIsNoOrderUntilOneComesAfterThePause) {
  CarOderFixture f;
  CarOder& truck = f.MakeTruck();
  f.Advance(2.1);
  EXPECT_EQ(truck.currentStatus, StatusCarOder::Off);
  EXPECT_EQ(PlayerPrefSave::TotalOderCar(), 0);
  EXPECT_FALSE(truck.modelCar->activeSelf());
  f.MakeStall("Stall", {0, 0, 10}, 2, 6);
  // The pause of 300 s began at about 2.0 s. This jump and the half second after it bring it to
  // about 298.6 s, still short; the next pair brings it to about 301.1 s.
  Clock::Advance(298);
  f.Advance(0.5);
  EXPECT_EQ(truck.currentStatus, StatusCarOder::Off) << "the pause is not over";
  Clock::Advance(2);
  f.Advance(0.5);
  EXPECT_EQ(truck.currentStatus, StatusCarOder::StartOder);
  ASSERT_EQ(truck.oderCars.size(), 1u);
  // The stall has 6 display slots, so the line asks for 3 of product 2 with none delivered.
  EXPECT_EQ(truck.oderCars[0], (ItemOderCar{2, 0, 3}));
}

// Two stalls, so two lines: product 0 (needs 4) and product 1 (needs 2).
struct ParkedTruck : CarOderFixture {
  // Goes on until the truck is parked: 2 s until the order and about 4 s of driving end before 6.2
  // s. The carrier limit is raised so that the whole order, 4 + 2 units, can be carried at once.
  ParkedTruck() {
    MakeStall("Stall0", {-6, 0, 10}, 0, 8);
    MakeStall("Stall1", {0, 0, 10}, 1, 4);
    Frame();
    carrier().MaxProduct = 10;
    MakeTruck();
    Advance(6.2);
  }
  // Looks the line up by product, as the two lines may come in either order. It dereferences
  // without a check, so it takes only the ids 0 and 1, which this order is sure to hold.
  const ItemOderCar& Line(int id) { return *LineOf(*truck, id); }
};

TEST(CarOderTest, EachTickTakesOneUnitPerLineFromThePlayersStack) {
  ParkedTruck f;
  ASSERT_EQ(f.truck->currentStatus, StatusCarOder::WaitOder);
  f.Give(f.carrier(), 0, 3);
  f.Give(f.carrier(), 1, 1);
  f.Give(f.carrier(), 2, 1);  // not ordered: stays on the stack
  f.StandAtTruck();
  // A few frames let the delivery area notice the player. The first tick comes on entry, without
  // waiting out an interval.
  f.Frames(3);
  EXPECT_EQ(f.Line(0).totalCurrent, 1);
  EXPECT_EQ(f.Line(1).totalCurrent, 1);
  // Ticks are 0.2 s apart. At 0.1 s there is none, at 0.25 s the second has run, and at 0.5 s the
  // third, which takes the last carried unit of product 0.
  f.Advance(0.1);
  EXPECT_EQ(f.Line(0).totalCurrent, 1) << "no second tick within 0.2 s";
  f.Advance(0.15);
  EXPECT_EQ(f.Line(0).totalCurrent, 2);
  EXPECT_EQ(f.Line(1).totalCurrent, 1) << "nothing more of product 1 carried";
  f.Advance(0.25);
  EXPECT_EQ(f.Line(0).totalCurrent, 3);
  EXPECT_EQ(f.StackIds(f.carrier()), (std::vector<int>{2}));
  EXPECT_EQ(StoredLines(), f.truck->oderCars) << "every unit is saved as it goes in";
  // Board slots follow the order of the lines, so the slot showing product 0 has to be found
  // first.
  const size_t slot0 = f.truck->oderCars[0].idProduct == 0 ? 0 : 1;
  EXPECT_EQ(f.BoardCount(static_cast<int>(slot0)), "3/4");
  EXPECT_FALSE(f.panel->isComlete);
}

TEST(CarOderTest, CompletionIsSeenOnTheNextTickAtTheTruckOnly) {
  ParkedTruck f;
  f.Give(f.carrier(), 0, 4);
  f.Give(f.carrier(), 1, 2);
  f.StandAtTruck();
  f.Frames(3);
  f.Advance(0.25);  // the second tick fills both lines
  ASSERT_EQ(f.Line(0).totalCurrent, 2);
  // About 0.7 s after the first tick, the third and fourth ticks have run at 0.4 s and 0.6 s. The
  // fifth, which would see the order full, is due at 0.8 s.
  f.Advance(0.45);
  ASSERT_EQ(f.Line(0).totalCurrent, 4);
  EXPECT_FALSE(f.truck->isComplete) << "the tick that filled the order does not see it full";
  f.WalkAway();
  f.Frames(3);
  f.Advance(5);
  EXPECT_FALSE(f.truck->isComplete) << "no ticks away from the truck";
  EXPECT_FALSE(f.popup->shown());
  // Stepping back in brings a tick at once. It has nothing to deliver, finds both lines full and
  // opens the collection form.
  f.StandAtTruck();
  f.Frames(3);
  EXPECT_TRUE(f.truck->isComplete);
  EXPECT_TRUE(f.panel->isComlete);
  EXPECT_TRUE(f.popup->shown());
  EXPECT_TRUE(f.panel->btnCollect->activeSelf());
}

// An order that is full but was not seen full by a tick counts as unfinished. When its 480 seconds
// are over, the lines are cleared and nothing is paid.
TEST(CarOderTest, WhenTimeRunsOutFirstTheTruckLeavesUnpaid) {
  ParkedTruck f;
  f.Give(f.carrier(), 0, 4);
  f.Give(f.carrier(), 1, 2);
  f.StandAtTruck();
  f.Frames(3);
  f.Advance(0.7);
  f.WalkAway();  // full, but not seen full
  f.Frames(3);
  const double money = PlayerPrefSave::Money();
  // The order is already some seconds old, so a jump by the full 480 s surely passes its end.
  Clock::Advance(480);
  f.Frame();
  EXPECT_EQ(f.truck->currentStatus, StatusCarOder::GetOut);
  EXPECT_FALSE(f.truckButton->activeSelf());
  EXPECT_EQ(PlayerPrefSave::TotalOderCar(), 0);
  EXPECT_EQ(PlayerPrefSave::GetTotalNeedOderCarOderCar(0), 0) << "the lines are cleared";
  // The player returns while the truck is driving out. A tick now would mark the order complete,
  // so the area must be closed as soon as the truck starts to leave.
  f.StandAtTruck();
  f.Advance(2.6);
  EXPECT_EQ(f.truck->currentStatus, StatusCarOder::Off);
  EXPECT_FALSE(f.truck->modelCar->activeSelf());
  EXPECT_FALSE(f.truck->isComplete) << "the area was closed before any tick";
  EXPECT_EQ(PlayerPrefSave::Money(), money);
  EXPECT_EQ(GameStats::truckOrdersCompleted, 0);
}

TEST(CarOderTest, AnOpenOrderComesBackAfterARestartWithTheTimeLeft) {
  struct Case {
    double awaySeconds;
    bool truckBack;
  };
  // The order is about 5 s old when the truck goes. 300 s later it has reached about 305 of its
  // 480 s and is resumed; 540 s later it is past its end and is dropped at start-up.
  const Case cases[] = {{300, true}, {540, false}};
  for (const Case& c : cases) {
    ParkedTruck f;
    f.Give(f.carrier(), 0, 3);
    f.StandAtTruck();
    f.Frames(3);
    f.Advance(0.5);
    // Copies, since the truck they come from is destroyed below.
    const std::vector<ItemOderCar> before = f.truck->oderCars;
    const int elapsed = f.truck->ElapsedOder();
    f.WalkAway();
    f.Frames(3);
    f.DestroyTruck();
    Clock::Advance(c.awaySeconds);
    CarOder& truck = f.MakeTruck();
    // One frame is enough: a saved order is taken up at once, without the two-second delay of a
    // first visit.
    f.Frame();
    if (c.truckBack) {
      EXPECT_EQ(truck.currentStatus, StatusCarOder::StartOder);
      EXPECT_EQ(truck.oderCars, before);
      EXPECT_NEAR(truck.ElapsedOder(), elapsed + 300, 1) << "the clock ran while away";
      f.Advance(4.1);
      EXPECT_EQ(truck.currentStatus, StatusCarOder::WaitOder);
      EXPECT_EQ(f.BoardCount(0),
                std::to_string(before[0].totalCurrent) + "/" + std::to_string(before[0].totalNeed));
    } else {
      EXPECT_EQ(truck.currentStatus, StatusCarOder::Off);
      EXPECT_FALSE(truck.modelCar->activeSelf());
      EXPECT_EQ(PlayerPrefSave::TotalOderCar(), 0);
      EXPECT_EQ(PlayerPrefSave::GetTotalNeedOderCarOderCar(0), 0);
      // The order ended about 65 s before the restart. A pause counted from that end would be over
      // by now, at about 364 s; counted from start-up it stands at 299 s.
      Clock::Advance(299);
      f.Frame();
      EXPECT_EQ(truck.currentStatus, StatusCarOder::Off) << "the pause counts from start-up";
      Clock::Advance(2);
      f.Frame();
      EXPECT_EQ(truck.currentStatus, StatusCarOder::StartOder);
      EXPECT_FALSE(truck.oderCars.empty());
    }
  }
}

// The order is saved per map. The second map starts with no order and its own two-second delay,
// and going back to the first finds the earlier lines unchanged.
TEST(CarOderTest, EachMapKeepsItsOwnTruck) {
  FiveStalls f;
  GameStateManager::Unsubscribe(f.hud);  // no scene loads here
  f.MakeTruck();
  f.Advance(2.1);
  const std::vector<ItemOderCar> map1 = f.truck->oderCars;
  ASSERT_FALSE(map1.empty());
  f.DestroyTruck();

  GameStateManager::Map2();
  CarOder& second = f.MakeTruck();
  f.Frame();
  EXPECT_EQ(second.currentStatus, StatusCarOder::Off) << "not started on this map yet";
  EXPECT_EQ(PlayerPrefSave::TotalOderCar(), 0);
  f.Advance(2.1);
  EXPECT_EQ(second.currentStatus, StatusCarOder::StartOder);
  f.DestroyTruck();

  GameStateManager::Map1();
  CarOder& again = f.MakeTruck();
  f.Frame();
  EXPECT_EQ(again.currentStatus, StatusCarOder::StartOder);
  EXPECT_EQ(again.oderCars, map1);
}

TEST(CarOderTest, ADamagedStoredOrderIsDroppedWithOneLine) {
  struct Case {
    const char* what;
    std::vector<ItemOderCar> lines;
    std::function<void(PrefsStore&)> damage;
  };
  // Each case breaks one rule in an order that would otherwise be resumed. In the first, the line
  // for product 0 is sound, yet the whole order goes, not just the line with product 99.
  const Case cases[] = {
      {"unknown product", {{0, 1, 4}, {99, 0, 2}}, {}},
      {"more delivered than ordered", {{0, 5, 4}}, {}},
      {"nothing ordered", {{0, 0, 0}}, {}},
      {"an absurd count", {{0, 0, 50000}}, {}},
      {"more lines than a board",
       {{0, 0, 4}},
       [](PrefsStore& s) { s.SetInt("TotalOderCarMap1", 7); }},
      {"no creation time", {{0, 0, 4}}, [](PrefsStore& s) { s.DeleteKey("TimeStartCarOderMap1"); }},
      {"a time that is no time",
       {{0, 0, 4}},
       [](PrefsStore& s) { s.SetString("TimeStartCarOderMap1", "soon"); }},
      {"a time far ahead",
       {{0, 0, 4}},
       [](PrefsStore& s) { s.SetString("TimeStartCarOderMap1", "2027-06-01T00:00:00"); }},
  };
  for (const Case& c : cases) {
    CarOderFixture f;
    // The order is 60 s old, well within its 480 s, so it can only be dropped for the damage. The
    // damage must follow this call, which would write over it.
    f.StoreOder(c.lines, 60);
    // Cases with bad lines alone carry an empty function, which would throw if called.
    if (c.damage) c.damage(f.prefs());
    ScopedLogCapture log;
    CarOder& truck = f.MakeTruck();
    f.Frame();
    EXPECT_EQ(truck.currentStatus, StatusCarOder::Off) << c.what;
    EXPECT_TRUE(truck.oderCars.empty()) << c.what;
    EXPECT_EQ(PlayerPrefSave::TotalOderCar(), 0) << c.what;
    EXPECT_FALSE(f.prefs().HasKey("idOderCarMap10")) << c.what;
    EXPECT_TRUE(log.Contains("truck: the saved order of Map1 is damaged")) << c.what << log.text();
  }
}

TEST(CarOderTest, AnOrderTimeInTheDeviceCultureIsReadAndRewritten) {
  CarOderFixture f;
  f.StoreOder({{1, 1, 2}}, 100);
  const std::optional<Culture> us = Culture::ByName("en-US");
  ASSERT_TRUE(us.has_value());
  Clock::SetCulture(*us);
  const DateTime created = Clock::Now().AddSeconds(-100);
  // Replaces the time written by StoreOder with the same moment as en-US text. The truck must read
  // it under the current culture and store it again in the form of TextForms.
  f.prefs().SetString("TimeStartCarOderMap1", us->FormatDateTime(created));
  CarOder& truck = f.MakeTruck();
  f.Frame();
  EXPECT_EQ(truck.currentStatus, StatusCarOder::StartOder);
  EXPECT_EQ(truck.oderCars, (std::vector<ItemOderCar>{{1, 1, 2}}));
  EXPECT_EQ(PlayerPrefSave::TimeStartCarOder(), TextForms::FormatDateTime(created));
  EXPECT_NEAR(truck.ElapsedOder(), 100, 1);
}

// Ground rectangle (x, z) of a box collider as it stands in the world.
struct Area {
  // The limits start inside out, so the first corner sets all four of them.
  float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
  // Takes the corners through the transform, so position, scale and rotation count; a turned box
  // gives the upright rectangle around it. A 4 x 4 box at (20, 0, 0) gives x 18 to 22 and z -2 to
  // 2.
  static Area Of(const Collider& c) {
    Area a;
    for (float dx : {-0.5f, 0.5f})
      for (float dz : {-0.5f, 0.5f}) {
        const Vec3 p = c.transform().TransformPoint(c.center + c.size * Vec3(dx, 0, dz));
        a.x0 = std::min(a.x0, p.x);
        a.x1 = std::max(a.x1, p.x);
        a.z0 = std::min(a.z0, p.z);
        a.z1 = std::max(a.z1, p.z);
      }
    return a;
  }
  Area Grown(float m) const { return {x0 - m, x1 + m, z0 - m, z1 + m}; }
  // Strict comparisons: rectangles that merely share an edge do not overlap.
  bool Overlaps(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
  // Whether the ground segment a-b passes through the rectangle.
  bool Crossed(const Vec3& a, const Vec3& b) const {
    // The part of the segment inside the rectangle, as fractions of the way from a to b. Starting
    // at 0 and 1 keeps the line beyond its two ends out of it. From (10, 0) to (30, 0), x 18 to 22
    // narrows this to 0.4 to 0.6.
    float enter = 0, leave = 1;
    const float from[2] = {a.x, a.z}, to[2] = {b.x, b.z}, lo[2] = {x0, z0}, hi[2] = {x1, z1};
    for (int k = 0; k < 2; ++k) {
      const float d = to[k] - from[k];
      // The segment runs along the other axis. Dividing by d would fail, and it is enough that it
      // lies between the two limits.
      if (std::abs(d) < 1e-6f) {
        if (from[k] < lo[k] || from[k] > hi[k]) return false;
        continue;
      }
      float t0 = (lo[k] - from[k]) / d, t1 = (hi[k] - from[k]) / d;
      // Walking towards smaller values meets the high limit first.
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
      if (enter > leave) return false;
    }
    return true;
  }
};

// Adds the object and everything below it, parents first. The list is not cleared, so one list can
// gather several roots.
void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (Transform* child : o.transform().children()) Collect(child->gameObject(), out);
}

// Skips solid colliders, as an object can carry both kinds, and looks at the object itself, not
// its children. Null when it has no trigger.
const Collider* Trigger(const SceneObject& o) {
  std::vector<Collider*> colliders;
  o.GetComponents(colliders);
  for (const Collider* c : colliders)
    if (c->isTrigger) return c;
  return nullptr;
}

TEST(CarOderTest, TheFirstMapsTruckDrivesOffTheMapAndParksClearOfEverything) {
  SimFixture sim;
  sim.LoadScene(1);
  SceneObject* facility = sim.world().Find("Farm/TruckFacility");
  ASSERT_NE(facility, nullptr);
  const CarOder* truck = facility->GetComponent<CarOder>();
  ASSERT_NE(truck, nullptr);
  ASSERT_TRUE(truck->posWait && truck->posOut && truck->modelCar && truck->objUI);
  ASSERT_EQ(truck->ItemUIMaterial.size(), 4u);
  const Collider* delivery = Trigger(*facility);
  ASSERT_NE(delivery, nullptr);
  const SceneObject* ground = sim.world().Find("Ground");
  ASSERT_NE(ground, nullptr);
  const float eastEdge = ground->transform().TransformPoint({0.5f, 0, 0}).x;

  const Vec3 wait = truck->posWait->position();
  const Vec3 out = truck->posOut->position();
  constexpr float kHalfLength = 2.1f, kHalfWidth = 1.0f, kMargin = 0.5f;
  EXPECT_NEAR(wait.z, out.z, 1e-3) << "the truck drives straight along x";
  EXPECT_GT(out.x - kHalfLength, eastEdge) << "the truck starts and ends off the ground";
  // The ground swept by the truck between its two ends, with its own half length and width added,
  // then the margin on every side.
  const Area route =
      Area{std::min(wait.x, out.x) - kHalfLength, std::max(wait.x, out.x) + kHalfLength,
           wait.z - kHalfWidth, wait.z + kHalfWidth}
          .Grown(kMargin);
  const Area area = Area::Of(*delivery);
  EXPECT_TRUE(area.x0 < wait.x && wait.x < area.x1 && area.z0 < wait.z && wait.z < area.z1)
      << "the delivery area is at the parking spot";

  std::vector<SceneObject*> objects;
  for (SceneObject* root : sim.world().roots()) Collect(*root, objects);
  std::vector<Vec3> stands;
  for (SceneObject* o : objects) {
    if (o == facility || o->transform().IsChildOf(facility->transform())) continue;
    const Collider* trigger = Trigger(*o);
    const UnlockItem* pad = o->GetComponent<UnlockItem>();
    const bool place = o->GetComponent<StallController>() || o->GetComponent<MachineController>() ||
                       o->GetComponent<StorageField>() || o->GetComponent<FieldController>() ||
                       o->GetComponent<CashierController>() || o->GetComponent<RecyleController>();
    // The player's starting point counts as a place to walk from, though it need not have a
    // trigger, so it is taken before the filter below.
    if (o->tag() == "MainPlayer") stands.push_back(o->transform().position());
    if (!trigger || !(place || pad)) continue;
    if (pad && pad->objUnlock == facility) continue;  // gone before the truck comes
    const Area a = Area::Of(*trigger);
    EXPECT_FALSE(a.Overlaps(route)) << o->Path() << " is on the truck's route";
    EXPECT_FALSE(a.Overlaps(area)) << o->Path() << " touches the delivery area";
    if (place) stands.push_back(trigger->transform().TransformPoint(trigger->center));
  }
  // Guards against a pass with hardly anything found, since the pair check below holds trivially
  // for an empty list.
  ASSERT_GT(stands.size(), 10u);
  // Walking between two places never takes the player through the truck.
  const Area walkArea = area.Grown(0.4f);
  // Tries the straight walk between each pair once; direction does not matter to Crossed.
  for (size_t i = 0; i < stands.size(); ++i)
    for (size_t j = i + 1; j < stands.size(); ++j)
      EXPECT_FALSE(walkArea.Crossed(stands[i], stands[j]))
          << "the walk " << i << " -> " << j << " crosses the delivery area";
}

}  // namespace
}  // namespace gf
