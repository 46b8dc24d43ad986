/*
 * Exercises a pay-to-unlock pad: while the player stands on its trigger, the price is paid off in
 * 0.1 second ticks until the hidden facility appears. A fixture sets the balance, builds the pad
 * and moves the player on and off it, and the tests then read the price, fill image, balance,
 * statistics and saved price. Money must be set before play begins, and a rebuilt pad must keep
 * its object name, because the remaining price is saved under that name. The last test loads scene
 * text instead and expects bad prices to be refused.
 */
#include "game/progression/UnlockItem.h"

#include <gtest/gtest.h>

#include <any>
#include <limits>

#include "content/loader/ContentDatabase.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/MessageUnlockByAds.h"
#include "game/core/PlayerPrefSave.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// Counts the ad offers and keeps the latest callback, so that a test can run it later as if the
// video had been watched. The cast throws if the event carries another payload type.
class OfferListener : public Component {
  GF_COMPONENT(OfferListener)

 public:
  int offers = 0;
  std::function<void()> action;
  void On(const std::any& payload) {
    ++offers;
    action = std::any_cast<MessageUnlockByAds>(payload).action;
  }
};

// A pad in front of a hidden facility, and the player standing on it.
class ZoneFixture : public FarmFixture {
 public:
  ZoneFixture(float price, double balance) {
    PlayerPrefSave::SetMoney(balance);
    BuildZone(price);
    listener = &Create("Listener")->AddComponent<OfferListener>();
    Observer::EventDispatcher::Instance()->RegisterListener(
        EventID::OnRewardUnlockByAds, Observer::EventCallback::Of(listener, &OfferListener::On));
    Frame();
  }
  // Also called a second time to imitate a restart, which replaces the zone, facility and fill
  // pointers. The object stays inactive while its price and references are filled in and is
  // activated last, so the component does not start half wired. The name "ZoneTest" is part of the
  // save key, so a second build finds what the first one saved.
  void BuildZone(float price) {
    facility = Create("Facility");
    facility->SetActive(false);
    SceneObject* o = Create("ZoneTest");
    o->SetActive(false);
    o->transform().SetPosition({0, 0, 0});
    auto& c = o->AddComponent<Collider>();
    c.isTrigger = true;
    c.size = {2, 2, 2};
    zone = &o->AddComponent<UnlockItem>();
    zone->price = price;
    zone->objUnlock = facility;
    zone->objLock = Create("Pad", o);
    SceneObject* board = Create("Board", zone->objLock);
    zone->txtPrice = &Create("Price", board)->AddComponent<Text>();
    fill = &Create("Fill", board)->AddComponent<Image>();
    fill->imageType = Image::Type::Filled;
    fill->fillAmount = 0.5f;  // not what a fresh pad shows
    zone->imgFill = fill;
    o->SetActive(true);
  }
  // Stands on the pad; returns the tick (counted from entry) that unlocked it, or 0.
  int TicksToUnlock(int most) {
    PutPlayer({0, 0, 0});
    Frames(2);  // the physics step that enters
    // Each pass advances one payment interval and then looks at the zone, so the returned number
    // equals the count of steps paid.
    for (int tick = 1; tick <= most; ++tick) {
      Advance(0.1);
      if (zone->unlocked()) return tick;
    }
    return 0;
  }
  // Stands on the pad for a number of payment ticks, then steps off.
  void PayTicks(int ticks) {
    PutPlayer({0, 0, 0});
    Frames(2);
    Advance(0.1 * ticks);
    // Thirty units away is far outside the trigger, which is 2 wide; the extra frames let physics
    // report the exit.
    PutPlayer({0, 0, 30});
    Frames(3);
  }
  SceneObject* facility = nullptr;
  UnlockItem* zone = nullptr;
  Image* fill = nullptr;
  OfferListener* listener = nullptr;
};

