#include "game/shop/CashierController.h"

#include <gtest/gtest.h>

#include "game/core/PlayerPrefSave.h"
#include "tests/game/support/ShopFixture.h"

namespace gf {
namespace {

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

TEST(CashierControllerTest, APaymentOfTwelveBecomesTwoModelsAndIsCollectedAsFiveFiveTwo) {
  CashierFixture f;
  f.cashier->SpawnMoney(12, &f.player().transform());
  EXPECT_FLOAT_EQ(f.cashier->TotalMoney, 12);
  f.Advance(0.5);  // the models land on the pile
  ASSERT_EQ(f.cashier->listMoney.size(), 2u);
  std::vector<double> balances;
  double last = PlayerPrefSave::Money();
  f.PutPlayer({0, 0, 0});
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

TEST(CashierControllerTest, RemaindersWithoutModelsWaitForTheNextPaymentOrARestart) {
  CashierFixture f;
  f.cashier->SpawnMoney(9, &f.player().transform());
  f.cashier->SpawnMoney(9, &f.player().transform());
  f.Advance(0.5);
  ASSERT_EQ(f.cashier->listMoney.size(), 2u);
  f.StandInZone(1.0);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 10);
  EXPECT_FLOAT_EQ(f.cashier->TotalMoney, 8) << "8 left and no model to pick up";
  f.PutPlayer({0, 0, 30});
  f.Frames(3);

  f.world().Destroy(&f.cashier->gameObject());
  f.Frame();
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
}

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
  f.Frames(5);
  EXPECT_FALSE(c.isPay) << "nobody at the counter";
  f.cashier->autoPay = true;
  f.Frame();
  EXPECT_TRUE(c.isPay);
}

}  // namespace
}  // namespace gf
