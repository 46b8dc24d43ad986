/*
 * Checks customers on a shopping visit and the manager that sends them out. The customer tests
 * build one visit by hand: an order line claims a place at a stall, and the customer then takes
 * units, pays or gives up. The manager tests cover which place and quantity a new customer gets,
 * how many may shop at once, and how the waits between spawns change over time and with the boost.
 * Tests that measure draws or pace seed the random generator first, so that their runs repeat.
 */
#include "game/shop/CustomerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameStats.h"
#include "tests/game/support/ShopFixture.h"

namespace gf {
namespace {

// One stocked stall of product B (price 1.5) and one of C (price 4), a
// cashier, and a customer standing at the B stall's first place.
class VisitFixture : public ShopFixture {
 public:
  // The customer comes last, so that it does not live through the 1.8 s of game time that stocking
  // each stall takes.
  VisitFixture() {
    stallB = &MakeStall("StallB", {0, 0, 0}, 1, 8);
    stallC = &MakeStall("StallC", {10, 0, 0}, 2, 8);
    cashier = &MakeCashier("Cashier", {20, 0, 0});
    Frame();
    Stock(*stallB, 1, 6);
    Stock(*stallC, 2, 6);
    customer = &MakeCustomer("Shopper", stallB->customerWait[0]->posWait->position());
    Frame();
  }
  // Hands the stock over through a worker registered directly, so it can stand far from the stall.
  // The time allowed is 0.25 s per unit plus 0.3 s, which is 1.8 s for six units; the worker is
  // removed afterwards so the stall stops drawing on it.
  void Stock(StallController& stall, int id, int count) {
    CarrierController& worker = MakeCarrier("Stocker", {50, 0, 50}, count);
    Give(worker, id, count);
    stall.AddCarrier(&worker);
    Advance(0.25 * count + 0.3);
    stall.RemoveCarrier(&worker);
  }
  // Claims the place for the customer and builds a line that points back to it. Both links are
  // needed: the place names its holder, and the line knows which place to release. The index must
  // be valid and the place free, because an earlier holder is overwritten.
  Oder LineAt(StallController& stall, int place, int need) {
    Oder line;
    CustomerBuyProduct* slot = stall.customerWait[static_cast<size_t>(place)];
    slot->customer = customer;
    line.id = slot->idProduct;
    line.countNeed = need;
    line.posWait = slot->posWait;
    line.dataWait = slot;
    line.stall = &stall;
    return line;
  }