TEST(UnlockItemTest, PaymentStepsFollowThePriceOrBalanceBands) {
  struct Case {
    float price;
    double balance;
    int tick;  // the tick that unlocks
  };
  // Tick counts follow from the step size shrinking with the remaining price. For 1000, eighteen
  // steps of 50 lead to 100, eighteen of 5 lead to 10, and ten of 1 finish: 46. For 15, one step
  // of 5 and ten of 1 make 11.
  const Case cases[] = {{1000, 100000, 46}, {15, 100, 11}, {10, 10, 10}};
  for (const Case& c : cases) {
    ZoneFixture f(c.price, c.balance);
    EXPECT_EQ(f.TicksToUnlock(60), c.tick) << "price " << c.price << " balance " << c.balance;
    EXPECT_TRUE(f.facility->activeSelf());
    EXPECT_FALSE(f.zone->objLock->activeSelf());
    EXPECT_NEAR(PlayerPrefSave::Money(), c.balance - c.price, 10.0)
        << "the last step may overshoot";
  }
}

TEST(UnlockItemTest, MoneySpentCountsWhatTheBalanceLost) {
  struct Case {
    float price;
    double balance;
  };
  // A half coin still pays a step of 1: only the half leaves the balance.
  const Case cases[] = {{15, 100}, {20, 7}, {10, 0.5}};
  for (const Case& c : cases) {
    // The tally is shared between fixtures, so it is zeroed to hold this case's spending alone.
    GameStats::Reset();
    ZoneFixture f(c.price, c.balance);
    f.TicksToUnlock(30);
    EXPECT_DOUBLE_EQ(GameStats::moneySpent, c.balance - PlayerPrefSave::Money())
        << "price " << c.price << " balance " << c.balance;
  }
}

TEST(UnlockItemTest, RunningOutOfMoneyOffersTheVideoAndStopsPaying) {
  ZoneFixture f(20, 7);
  // Seven coins pay seven steps of 1, leaving 13 of 20. The ticks after that would expose a
  // repeated offer.
  EXPECT_EQ(f.TicksToUnlock(12), 0);
  EXPECT_FLOAT_EQ(f.zone->price, 13);
  EXPECT_EQ(PlayerPrefSave::Money(), 0);
  EXPECT_EQ(f.listener->offers, 1) << "offered once, then the timer stops";
  ASSERT_TRUE(f.listener->action);
  f.listener->action();  // the video was watched
  EXPECT_TRUE(f.zone->unlocked());
  EXPECT_FLOAT_EQ(PlayerPrefSave::GetPrice("ZoneTest", 0), 13)
      << "the remaining price stays as saved";
}

TEST(UnlockItemTest, TheRemainingPriceSurvivesLeavingAndARestart) {
  ZoneFixture f(300, 1000);
  f.PutPlayer({0, 0, 0});
  f.Frames(2);
  f.Advance(0.5);
  f.PutPlayer({0, 0, 30});
  f.Frames(3);
  const float left = f.zone->price;
  EXPECT_LT(left, 300);
  EXPECT_GT(left, 0);
  f.Advance(1.0);
  EXPECT_FLOAT_EQ(f.zone->price, left) << "nothing is paid once the player left";

  // The zone is destroyed through its own pointer, so the remaining price was copied beforehand.
  // The facility is not a child of the zone and has to be removed separately, and the frame lets
  // both removals finish before the same names are created again.
  f.world().Destroy(&f.zone->gameObject());
  f.world().Destroy(f.facility);
  f.Frame();
  f.BuildZone(300);  // the zone again over the same save
  f.Frame();
  EXPECT_FLOAT_EQ(f.zone->price, left);
}

TEST(UnlockItemTest, AnUnlockedZoneIgnoresThePlayerAndCounts) {
  ZoneFixture f(5, 100);
  ASSERT_GT(f.TicksToUnlock(10), 0);
  EXPECT_EQ(PlayerPrefSave::TotalItemUnlocked(), 1);
  EXPECT_EQ(GameStats::unlocked, (std::vector<std::string>{"ZoneTest"}));
  const double money = PlayerPrefSave::Money();
  // Stepping off first makes the return a new entry; the full second on the pad would be ten
  // payments if the zone still charged.
  f.PutPlayer({0, 0, 30});
  f.Frames(3);
  f.PutPlayer({0, 0, 0});
  f.Advance(1.0);
  EXPECT_EQ(PlayerPrefSave::Money(), money);
}

