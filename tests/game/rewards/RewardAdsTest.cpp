/*
 * Checks the two video boosts, double money and faster walking, which last 180 seconds each. A
 * click goes through the ad facade; RewardAds then sets the manager's flag, greys and locks the
 * button and counts down once a second. When a boost ends, its button becomes usable again and
 * starts a cycle of 15 seconds hidden and 30 shown. Meanwhile a highlight hops between the buttons
 * every 1.5 seconds. Advance drives these timers together, so the tests add up their times from
 * the click or from the end of the boost.
 */
#include "game/rewards/RewardAds.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/player/PlayerController.h"
#include "game/rewards/AdmobManager.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// Both boost buttons with their countdowns, video icons, the x2 marker, the
// speed effect and the highlight, an ad facade, and a player walking at 4.
class BoostFixture : public FarmFixture {
 public:
  explicit BoostFixture(bool withAds = true) {
    // These counters outlive a single fixture, so they are cleared here for the exact boost counts
    // checked below.
    GameStats::Reset();
    if (withAds) {
      ads = &Create("Ads")->AddComponent<AdmobManager>();
      Frame();
    }
    player_ = &player().AddComponent<PlayerController>();
    player_->speed = 4;
    manager().playercontroller = player_;

    SceneObject* hud = Create("HUD");
    // The HUD is activated only after the fields of RewardAds are filled, since its labels already
    // show the full time at start-up.
    hud->SetActive(false);
    hud->AddComponent<RectTransform>();
    money = MakeButton("Money", hud, &moneyTime, &moneyIcon);
    speed = MakeButton("Speed", hud, &speedTime, &speedIcon);
    marker = Create("X2", &money->gameObject());
    marker->SetActive(false);
    speedFx = Create("SpeedFx", hud);
    speedFx->SetActive(false);
    SceneObject* boosts = Create("Boosts", hud);
    fx = Create("Highlight", boosts);
    fx->AddComponent<RectTransform>();

    boost = &boosts->AddComponent<RewardAds>();
    boost->btnX2Money = money;
    boost->btnX2Speed = speed;
    boost->txtTimeMoney = moneyTime;
    boost->txtTimeSpeed = speedTime;
    boost->imgIconAdsMoney = moneyIcon;
    boost->imgIconAdsSpeed = speedIcon;
    boost->txtX2Money = marker;
    boost->fxSpeedX2 = speedFx;
    boost->fxbtnReward = &fx->transform();
    // Entry 0 belongs to the money button and entry 1 to the speed button. The two grey sprites
    // differ, so a test notices when the wrong entry is used.
    boost->iconNormal = {ButtonPicture{"ui/button", {1, 1, 1, 1}},
                         ButtonPicture{"ui/button", {1, 1, 1, 1}}};
    boost->iconGrey = {ButtonPicture{"ui/rounded", {0.5f, 0.5f, 0.5f, 1}},
                       ButtonPicture{"ui/panel", {0.4f, 0.4f, 0.4f, 1}}};
    hud->SetActive(true);
    Frame();
  }

  // Returns the countdown text and the video icon through time and icon. Both must point to a
  // variable, as they are written without a check.
  Button* MakeButton(const std::string& name, SceneObject* parent, Text** time,
                     SceneObject** icon) {
    SceneObject* o = Create(name, parent);
    o->AddComponent<RectTransform>();
    auto& image = o->AddComponent<Image>();
    image.sprite = "ui/button";
    auto& button = o->AddComponent<Button>();
    SceneObject* t = Create("Time", o);
    t->AddComponent<RectTransform>();
    *time = &t->AddComponent<Text>();
    *icon = Create("Video", o);
    return &button;
  }
  static Image& Picture(Button* b) { return *b->GetComponent<Image>(); }
  static bool Shown(Button* b) { return b->gameObject().activeSelf(); }

  AdmobManager* ads = nullptr;
  PlayerController* player_ = nullptr;
  Button* money = nullptr;
  Button* speed = nullptr;
  Text* moneyTime = nullptr;
  Text* speedTime = nullptr;
  SceneObject* moneyIcon = nullptr;
  SceneObject* speedIcon = nullptr;
  SceneObject* marker = nullptr;
  SceneObject* speedFx = nullptr;
  SceneObject* fx = nullptr;
  RewardAds* boost = nullptr;
};

// Timers fire on the first frame at or past their time; checking a little
// after keeps the cases off the frame edge.
constexpr double kSlack = 0.05;

