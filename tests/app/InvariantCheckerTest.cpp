#include "app/InvariantChecker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "tests/game/support/HandOverFixture.h"

namespace gf {
namespace {

// A shop in balance: 100 in the bank, 7 units about, 20 on the counters.
FrameFigures Quiet() {
  FrameFigures f;
  f.scene = &f;
  f.balance = 100;
  f.unitsIn = 10;
  f.unitsStock = 7;
  f.unitsOut = 3;
  f.poolLargest = 20;
  f.poolTotal = 50;
  f.paid = 20;
  f.atCounters = 20;
  return f;
}

struct Fault {
  const char* name;
  std::function<void(FrameFigures&)> apply;
  const char* invariant;  // "" for a change that keeps every invariant
};

// Frames 1..4 are quiet at game seconds 1..4 (before the warm-up); the
// change applies from frame 3 on.
std::string RunWithChange(const Fault& fault, uint64_t& failedAt) {
  InvariantChecker::Limits limits;
  limits.warmUpSeconds = 1000;
  InvariantChecker checker(limits);
  FrameFigures f = Quiet();
  failedAt = 0;
  for (uint64_t frame = 1; frame <= 4; ++frame) {
    if (frame == 3) fault.apply(f);
    if (!checker.Check(frame, static_cast<double>(frame), f)) {
      failedAt = frame;
      return checker.violation();
    }
  }
  return "";
}

TEST(InvariantCheckerTest, EachBrokenInvariantIsNamedWithItsFrameAndGoodFlowsPass) {
  const std::vector<Fault> cases = {
      {"unit from nowhere", [](FrameFigures& f) { ++f.unitsStock; }, "units conserved"},
      {"unit lost", [](FrameFigures& f) { --f.unitsStock; }, "units conserved"},
      {"sale not counted out", [](FrameFigures& f) { --f.unitsStock, ++f.unitsIn; },
       "units conserved"},
      {"harvest", [](FrameFigures& f) { ++f.unitsStock, ++f.unitsIn; }, ""},
      {"sale", [](FrameFigures& f) { --f.unitsStock, ++f.unitsOut; }, ""},
      {"recipe of two consumed", [](FrameFigures& f) { f.unitsStock -= 2, f.unitsOut += 2; }, ""},
      {"money credited without being counted", [](FrameFigures& f) { f.balance += 5; },
       "money conserved"},
      {"money spent without being counted", [](FrameFigures& f) { f.balance -= 5; },
       "money conserved"},
      {"counted collection of a boosted 5",
       [](FrameFigures& f) { f.balance += 10, f.collected += 10, f.taken += 5, f.atCounters -= 5; },
       ""},
      {"counted unlock payment", [](FrameFigures& f) { f.balance -= 30, f.spent += 30; }, ""},
      {"negative balance",
       [](FrameFigures& f) {
         f.balance = -1;
         f.spent += 101;
       },
       "balance never below 0"},
      {"payment lands on a counter", [](FrameFigures& f) { f.paid += 12, f.atCounters += 12; }, ""},
      {"counter money from nowhere", [](FrameFigures& f) { f.atCounters += 12; },
       "customer payments conserved"},
      {"taken but left on the counter", [](FrameFigures& f) { f.taken += 5; },
       "customer payments conserved"},
      {"float rounding at the counters", [](FrameFigures& f) { f.atCounters += 0.004; }, ""},
      {"one template copied without bound",
       [](FrameFigures& f) { f.poolLargest = 2001, f.poolTotal = 2100; }, "pools bounded"},
      {"a new scene brings its own stock",
       [](FrameFigures& f) {
         static int other;
         f.scene = &other;
         f.unitsStock += 40;
         f.atCounters += 20;
       },
       ""},
  };
  for (const Fault& c : cases) {
    uint64_t frame = 0;
    const std::string violation = RunWithChange(c, frame);
    if (*c.invariant == '\0') {
      EXPECT_EQ(violation, "") << c.name;
      continue;
    }
    EXPECT_EQ(frame, 3u) << c.name;
    EXPECT_NE(violation.find("invariant '" + std::string(c.invariant) + "' broken at frame 3"),
              std::string::npos)
        << c.name << ": " << violation;
  }
}

TEST(InvariantCheckerTest, ANewSceneMayBringSavedStockInItsFirstSecondOnly) {
  InvariantChecker checker;
  FrameFigures f = Quiet();
  ASSERT_TRUE(checker.Check(1, 10.0, f));
  // Facilities read their saved piles and counters over the first frames.
  f.unitsStock += 15;
  f.atCounters += 8;
  ASSERT_TRUE(checker.Check(2, 10.5, f)) << checker.violation();
  ASSERT_TRUE(checker.Check(3, 11.0, f)) << checker.violation();
  ++f.unitsStock;
  EXPECT_FALSE(checker.Check(4, 11.1, f));
  EXPECT_NE(checker.violation().find("'units conserved' broken at frame 4"), std::string::npos)
      << checker.violation();
}

TEST(InvariantCheckerTest, PoolsAndMemoryMayNotGrowPastTheirMarginAfterWarmUp) {
  struct Case {
    const char* name;
    size_t poolTotal;
    uint64_t resident;
    const char* invariant;
  };
  // Warm at 1000 copies and 100 MiB: margins of 500 copies and 64 MiB.
  const std::vector<Case> cases = {
      {"within both margins", 1500, 164ull << 20, ""},
      {"one copy too many", 1501, 100ull << 20, "pools bounded"},
      {"memory beyond the margin", 1000, (164ull << 20) + 4096, "memory flat"},
  };
  for (const Case& c : cases) {
    InvariantChecker::Limits limits;
    limits.warmUpSeconds = 10;
    InvariantChecker checker(limits);
    FrameFigures f = Quiet();
    f.poolTotal = 1000;
    f.residentBytes = 100ull << 20;
    // Growth before the warm-up ends does not count.
    FrameFigures early = f;
    early.poolTotal = 5000;
    early.residentBytes = 900ull << 20;
    ASSERT_TRUE(checker.Check(1, 5, early)) << c.name;
    ASSERT_TRUE(checker.Check(2, 10, f)) << c.name;
    f.residentBytes = 0;  // not read this frame: nothing to compare
    ASSERT_TRUE(checker.Check(3, 20, f)) << c.name;
    f.poolTotal = c.poolTotal;
    f.residentBytes = c.resident;
    const bool ok = checker.Check(4, 30, f);
    if (*c.invariant == '\0') {
      EXPECT_TRUE(ok) << c.name << ": " << checker.violation();
      continue;
    }
    EXPECT_FALSE(ok) << c.name;
    EXPECT_NE(checker.violation().find(std::string(c.invariant) + "' broken at frame 4"),
              std::string::npos)
        << checker.violation();
  }
}

TEST(InvariantCheckerTest, EachSceneWarmsItsPoolsUpAfreshAndAReloadCountsAsANewScene) {
  InvariantChecker::Limits limits;
  limits.warmUpSeconds = 10;
  InvariantChecker checker(limits);
  FrameFigures f = Quiet();
  f.poolTotal = 20;
  ASSERT_TRUE(checker.Check(1, 0, f));
  ASSERT_TRUE(checker.Check(2, 10, f));  // the first scene's level: 20
  // The map is loaded again: same manager address, a new load. Its pools
  // start empty and its piles bring their own stock.
  f.sceneSerial = 1;
  f.poolTotal = 20;
  f.unitsStock += 9;
  ASSERT_TRUE(checker.Check(3, 12, f)) << checker.violation();
  f.poolTotal = 300;  // refilled during its warm-up
  ASSERT_TRUE(checker.Check(4, 18, f)) << checker.violation();
  ASSERT_TRUE(checker.Check(5, 22, f)) << checker.violation();  // level taken: 300
  f.poolTotal = 501;
  EXPECT_FALSE(checker.Check(6, 30, f));
  EXPECT_NE(checker.violation().find("'pools bounded' broken at frame 6"), std::string::npos)
      << checker.violation();
}

TEST(InvariantCheckerTest, AnAgentThatWantsToMoveButStaysPutForAMinuteIsStuck) {
  struct Case {
    const char* name;
    bool wants;
    float stepPerSecond;  // how far it gets each second
    bool stuck;
  };
  const std::vector<Case> cases = {
      {"pressing against a wall", true, 0.f, true},
      {"shuffling within a step", true, 0.004f, true},
      {"walking slowly", true, 0.05f, false},
      {"waiting by design", false, 0.f, false},
  };
  for (const Case& c : cases) {
    InvariantChecker checker;
    FrameFigures f = Quiet();
    f.agents.push_back({&c, {3, 0, 4}, c.wants, "a customer (GoShopping)"});
    uint64_t failedAt = 0;
    for (uint64_t s = 0; s <= 70 && failedAt == 0; ++s) {
      f.agents[0].position.x = 3 + c.stepPerSecond * static_cast<float>(s);
      if (!checker.Check(s + 1, static_cast<double>(s), f)) failedAt = s + 1;
    }
    if (!c.stuck) {
      EXPECT_EQ(failedAt, 0u) << c.name << ": " << checker.violation();
      continue;
    }
    // Stuck once more than 60 s passed since it last got anywhere.
    EXPECT_EQ(failedAt, 62u) << c.name;
    EXPECT_NE(checker.violation().find("'no agent stuck' broken at frame 62"), std::string::npos)
        << checker.violation();
    EXPECT_NE(checker.violation().find("a customer (GoShopping)"), std::string::npos);
  }
}

TEST(InvariantCheckerTest, AnAgentThatLeavesAndComesBackStartsAfresh) {
  InvariantChecker checker;
  FrameFigures f = Quiet();
  const int who = 0;
  f.agents.push_back({&who, {0, 0, 0}, true});
  ASSERT_TRUE(checker.Check(1, 0, f));
  ASSERT_TRUE(checker.Check(2, 50, f));
  // Back to the pool for a while, then out again standing where it was.
  const auto agents = f.agents;
  f.agents.clear();
  ASSERT_TRUE(checker.Check(3, 55, f));
  f.agents = agents;
  EXPECT_TRUE(checker.Check(4, 100, f)) << checker.violation();
  EXPECT_FALSE(checker.Check(5, 161, f));
}

// The checker against real facilities: every hand-over and every machine
// cycle keeps the sums; a unit or a coin that skips the counters does not.
class InvariantCheckerLiveTest : public ::testing::Test, public HandOverFixture {
 protected:
  InvariantCheckerLiveTest() { GameStats::Reset(); }
  ~InvariantCheckerLiveTest() override { GameStats::Reset(); }