  StallController* stallB = nullptr;
  StallController* stallC = nullptr;
  CashierController* cashier = nullptr;
  CustomerController* customer = nullptr;
};

TEST(CustomerTest, TakesOneUnitASecondAndFinishesTheLineASecondAfterTheLast) {
  VisitFixture f;
  const int before = f.stallB->currentProduct;
  f.customer->AddOder(f.LineAt(*f.stallB, 0, 3));
  EXPECT_EQ(f.customer->statusCustomer, StatusCustomer::GoShopping);
  f.Frame();  // within 2 units: waiting at the place from this frame
  ASSERT_EQ(f.customer->statusCustomer, StatusCustomer::WaitOder);
  // The clock starts once the customer is waiting, so units are due at 1, 2 and 3 s and the line
  // ends at 4 s; the limit of 4.5 s stops the loop if it does not.
  const double start = Time::time();
  std::vector<double> taken;
  int last = before;
  while (Time::time() - start < 4.5 && f.customer->statusCustomer == StatusCustomer::WaitOder) {
    f.Frame();
    if (f.stallB->currentProduct != last) {
      taken.push_back(Time::time() - start);
      last = f.stallB->currentProduct;
    }
  }
  ASSERT_EQ(taken.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(taken[static_cast<size_t>(i)], i + 1.0, 0.05);
  EXPECT_NEAR(Time::time() - start, 4.0, 0.05) << "the line ends one tick after its last unit";
  EXPECT_EQ(f.stallB->customerWait[0]->customer, nullptr) << "its place is free again";
}

TEST(CustomerTest, BubbleCountsUpAsSoonAsAUnitLeavesTheStall) {
  VisitFixture f;
  SceneObject* entry = f.Create("Line0");
  f.Create("Icon", entry)->AddComponent<Image>();
  Text& count = f.Create("Count", entry)->AddComponent<Text>();
  f.customer->listItemUI = {entry};
  f.customer->AddOder(f.LineAt(*f.stallB, 0, 3));
  EXPECT_EQ(count.text, "0/3");
  f.Advance(1.02);
  EXPECT_EQ(count.text, "1/3");
}

// The taken counts are set by hand, which skips the shopping itself. The second PayMoney must
// change nothing, or the counter would hold 14 and two payers would be counted.
TEST(CustomerTest, PaysTheCataloguePricesOfWhatItTookOnce) {
  VisitFixture f;
  f.customer->AddOder(f.LineAt(*f.stallB, 0, 2));
  f.customer->oders[0].countCurrent = 2;
  f.customer->oders.push_back(f.LineAt(*f.stallC, 0, 1));
  f.customer->oders[1].countCurrent = 1;
  f.customer->cashier = f.cashier;
  f.customer->PayMoney();
  f.customer->PayMoney();
  EXPECT_FLOAT_EQ(f.customer->money, 7.0f);  // 2 × 1.5 + 1 × 4
  EXPECT_FLOAT_EQ(f.cashier->TotalMoney, 7.0f);
  EXPECT_EQ(GameStats::customersPaid, 1);
}

TEST(CustomerTest, GivesUpAfterItsPatienceAndFreesThePlace) {
  VisitFixture f;
  Oder line = f.LineAt(*f.stallB, 1, 1);
  f.customer->AddOder(line);
  // Emptied after the line is added, so the customer has a claimed place but nothing to take. It
  // still waits after 119 s and has left by 120.5 s.
  f.stallB->currentProduct = 0;  // nothing left to take
  f.Frame();
  ASSERT_EQ(f.customer->statusCustomer, StatusCustomer::WaitOder);
  f.Advance(119.0);
  EXPECT_EQ(f.customer->statusCustomer, StatusCustomer::WaitOder);
  EXPECT_EQ(f.stallB->customerWait[1]->customer, f.customer);
  f.Advance(1.5);
  EXPECT_EQ(f.customer->statusCustomer, StatusCustomer::GoHome);
  EXPECT_EQ(f.stallB->customerWait[1]->customer, nullptr);
  EXPECT_EQ(GameStats::customersGaveUp, 1);
}

// No cashier exists, so the customer is sent home without claiming a place; the last check finds
// every place still free.
TEST(CustomerTest, WithoutACashierACustomerLeavesInsteadOfShopping) {
  ShopFixture shop;
  StallController& stall = shop.MakeStall("Stall", {0, 0, 0}, 0, 4);
  shop.Frame();
  CustomerController& c = shop.MakeCustomer("Shopper", {0, 0, 2});
  CustomerManager& manager = shop.MakeManager({{0, 0, 20}});
  shop.Frame();
  manager.SetOderForCustomer(&c);
  EXPECT_EQ(c.statusCustomer, StatusCustomer::GoHome);
  for (const CustomerBuyProduct* place : stall.customerWait) EXPECT_EQ(place->customer, nullptr);
}

TEST(CustomerManagerTest, FirstLinesNeverTakeTheLastFreePlaceUnlessItIsTheOnlyOne) {
  ShopFixture shop;
  shop.MakeStall("Stall", {0, 0, 0}, 0, 4, 3);
  shop.MakeCashier("Cashier", {20, 0, 0});
  CustomerManager& manager = shop.MakeManager({{0, 0, 20}});
  shop.Frame();
  auto& places = shop.manager().ListPosCustomerWaitProduct;
  std::map<CustomerBuyProduct*, int> chosen;
  std::map<int, int> quantities;
  Random::InitState(42);
  for (int i = 0; i < 600; ++i) {
    CustomerController& c = shop.MakeCustomer("c", {0, 0, 20});
    manager.SetOderForCustomer(&c);
    ASSERT_EQ(c.oders.size(), 1u);
    ++chosen[c.oders[0].dataWait];
    ++quantities[c.oders[0].countNeed];
    // Frees the place again, so each of the 600 draws sees all three places open.
    c.oders[0].dataWait->customer = nullptr;
    shop.world().Destroy(&c.gameObject());
  }
  EXPECT_EQ(chosen.count(places[2]), 0u) << "the draw stops one short of the last place";
  EXPECT_GT(chosen[places[0]], 200);
  EXPECT_GT(chosen[places[1]], 200);
  // 48 % one unit, 24 % two, 16 % three, 12 % four.
  EXPECT_NEAR(quantities[1] / 600.0, 0.48, 0.06);
  // The shares fall as 1/n, so two, three and four units get 1/2, 1/3 and 1/4 of the 48 %. Of 600
  // draws, about 288, 144, 96 and 72 are expected.
  EXPECT_NEAR(quantities[2] / 600.0, 0.24, 0.05);
  EXPECT_NEAR(quantities[3] / 600.0, 0.16, 0.05);
  EXPECT_NEAR(quantities[4] / 600.0, 0.12, 0.05);
  EXPECT_EQ(quantities.size(), 4u);

  // A place counts as taken once its customer pointer is not null, so the manager's address fills
  // these two without any customer being made.
  places[0]->customer = places[1]->customer = reinterpret_cast<CustomerController*>(&manager);
  CustomerController& last = shop.MakeCustomer("last", {0, 0, 20});
  manager.SetOderForCustomer(&last);
  EXPECT_EQ(last.oders.at(0).dataWait, places[2]) << "a single free place is taken";
}

// One crop stall gives 3, the machine stall adds 1 and the boost adds 10, once: a second call
// leaves 14, not 24.
TEST(CustomerManagerTest, TheLimitGrowsWithStallsAndTheBoostAndTheBoostIsIdempotent) {
  ShopFixture shop;
  CustomerManager& manager = shop.MakeManager({{0, 0, 20}});
  shop.MakeStall("Crop", {0, 0, 0}, 0, 4);
  shop.Frame();
  EXPECT_EQ(manager.CaculatorMaxCustomer(), 3);
  shop.MakeStall("Machine", {8, 0, 0}, 2, 4, 3, TypeStall::StallMachine);
  shop.Frame();
  EXPECT_EQ(manager.CaculatorMaxCustomer(), 4);
  manager.OnAdsCustomer();
  manager.OnAdsCustomer();
  EXPECT_EQ(manager.CaculatorMaxCustomer(), 14);
}

// A shop with one crop stall of six places and a customer manager, and the
// game seconds (since the manager started) at which customers were spawned.
class PaceFixture : public ShopFixture {
 public:
  PaceFixture() {
    MakeStall("Crop", {0, 0, 0}, 0, 8, 6);
    MakeCashier("Cashier", {20, 0, 0});
    Frame();
    // Seeded before the manager exists, so every run draws the same waits; start is read after it,
    // so times count from the manager's creation.
    Random::InitState(5);
    customers = &MakeManager({{0, 0, 30}});
    start = Time::time();
  }
  // Runs to `until` seconds after the start; with `evict`, every customer is
  // sent away as it arrives, so that the limit never turns a spawn away.
  void RunUntil(double until, bool evict) {
    while (Time::time() - start < until - 1e-9) {
      Frame();
      // Adds one time for each newly counted spawn, even if several fall in one frame. Since seen
      // begins at 0, the static counter has to be 0 when the fixture starts.
      for (long n = seen; n < GameStats::customersSpawned; ++n) spawns.push_back(Now());
      seen = GameStats::customersSpawned;
      if (evict) Evict();
    }
  }
  // Releases the places a customer's lines hold before the lines are cleared, since the lines are
  // what tells this method which places to free. The loop can end only because RemoveCustomer
  // takes the customer off the list.
  void Evict() {
    while (!customers->ListCustomerShopping.empty()) {
      CustomerController* c = customers->ListCustomerShopping.front();
      for (Oder& line : c->oders)
        if (line.dataWait) line.dataWait->customer = nullptr;
      c->oders.clear();
      customers->RemoveCustomer(c, false);
      c->gameObject().SetActive(false);
    }
  }
  double Now() const { return Time::time() - start; }

  CustomerManager* customers = nullptr;
  double start = 0;
  long seen = 0;
  std::vector<double> spawns;
};

// Timers fire on the first frame at or after their time.
constexpr double kSlack = 2.5 / 60.0;

// The third spawn comes by about 8 s at the latest: 2 s before the loop, then three waits of at
// most 2 s. The remaining 6 s show that no fourth follows.
TEST(CustomerManagerTest, SpawnsUpToTheLimitAtTheScheduledPace) {
  PaceFixture f;
  f.RunUntil(14, false);
  ASSERT_EQ(f.spawns.size(), 3u) << "one crop stall admits three";
  EXPECT_EQ(f.customers->ListCustomerShopping.size(), 3u);
  EXPECT_GE(f.spawns[0], 3.0 - kSlack) << "the loop starts 2 s in, then waits 1 to 2 s";
  EXPECT_LE(f.spawns[0], 4.0 + kSlack);
  for (size_t i = 1; i < f.spawns.size(); ++i) {
    EXPECT_GE(f.spawns[i] - f.spawns[i - 1], 1.0 - kSlack) << i;
    EXPECT_LE(f.spawns[i] - f.spawns[i - 1], 2.0 + kSlack) << i;
  }
}

TEST(CustomerManagerTest, GapsAreOneToTwoSecondsForHalfAMinuteThenSevenToNine) {
  PaceFixture f;
  f.RunUntil(90, true);
  std::vector<double> early, late;
  for (size_t i = 1; i < f.spawns.size(); ++i) {
    const double from = f.spawns[i - 1], gap = f.spawns[i] - from;
    // A pass that ends in the very frame of the switch may draw either way.
    if (std::abs(from - 30) < kSlack) continue;
    (from < 30 ? early : late).push_back(gap);
  }
  ASSERT_GE(early.size(), 12u);
  ASSERT_GE(late.size(), 6u);
  for (double gap : early) {
    EXPECT_GE(gap, 1.0 - kSlack);
    EXPECT_LE(gap, 2.0 + kSlack);
  }
  for (double gap : late) {
    EXPECT_GE(gap, 7.0 - kSlack);
    EXPECT_LE(gap, 9.0 + kSlack);
  }
  // Drawn across the interval, not one fixed wait.
  EXPECT_GT(
      *std::max_element(early.begin(), early.end()) - *std::min_element(early.begin(), early.end()),
      0.4);
  EXPECT_GT(
      *std::max_element(late.begin(), late.end()) - *std::min_element(late.begin(), late.end()),
      0.6);
}

TEST(CustomerManagerTest, TheBoostShortensTheWaitAtOnceAndPressingTwiceIsPressingOnce) {
  struct Run {
    std::vector<double> spawns;
    int limit = 0;
    bool on = false;
  };
  // Pressed just after a spawn of the slow phase, when 7 to 9 s are pending.
  const auto play = [](int presses) {
    // Each run starts from the same seed, which is why the spawn times of one, two and three
    // presses can be compared for exact equality.
    PaceFixture f;
    f.RunUntil(40, true);
    const size_t before = f.spawns.size();
    while (f.spawns.size() == before) f.RunUntil(f.Now() + 1.0 / 60.0, true);
    const double pressed = f.Now();
    for (int i = 0; i < presses; ++i) {
      f.customers->OnAdsCustomer();
      f.RunUntil(f.Now() + 0.5, true);
    }
    // Measured from the first press, so all runs cover the same 20 s however many half-second
    // steps the presses took.
    f.RunUntil(pressed + 20, true);
    Run run;
    for (double t : f.spawns)
      if (t >= pressed) run.spawns.push_back(t - pressed);
    run.limit = f.customers->MaxCustomer;
    run.on = f.customers->isAdsCustomer;
    return run;
  };
  const Run once = play(1), twice = play(2), thrice = play(3);
  ASSERT_GE(once.spawns.size(), 10u);
  EXPECT_EQ(once.spawns[0], 0.0) << "the spawn the press followed";
  EXPECT_LE(once.spawns[1], 2.0 + kSlack) << "the pending slow wait gives way to a short one";
  for (size_t i = 2; i < once.spawns.size(); ++i) {
    EXPECT_GE(once.spawns[i] - once.spawns[i - 1], 1.0 - kSlack) << i;
    EXPECT_LE(once.spawns[i] - once.spawns[i - 1], 2.0 + kSlack) << i;
  }
  EXPECT_EQ(once.limit, 3 + 10);
  EXPECT_TRUE(once.on);
  for (const Run* again : {&twice, &thrice}) {
    EXPECT_EQ(again->spawns, once.spawns) << "a second press restarts nothing";
    EXPECT_EQ(again->limit, once.limit);
    EXPECT_EQ(again->on, once.on);
  }
}

// The shop's only place is taken, so the customer finds nowhere to shop. The spawn still counts
// once, while the shopping list stays empty.
TEST(CustomerManagerTest, ACustomerWithNowhereToGoIsDroppedWithoutAReplacement) {
  ShopFixture shop;
  StallController& stall = shop.MakeStall("Crop", {0, 0, 0}, 0, 4, 1);
  shop.MakeCashier("Cashier", {20, 0, 0});
  CustomerManager& manager = shop.MakeManager({{0, 0, 30}});
  shop.Frame();
  stall.customerWait[0]->customer = reinterpret_cast<CustomerController*>(&manager);
  manager.DistributionCustomer();
  EXPECT_TRUE(manager.ListCustomerShopping.empty());
  EXPECT_EQ(GameStats::customersSpawned, 1) << "exactly one try, no retry loop";
}

}  // namespace
}  // namespace gf