TEST(RewardAdsTest, TheMoneyBoostShows179AfterOneTickAndEndsOnThe180th) {
  BoostFixture f;
  EXPECT_EQ(f.moneyTime->text, CurrencyManager::ConvertTime(180)) << "start-up shows timeMax";
  // The video completes inside the click, so the whole change of state can be checked before
  // another frame runs.
  f.money->Click();
  EXPECT_EQ(f.ads->lastPlacement(), "x2money");
  EXPECT_TRUE(f.manager().doubleMoney);
  EXPECT_FALSE(f.money->interactable);
  EXPECT_FALSE(f.moneyIcon->activeSelf());
  EXPECT_TRUE(f.marker->activeSelf());
  EXPECT_EQ(BoostFixture::Picture(f.money).sprite, "ui/rounded") << "greyed: entry 0";
  EXPECT_EQ(PlayerPrefSave::TotalWatchAdsX2Money(), 1);
  EXPECT_EQ(PlayerPrefSave::TotalWatchAdsX2Speed(), 0);
  EXPECT_EQ(GameStats::boostsGranted, 1);

  // The slack is added once and carries over: the checks fall 1.05, 179.05 and 180.05 seconds
  // after the click, each just past a tick.
  f.Advance(1 + kSlack);
  EXPECT_EQ(f.moneyTime->text, CurrencyManager::ConvertTime(179));
  EXPECT_EQ(f.boost->timeMoney, 179);
  f.Advance(178);
  EXPECT_EQ(f.boost->timeMoney, 1);
  EXPECT_TRUE(f.manager().doubleMoney) << "179 ticks in, one second is left";
  f.Advance(1);
  EXPECT_FALSE(f.boost->isRewardMoneyx2);
  EXPECT_FALSE(f.manager().doubleMoney);
  EXPECT_TRUE(f.money->interactable);
  EXPECT_TRUE(f.moneyIcon->activeSelf());
  EXPECT_FALSE(f.marker->activeSelf());
  EXPECT_EQ(f.moneyTime->text, CurrencyManager::ConvertTime(180));
  EXPECT_EQ(BoostFixture::Picture(f.money).sprite, "ui/button");
  // A countdown still running after the end would stand at -10 by now.
  f.Advance(10);
  EXPECT_EQ(f.boost->timeMoney, 0) << "the countdown stopped with the boost";
  EXPECT_EQ(f.speedTime->text, CurrencyManager::ConvertTime(180)) << "the other button untouched";
}

TEST(RewardAdsTest, TheMoneyBoostDoublesGainsOnlyAndOnlyWhileItRuns) {
  struct Case {
    const char* when;
    double change;
    double expected;
  };
  BoostFixture f;
  PlayerPrefSave::SetMoney(1000);
  auto apply = [&](const Case& c) {
    const double before = PlayerPrefSave::Money();
    f.manager().ChangeMoney(c.change, false);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Money() - before, c.expected) << c.when;
  };
  apply({"before the boost", 10, 10});
  f.money->Click();
  // Only a positive change is doubled: 10 becomes 20 while -10 stays -10, so the boost does not
  // make losses bigger.
  for (const Case& c :
       {Case{"gain during", 10, 20}, Case{"loss during", -10, -10}, Case{"nothing during", 0, 0}})
    apply(c);
  f.Advance(180 + kSlack);
  apply({"gain after the end", 10, 10});
}

TEST(RewardAdsTest, TheSpeedBoostIsOneAndAHalfTimesAndEndsOnExactlyTheBaseSpeed) {
  BoostFixture f;
  f.speed->Click();
  EXPECT_EQ(f.ads->lastPlacement(), "x2speed");
  // The boost adds half the base speed, 4 + 2 = 6, although its placement is called x2speed.
  EXPECT_FLOAT_EQ(f.player_->_speed, 6);
  EXPECT_TRUE(f.manager().doubleSpeed);
  EXPECT_TRUE(f.speedFx->activeSelf());
  EXPECT_FALSE(f.speedIcon->activeSelf());
  EXPECT_FALSE(f.speed->interactable);
  EXPECT_FALSE(f.manager().doubleMoney);
  EXPECT_EQ(BoostFixture::Picture(f.speed).sprite, "ui/panel") << "greyed: entry 1";
  EXPECT_EQ(PlayerPrefSave::TotalWatchAdsX2Speed(), 1);
  f.Advance(1 + kSlack);
  EXPECT_EQ(f.speedTime->text, CurrencyManager::ConvertTime(179));
  f.Advance(179);
  // An exact comparison, unlike the one during the boost: once speedIncrease is back to 0, no
  // rounding error may stay behind in _speed.
  EXPECT_EQ(f.player_->_speed, 4.0f);
  EXPECT_EQ(f.player_->speedIncrease, 0.0f);
  EXPECT_FALSE(f.manager().doubleSpeed);
  EXPECT_FALSE(f.speedFx->activeSelf());
  EXPECT_TRUE(f.speedIcon->activeSelf());
  EXPECT_TRUE(f.speed->interactable);
  EXPECT_EQ(f.speedTime->text, CurrencyManager::ConvertTime(180));
}