  // One frame, then the check; the violation, "" when all holds.
  std::string Step() {
    Frame();
    InvariantChecker::Gather(figures);
    if (checker.Check(engine().frames(), Time::time(), figures)) return "";
    return checker.violation();
  }
  std::string StepFor(double seconds) {
    const double end = Time::time() + seconds;
    while (Time::time() < end)
      if (std::string v = Step(); !v.empty()) return v;
    return "";
  }

  InvariantChecker checker;
  FrameFigures figures;
};

TEST_F(InvariantCheckerLiveTest, HandOversAndMachineCyclesKeepUnitsBalanced) {
  StorageField& pile = Pile({10, 0, 0}, 0, 6, 4);
  StallController& stall = Stall({20, 0, 0}, 0, 4, 1);
  MachineController& machine = Machine({30, 0, 0}, {0});
  ASSERT_EQ(Step(), "");

  // Pile to the player's stack, stack to the stall and to the machine table.
  ASSERT_TRUE(carrier().TakeFrom(pile));
  ASSERT_TRUE(carrier().TakeFrom(pile));
  ASSERT_TRUE(carrier().TakeFrom(pile));
  EXPECT_EQ(Step(), "");
  ASSERT_TRUE(carrier().GiveTo(stall));
  EXPECT_EQ(Step(), "");
  ASSERT_TRUE(carrier().GiveTo(machine, 0));
  ASSERT_TRUE(carrier().GiveTo(machine, 0));
  // The machine consumes and, seconds later, fills its output pile.
  EXPECT_EQ(StepFor(machine.TimeProduce * 2 + 1), "");
  EXPECT_EQ(GameStats::unitsConsumed, 2);
  EXPECT_EQ(GameStats::unitsProduced, 2);
  EXPECT_EQ(machine.storage->totalCurrent, 2);

  pile.AddItemInStorage();  // a unit nobody harvested
  const std::string violation = Step();
  EXPECT_NE(violation.find("invariant 'units conserved' broken at frame " +
                           std::to_string(engine().frames())),
            std::string::npos)
      << violation;
}

TEST_F(InvariantCheckerLiveTest, CounterPaymentsAndCollectionsKeepMoneyBalanced) {
  CashierController& cashier = MakeCashier("Cashier", {0, 0, 10});
  ASSERT_EQ(Step(), "");
  cashier.SpawnMoney(12, nullptr);
  EXPECT_EQ(StepFor(1), "");
  EXPECT_DOUBLE_EQ(GameStats::moneyPaid, 12);

  // The player collects at the counter.
  PutPlayer({0, 0, 10});
  EXPECT_EQ(StepFor(2), "");
  EXPECT_FLOAT_EQ(cashier.TotalMoney, 0);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 112);

  PutPlayer({-50, 0, -50});
  ASSERT_EQ(StepFor(0.5), "");
  cashier.TotalMoney += 5;  // on the counter, paid by nobody
  EXPECT_NE(Step().find("'customer payments conserved'"), std::string::npos);
}

TEST_F(InvariantCheckerLiveTest, MoneyCreditedPastTheCountersIsCaught) {
  ASSERT_EQ(Step(), "");
  manager().ChangeMoney(5, false);
  EXPECT_NE(Step().find("'money conserved'"), std::string::npos);
}

}  // namespace
}  // namespace gf
