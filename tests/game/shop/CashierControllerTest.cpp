/*
 * Checks how a counter keeps the amount owed, shows it as a pile of money models and pays it out
 * to a player who stands in its zone, along with its queue and its saved amount. A payment raises
 * TotalMoney at once, while the models need a moment to land, so tests advance half a second
 * before they collect. CashierFixture provides a counter that is already started;
 * SavedCounterFixture writes the save first, because the counter reads it while starting.
 */
#include "game/shop/CashierController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "tests/game/support/ShopFixture.h"

namespace gf {
namespace {

// Puts a started counter with three waiting places at the origin and empties the balance, so
// whatever the balance shows later has come from that counter.
class CashierFixture : public ShopFixture {
 public:
  CashierFixture() {
    cashier = &MakeCashier("Cashier", {0, 0, 0}, 3);
    Frame();
    PlayerPrefSave::SetMoney(0);
  }
  // Steps the player takes in the zone: one collection at most per physics step.
  void StandInZone(double seconds) {
    PutPlayer({0, 0, 0});
    Advance(seconds);
  }
  CashierController* cashier = nullptr;
};

// At 5 per model, 12 makes two models and leaves 2. The models pay 5 each, and the rest, being
// less than one model, is paid in a step of its own.
TEST(CashierControllerTest, APaymentOfTwelveBecomesTwoModelsAndIsCollectedAsFiveFiveTwo) {
  CashierFixture f;
  f.cashier->SpawnMoney(12, &f.player().transform());
  EXPECT_FLOAT_EQ(f.cashier->TotalMoney, 12);
  f.Advance(0.5);  // the models land on the pile
  ASSERT_EQ(f.cashier->listMoney.size(), 2u);
  std::vector<double> balances;
  double last = PlayerPrefSave::Money();
  f.PutPlayer({0, 0, 0});
  // Goes frame by frame to catch each change of the balance; the limit of 30 frames ends the loop
  // if the counter does not empty.
  for (int i = 0; i < 30 && f.cashier->TotalMoney > 0; ++i) {
    f.Frame();
    if (PlayerPrefSave::Money() != last) balances.push_back(last = PlayerPrefSave::Money());
  }
  EXPECT_EQ(balances, (std::vector<double>{5, 10, 12}));
  EXPECT_TRUE(f.cashier->listMoney.empty());
}

TEST(CashierControllerTest, APaymentBelowOneModelIsCreditedInOneStep) {
  CashierFixture f;
  f.cashier->SpawnMoney(4.5f, &f.player().transform());
  f.Advance(0.5);
  EXPECT_TRUE(f.cashier->listMoney.empty());
  f.StandInZone(0.1);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 4.5);
  EXPECT_FLOAT_EQ(f.cashier->TotalMoney, 0);
}

// Each payment of 9 makes one model and leaves 4, so two models pay 10 of the 18. The 8 that
// remain are more than one model's worth and are not paid out as a small rest would be.
TEST(CashierControllerTest, RemaindersWithoutModelsWaitForTheNextPaymentOrARestart) {
  CashierFixture f;
  f.cashier->SpawnMoney(9, &f.player().transform());
  f.cashier->SpawnMoney(9, &f.player().transform());
  f.Advance(0.5);
  ASSERT_EQ(f.cashier->listMoney.size(), 2u);
  f.StandInZone(1.0);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 10);
  EXPECT_FLOAT_EQ(f.cashier->TotalMoney, 8) << "8 left and no model to pick up";
  // The player leaves first, as otherwise the rebuilt counter could pay out before its 8 is
  // checked.
  f.PutPlayer({0, 0, 30});
  f.Frames(3);

  f.world().Destroy(&f.cashier->gameObject());
  f.Frame();
  // The same position is needed for the new counter to find the old one's amount, since the save
  // key is built from it.
  CashierController& again = f.MakeCashier("Cashier", {0, 0, 0}, 3);
  f.Frame();
  EXPECT_FLOAT_EQ(again.TotalMoney, 8);
  EXPECT_EQ(again.listMoney.size(), 1u) << "a restart rebuilds one model for 8";
}