TEST(RewardAdsTest, AfterABoostItsButtonIsHidden15SecondsAndShown30InTurn) {
  BoostFixture f;
  // A cycle begun at time 0 would hide the button from 90 to 105 seconds, so a button seen at 100
  // has no such cycle running.
  f.Advance(100);
  EXPECT_TRUE(BoostFixture::Shown(f.money)) << "no schedule before the first boost";
  f.money->Click();
  f.Advance(180 + kSlack);  // the boost has just ended
  ASSERT_FALSE(f.boost->isRewardMoneyx2);
  struct Step {
    double at;  // seconds after the end
    bool shown;
  };
  // The clock already stands 0.05 seconds past the end, so the first step advances by 0.45, not
  // 0.5.
  double now = kSlack;
  // A cycle takes 15 + 30 = 45 seconds, so the button changes at 15, 45, 60 and 90. Each change is
  // checked 0.1 seconds before and after.
  for (const Step& s :
       {Step{0.5, false}, Step{14.9, false}, Step{15.1, true}, Step{44.9, true}, Step{45.1, false},
        Step{59.9, false}, Step{60.1, true}, Step{89.9, true}, Step{90.1, false}}) {
    f.Advance(s.at - now);
    now = s.at;
    EXPECT_EQ(BoostFixture::Shown(f.money), s.shown) << s.at << " s after the end";
    EXPECT_TRUE(BoostFixture::Shown(f.speed)) << "the speed button never ran a boost";
  }
  f.Advance(105.5 - now);  // shown again at 105 s, popped in by 105.4 s
  EXPECT_TRUE(BoostFixture::Shown(f.money));
  EXPECT_FLOAT_EQ(f.money->transform().localScale().x, 1) << "the pop-in takes 0.4 s";
}

TEST(RewardAdsTest, APopInStartsFromNothingAndGrowsOverFourTenthsOfASecond) {
  BoostFixture f;
  f.money->Click();
  // The three looks at the scale come about 0.05, 0.25 and 0.5 seconds into the growth, the last
  // one past its end.
  f.Advance(180 + 15 + kSlack);
  ASSERT_TRUE(BoostFixture::Shown(f.money));
  const float early = f.money->transform().localScale().x;
  EXPECT_LT(early, 0.5f);
  f.Advance(0.2);
  const float mid = f.money->transform().localScale().x;
  EXPECT_GT(mid, early);
  EXPECT_LT(mid, 1);
  f.Advance(0.25);
  EXPECT_FLOAT_EQ(f.money->transform().localScale().x, 1);
}

TEST(RewardAdsTest, AHiddenButtonCannotBeBoughtAndBuyingAShownOneStopsItsBlinking) {
  BoostFixture f;
  f.money->Click();
  f.Advance(180 + 5);
  ASSERT_FALSE(BoostFixture::Shown(f.money));
  f.money->Click();
  EXPECT_FALSE(f.boost->isRewardMoneyx2) << "a hidden button does not react";
  EXPECT_EQ(PlayerPrefSave::TotalWatchAdsX2Money(), 1);

  f.Advance(15);  // 20 s after the end: shown, to be hidden again at 45 s
  ASSERT_TRUE(BoostFixture::Shown(f.money));
  f.money->Click();
  EXPECT_TRUE(f.boost->isRewardMoneyx2);
  EXPECT_EQ(PlayerPrefSave::TotalWatchAdsX2Money(), 2);
  // The old cycle would hide the button from 45 to 60 seconds. Of the checks at 30, 40, 50 and 60,
  // the one at 50 lies inside that gap and would catch a cycle that was not stopped.
  for (int i = 0; i < 4; ++i) {
    f.Advance(10);  // through 45..60 s after the end, when the old schedule hid it
    EXPECT_TRUE(BoostFixture::Shown(f.money)) << 30 + 10 * i << " s after the end";
  }
  EXPECT_TRUE(f.manager().doubleMoney);
}