TEST(UnlockItemTest, ThePadFillsAsItIsPaidAndShowsWhatRemains) {
  struct Case {
    float price;
    double balance;
    int ticks;
    float left;
    const char* text;
  };
  const Case cases[] = {
      {100, 1000, 4, 80, "80$"},       // steps of 5
      {1000, 100000, 3, 850, "850$"},  // steps of 50
      {20, 7, 3, 17, "17$"},           // the balance sets the step
  };
  for (const Case& c : cases) {
    ZoneFixture f(c.price, c.balance);
    EXPECT_FLOAT_EQ(f.fill->fillAmount, 0) << "nothing paid yet";
    f.PayTicks(c.ticks);
    EXPECT_FLOAT_EQ(f.zone->price, c.left) << "price " << c.price;
    EXPECT_NEAR(f.fill->fillAmount, 1 - c.left / c.price, 1e-5) << "price " << c.price;
    EXPECT_EQ(f.zone->txtPrice->text, c.text);
  }
}

TEST(UnlockItemTest, AReloadedPadFillsFromItsSavedPrice) {
  struct Case {
    float saved;
    float price;  // what the pad asks after loading
    float filled;
  };
  // The fill is the paid share of the full price: 30 left of 120 gives 1 - 30 / 120 = 0.75. Values
  // above 120, negative or not finite fall back to the full price and an empty fill.
  const Case cases[] = {
      {30, 30, 0.75f},
      {120, 120, 0},
      {500, 120, 0},  // the full price was lowered since: never ask more
      {-40, 120, 0},  // damage
      {std::numeric_limits<float>::quiet_NaN(), 120, 0},
      {std::numeric_limits<float>::infinity(), 120, 0},
  };
  for (const Case& c : cases) {
    ZoneFixture f(5, 1000);
    f.world().Destroy(&f.zone->gameObject());
    f.world().Destroy(f.facility);
    f.Frame();
    // Straight into the store: the game's own writes refuse such damage.
    PlayerPrefSave::Store().SetFloat("priceZoneTest", c.saved);
    f.BuildZone(120);
    f.Frame();
    EXPECT_FLOAT_EQ(f.zone->price, c.price) << "saved " << c.saved;
    EXPECT_FLOAT_EQ(f.fill->fillAmount, c.filled) << "saved " << c.saved;
    // The corrected price must also be written back to the save; the default of 0 would reveal a
    // missing key.
    EXPECT_FLOAT_EQ(PlayerPrefSave::GetPrice("ZoneTest", 0), c.price) << "saved " << c.saved;
  }
}

TEST(UnlockItemTest, PayingOnAfterAReloadCarriesTheFillOn) {
  ZoneFixture f(100, 1000);
  f.PayTicks(2);  // 90 left
  f.world().Destroy(&f.zone->gameObject());
  f.world().Destroy(f.facility);
  f.Frame();
  f.BuildZone(100);
  f.Frame();
  EXPECT_NEAR(f.fill->fillAmount, 0.1f, 1e-5);
  f.PayTicks(2);
  EXPECT_FLOAT_EQ(f.zone->price, 80);
  // The fill is measured against the full 100, not the 90 left at reload, so two more steps of 5
  // give 0.2.
  EXPECT_NEAR(f.fill->fillAmount, 0.2f, 1e-5);
}

TEST(UnlockItemTest, AZoneWithoutAPriceIsRefusedWhenTheSceneLoads) {
  // The text is pasted unquoted into the JSON, so each one parses as a number. 0.5 is positive yet
  // still refused, because the minimum is 1.
  for (const char* price : {"0", "-5", "0.5"}) {
    SimFixture sim;
    const std::string scene =
        std::string(
            R"({"objects": [{"name": "Zone", "components": [{"type": "UnlockItem", "price": )") +
        price + "}]}]}";
    std::string error;
    EXPECT_FALSE(SimFixture::Content().LoadSceneText(scene, "bad.json", sim.world(), error));
    EXPECT_EQ(error,
              "bad.json: #Zone: UnlockItem.price: a zone's price must be a number of at least 1")
        << price;
  }
}

}  // namespace
}  // namespace gf