TEST(CashierControllerTest, TheMoneyBoostDoublesWhatThePlayerCollects) {
  CashierFixture f;
  f.manager().doubleMoney = true;
  f.cashier->SpawnMoney(10, &f.player().transform());
  f.Advance(0.5);
  f.StandInZone(1.0);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 20);
  EXPECT_FLOAT_EQ(f.cashier->TotalMoney, 0);
  EXPECT_DOUBLE_EQ(GameStats::moneyCollected, 20) << "the run counts what the balance gained";
}

// With three places, the customers at index 3 and 4 both get place 2. Once the first is removed,
// the second heads for place 0 after the next frame.
TEST(CashierControllerTest, QueueBeyondTheLastPlaceSharesTheLastPlace) {
  CashierFixture f;
  std::vector<CustomerController*> queue;
  for (int i = 0; i < 5; ++i) {
    CustomerController& c = f.MakeCustomer("c" + std::to_string(i), {0, 0, 20});
    f.cashier->AddCustomerListWaitPay(&c);
    queue.push_back(&c);
  }
  f.Frame();
  EXPECT_EQ(queue[3]->targetMove, f.cashier->ListPosWait[2]);
  EXPECT_EQ(queue[4]->targetMove, f.cashier->ListPosWait[2]);
  f.cashier->RemoveCustomerInListPay(queue[0]);
  f.Frame();
  EXPECT_EQ(queue[1]->targetMove, f.cashier->ListPosWait[0]) << "everyone moves up one place";
}

TEST(CashierControllerTest, OnlyAServedCounterTakesPayment) {
  CashierFixture f;
  CustomerController& c = f.MakeCustomer("payer", f.cashier->ListPosWait[0]->position());
  c.cashier = f.cashier;
  c.oders.push_back({});
  f.cashier->AddCustomerListWaitPay(&c);
  c.ChangeStatusCustomer(StatusCustomer::Pay);
  // Five frames without payment, then payment one frame after autoPay goes on, show that the
  // unattended counter was what held it back.
  f.Frames(5);
  EXPECT_FALSE(c.isPay) << "nobody at the counter";
  f.cashier->autoPay = true;
  f.Frame();
  EXPECT_TRUE(c.isPay);
}

// A counter whose save holds `saved` before it starts.
class SavedCounterFixture : public ShopFixture {
 public:
  static constexpr Vec3 kAt{4, 0, 6};
  static std::string Key() { return PlayerPrefSave::PositionKey("Moneycashier", kAt); }
  // The save is written before the counter exists, and moneyPerModel is set before the first
  // frame, in which the starting pile is built.
  CashierController& Start(float saved, int moneyPerModel = 5) {
    PlayerPrefSave::Store().SetFloat(Key(), saved);
    CashierController& c = MakeCashier("Cashier", kAt, 3);
    c.moneyPerModel = moneyPerModel;
    Frame();
    return c;
  }
  // Stands in the zone until the counter is empty (or the time is up).
  void CollectAll(CashierController& c, double maxSeconds) {
    PutPlayer(kAt);
    for (double t = 0; t < maxSeconds && c.TotalMoney > 0; t += kFrame) {
      Frame();
      maxModels = std::max(maxModels, c.listMoney.size());
    }
  }
  // Highest pile seen after a frame of CollectAll, so the bound is checked during collection and
  // not just at its ends.
  size_t maxModels = 0;
};