TEST(RewardAdsTest, TheHighlightVisitsTheFreeButtonsInTurnAndSkipsARunningBoost) {
  BoostFixture f;
  Transform* home = f.fx->transform().parent();
  // The offset is not zero, so the check for (0, 0, 0) shows that a hop centres the highlight on
  // its new parent.
  f.fx->transform().SetLocalPosition({30, 40, 0});
  f.Advance(1.5 + kSlack);
  EXPECT_EQ(f.fx->transform().parent(), &f.money->transform());
  EXPECT_EQ(f.fx->transform().localPosition(), Vec3(0, 0, 0));
  f.Advance(1.5);
  EXPECT_EQ(f.fx->transform().parent(), &f.speed->transform());
  f.Advance(1.5);
  EXPECT_EQ(f.fx->transform().parent(), &f.money->transform());
  EXPECT_NE(home, &f.money->transform());
}

TEST(RewardAdsTest, TheHighlightSkipsTheButtonOfARunningBoostButSpendsItsTurn) {
  for (const bool moneyRuns : {true, false}) {
    BoostFixture f;
    Transform* home = f.fx->transform().parent();
    (moneyRuns ? f.money : f.speed)->Click();
    Transform* free = &(moneyRuns ? f.speed : f.money)->transform();
    for (int hop = 0; hop < 4; ++hop) {
      f.fx->transform().SetParent(home, false);  // so a skipped hop shows as no move
      f.Advance(hop == 0 ? 1.5 + kSlack : 1.5);
      // Hops alternate money, speed, money, ...: the free button every 3 s.
      const bool moneyTurn = hop % 2 == 0;
      // typeFx holds the button of the next hop, 0 for money and 1 for speed. It moves on even
      // when a hop is skipped, so the free button is not visited more often during the other's
      // boost.
      EXPECT_EQ(f.boost->typeFx, moneyTurn ? 1 : 0) << "hop " << hop;
      // With the money boost running, hops 0 and 2 are skipped and leave the highlight at home,
      // while hops 1 and 3 reach the speed button. With the speed boost running it is the other
      // way round.
      EXPECT_EQ(f.fx->transform().parent(), moneyTurn == moneyRuns ? home : free)
          << (moneyRuns ? "money" : "speed") << " runs, hop " << hop;
    }
  }
}

TEST(RewardAdsTest, BothBoostsRunAtOnceEachOnItsOwnClock) {
  BoostFixture f;
  f.money->Click();
  f.Advance(10);
  f.speed->Click();
  EXPECT_EQ(GameStats::boostsGranted, 2);
  // The clock is now 180.05 seconds past the money click, so that boost is over. The speed boost
  // began 10 seconds later, has ticked 170 times and has 10 seconds left.
  f.Advance(170 + kSlack);
  EXPECT_FALSE(f.manager().doubleMoney);
  EXPECT_TRUE(f.manager().doubleSpeed);
  EXPECT_EQ(f.boost->timeSpeed, 10);
  EXPECT_FLOAT_EQ(f.player_->_speed, 6);
  f.Advance(10);
  EXPECT_FALSE(f.manager().doubleSpeed);
  EXPECT_EQ(f.player_->_speed, 4.0f);
  EXPECT_EQ(PlayerPrefSave::TotalWatchAdsX2Money(), 1);
  EXPECT_EQ(PlayerPrefSave::TotalWatchAdsX2Speed(), 1);
}

TEST(RewardAdsTest, WithoutTheAdFacadeTheButtonsDoNothing) {
  BoostFixture f(/*withAds=*/false);
  f.money->Click();
  f.speed->Click();
  // No facade means no video, and without one nothing is granted: flags, speed and boost count
  // stay as they were.
  EXPECT_FALSE(f.boost->isRewardMoneyx2);
  EXPECT_FALSE(f.boost->isRewardSpeedx2);
  EXPECT_FALSE(f.manager().doubleMoney);
  EXPECT_FLOAT_EQ(f.player_->_speed, 4);
  EXPECT_EQ(GameStats::boostsGranted, 0);
}

}  // namespace
}  // namespace gf