TEST(CashierSavedMoneyTest, ADamagedAmountIsReplacedWithOneWarningAndNeverReachesTheBalance) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float saved;
    bool damaged;
  };
  const Case cases[] = {{nan, true},   {-50, true},   {inf, true}, {-inf, true},
                        {1e30f, true}, {1e6f, false}, {12, false}, {0, false}};
  for (const Case& c : cases) {
    SavedCounterFixture f;
    ScopedLogCapture log;
    CashierController& cashier = f.Start(c.saved);
    const std::string what = "saved " + std::to_string(c.saved);
    if (c.damaged) {
      EXPECT_EQ(cashier.TotalMoney, 0) << what;
      EXPECT_TRUE(cashier.listMoney.empty()) << what;
      EXPECT_EQ(log.lines(), 1) << what << ": " << log.text();
      EXPECT_TRUE(log.Contains("not between 0 and 10000000")) << log.text();
      // The default of -1 tells a stored 0 from a missing key.
      EXPECT_EQ(PlayerPrefSave::Store().GetFloat(f.Key(), -1), 0) << what << ": the save is mended";
    } else {
      EXPECT_EQ(cashier.TotalMoney, c.saved) << what;
      EXPECT_EQ(log.lines(), 0) << what << ": " << log.text();
    }

    if (!c.damaged) continue;
    // The next payment is counted in full and collected onto an untouched balance.
    PlayerPrefSave::SetMoney(5000);
    cashier.SpawnMoney(12, &f.player().transform());
    EXPECT_FLOAT_EQ(cashier.TotalMoney, 12) << what;
    f.Advance(0.5);
    f.CollectAll(cashier, 5);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 5012) << what;
  }
}

TEST(CashierSavedMoneyTest, ALargeAmountBuildsABoundedPileAndIsCollectedInFull) {
  struct Case {
    float saved;
    int moneyPerModel;
    size_t models;  // on the pile at start-up
    // Off for 1000000 at 5 per model: 200000 models at 50 a second would take over an hour of
    // simulated time.
    bool collect;
  };
  const Case cases[] = {
      {1e6f, 5, CashierController::kMaxPileModels, false},
      {1000003, 1000, CashierController::kMaxPileModels, true},  // 1000 models' worth and 3
      {1004, 5, CashierController::kMaxPileModels, true},        // exactly the bound and 4
      {999, 5, 199, true},
  };
  for (const Case& c : cases) {
    SavedCounterFixture f;
    CashierController& cashier = f.Start(c.saved, c.moneyPerModel);
    EXPECT_EQ(cashier.listMoney.size(), c.models) << c.saved;
    if (c.collect) {
      PlayerPrefSave::SetMoney(0);
      // One model a physics step: 1000 models and the rest take 20 s.
      f.CollectAll(cashier, 30);
      EXPECT_EQ(cashier.TotalMoney, 0);
      EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), c.saved) << "the bound loses nothing";
      EXPECT_LE(f.maxModels, CashierController::kMaxPileModels);
      EXPECT_TRUE(cashier.listMoney.empty());
    }
  }
}

TEST(CashierSavedMoneyTest, BigPaymentsKeepThePileBoundedAndLoseNothing) {
  SavedCounterFixture f;
  CashierController& cashier = f.Start(0);
  PlayerPrefSave::SetMoney(0);
  // A billing worker's counter nobody visits: payments pile up.
  for (int i = 0; i < 3; ++i) cashier.SpawnMoney(900.5f, &f.player().transform());
  f.Advance(0.5);
  EXPECT_EQ(cashier.listMoney.size(), CashierController::kMaxPileModels);
  f.CollectAll(cashier, 20);
  EXPECT_LE(f.maxModels, CashierController::kMaxPileModels);
  EXPECT_EQ(cashier.TotalMoney, 0);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 2701.5) << "540 models and the halves left over";
}

// Each bad value is turned down on its own with one log line, and the 10 already owed stays as it
// was; a NaN added to it would make the whole amount NaN.
TEST(CashierSavedMoneyTest, APaymentThatIsNotANumberIsRefused) {
  SavedCounterFixture f;
  CashierController& cashier = f.Start(10);
  ScopedLogCapture log;
  for (float bad :
       {std::numeric_limits<float>::quiet_NaN(), -20.f, std::numeric_limits<float>::infinity()})
    cashier.SpawnMoney(bad, &f.player().transform());
  EXPECT_FLOAT_EQ(cashier.TotalMoney, 10);
  EXPECT_EQ(log.lines(), 3) << log.text();
}

}  // namespace
}  // namespace gf
