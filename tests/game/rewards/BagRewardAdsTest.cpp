/*
 * Plays the reward bag through simulated time and checks what it shows and pays. BagFixture adds a
 * bag, an ad facade and an audio manager to the farm scene, and the tests move the player on and
 * off the bag while advancing the clock. The bag rests, enables its trigger, fills a ring while
 * the player stands on it, then pays through the ad facade and rests again. The figure comes from
 * saved counters, so tests set the balance or counters after building the fixture.
 */
#include "game/rewards/BagRewardAds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/AudioManager.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

TEST(BagRewardAdsTest, TheFigureFollowsProgressWithinItsBoundsAndTheFirstBagPaysAtLeast135) {
  struct Case {
    double moneyUsed;
    int unlocked;
    int bagsWatched;
    float expected;
  };
  // Money that is not finite counts as zero: NaN with 8 items gives 0 + 80 = 80, and infinity
  // gives the floor of 70, not the cap of 1500.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The rows fit money used / 20 plus 10 per unlocked item, rounded to a whole number and held
  // between 70 and 1500; with no bag watched yet the floor is 135. So on the first bag 2680 gives
  // 134 and is lifted to 135, while 2720 gives 136 and stands.
  for (const Case& c : {
           Case{0, 0, 0, 135},        // clamped to 70, lifted for the first bag
           Case{0, 0, 1, 70},         // from the second bag on
           Case{40000, 20, 0, 1500},  // 2000 + 200, capped
           Case{40000, 20, 3, 1500},
           Case{2680, 0, 0, 135},  // 134 on the first bag
           Case{2700, 0, 0, 135},
           Case{2720, 0, 0, 136},
           Case{2680, 0, 1, 134},
           Case{2690, 0, 1, 134},  // 134.5: halves go to the even neighbour
           Case{2710, 0, 1, 136},  // 135.5
           Case{2730, 0, 1, 136},  // 136.5
           Case{1000, 5, 1, 100},  // 50 + 50
           Case{29000, 5, 1, 1500},
           Case{0, -3, 1, 70},  // damaged counters stay within the bounds
           Case{nan, 8, 1, 80},
           Case{std::numeric_limits<double>::infinity(), 0, 1, 70},
       })
    EXPECT_EQ(BagRewardAds::Figure(c.moneyUsed, c.unlocked, c.bagsWatched), c.expected)
        << c.moneyUsed << " used, " << c.unlocked << " unlocked, " << c.bagsWatched
        << " bags watched";
}

// The bag at the origin with its ring, lid, model and marker, an ad facade and
// an audio manager; the player starts far off.
class BagFixture : public FarmFixture {
 public:
  BagFixture() {
    // These totals are static and would otherwise carry over from an earlier test.
    GameStats::Reset();
    ads = &Create("Ads")->AddComponent<AdmobManager>();
    sound = &MakeAudio();

    root = Create("BagReward");
    // Inactive while it is assembled, so the bag component first runs with its pointers set.
    root->SetActive(false);
    auto& c = root->AddComponent<Collider>();
    c.isTrigger = true;
    c.size = {2, 2, 2};
    trigger = &c;
    model = Create("Bag", root);
    // A scale other than 1 shows that the pulse multiplies the model's own scale: its peak is 2 *
    // 1.2 = 2.4.
    model->transform().SetLocalScale({2, 2, 2});
    lid = Create("Lid", model);
    marker = Create("CanWatch", root);
    figure = &Create("Figure", root)->AddComponent<Text>();
    ring = &Create("Ring", root)->AddComponent<Image>();
    ring->imageType = Image::Type::Filled;
    bag = &root->AddComponent<BagRewardAds>();
    bag->txtMoneyReward = figure;
    bag->imgFill = ring;
    bag->suitcaseLid = &lid->transform();
    bag->objCanWatch = marker;
    bag->bag = &model->transform();
    root->SetActive(true);
    Frame();
  }
  // Lets the first rest run out, then stands the player on the bag.
  void StepOn() {
    // The extra 0.1 s puts the end of the rest behind us, so callers can time the two-second fill
    // from the step itself.
    Advance(BagRewardAds::kRestSeconds + 0.1);
    PutPlayer({0, 0, 0});
    Frames(2);
  }
  void StepOff() {
    PutPlayer({-50, 0, -50});
    Frames(2);
  }
  // Unsigned angle away from the closed pose, whatever the hinge axis.
  float LidAngle() const { return glm::degrees(glm::angle(lid->transform().localRotation())); }

  AdmobManager* ads = nullptr;
  AudioSource* sound = nullptr;
  SceneObject* root = nullptr;
  Collider* trigger = nullptr;
  SceneObject* model = nullptr;
  SceneObject* lid = nullptr;
  SceneObject* marker = nullptr;
  Text* figure = nullptr;
  Image* ring = nullptr;
  BagRewardAds* bag = nullptr;
};

TEST(BagRewardAdsTest, TheBagRestsFiveSecondsBeforeItCanBeUsedAndThenPulses) {
  BagFixture f;
  EXPECT_FALSE(f.trigger->enabled());
  EXPECT_FALSE(f.marker->activeSelf());
  f.Advance(4.9);
  EXPECT_FALSE(f.trigger->enabled());
  EXPECT_EQ(f.model->transform().localScale(), Vec3(2, 2, 2));
  // 5.1 s in total; with the check at 4.9 s this brackets the end of the rest.
  f.Advance(0.2);
  EXPECT_TRUE(f.trigger->enabled());
  EXPECT_TRUE(f.marker->activeSelf());
  f.Advance(0.5);
  const float grown = f.model->transform().localScale().x;
  EXPECT_GT(grown, 2.05f);
  EXPECT_LE(grown, 2.4f + 1e-4f) << "1.2 times its own scale at most";
}

TEST(BagRewardAdsTest, TwoSecondsOnTheBagPayTheFigureOnceAndStartTheRest) {
  BagFixture f;
  PlayerPrefSave::SetMoney(100);
  EXPECT_EQ(f.figure->text, "+135") << "a new player's first bag";
  f.StepOn();
  f.Advance(1.0);
  EXPECT_NEAR(f.ring->fillAmount, 0.5f, 0.05f);
  EXPECT_NEAR(f.LidAngle(), 90, 1) << "the lid opened";
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 100) << "nothing before the ring is full";
  // 2.05 s on the bag, just past full: the balance goes from 100 to 100 + 135.
  f.Advance(1.05);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 235);
  EXPECT_EQ(f.ads->lastPlacement(), "rewardbag");
  EXPECT_EQ(PlayerPrefSave::TotalWatchAdsBagMoney(), 1);
  EXPECT_DOUBLE_EQ(GameStats::moneyRewarded, 135);
  EXPECT_EQ(GameStats::bagsPaid, 1);
  EXPECT_EQ(f.sound->lastOneShot(), "sfx/13");
  EXPECT_EQ(f.figure->text, "+70") << "the first-bag minimum is spent";
  EXPECT_FLOAT_EQ(f.ring->fillAmount, 0);
  EXPECT_NEAR(f.LidAngle(), 0, 1e-3);
  EXPECT_FALSE(f.trigger->enabled()) << "resting";
  EXPECT_FALSE(f.marker->activeSelf());

  // Still standing there: the next bag comes 5 s of rest plus 2 s of fill later.
  f.Advance(4.8);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 235);
  // 7.3 s after the payout, past the 7 s the second bag needs; it adds the ordinary floor of 70 to
  // 235.
  f.Advance(2.5);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 305);
  EXPECT_EQ(GameStats::bagsPaid, 2);
}

TEST(BagRewardAdsTest, TheMoneyBoostDoublesTheBagAndTheReportCountsWhatTheBalanceGained) {
  BagFixture f;
  PlayerPrefSave::SetMoney(0);
  f.manager().doubleMoney = true;
  f.StepOn();
  f.Advance(2.1);
  // The boost applies to the first-bag figure: 135 * 2.
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 270);
  EXPECT_DOUBLE_EQ(GameStats::moneyRewarded, 270);
}

TEST(BagRewardAdsTest, LeavingBeforeTheRingIsFullPaysNothingAndResetsRingLidAndPulse) {
  BagFixture f;
  PlayerPrefSave::SetMoney(100);
  f.StepOn();
  f.Advance(1.9);
  f.StepOff();
  EXPECT_FLOAT_EQ(f.ring->fillAmount, 0);
  EXPECT_NEAR(f.LidAngle(), 0, 1e-3);
  EXPECT_EQ(f.model->transform().localScale(), Vec3(2, 2, 2));
  // Longer than a whole fill, so a timer still running after the player left would pay here.
  f.Advance(3);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 100);
  EXPECT_EQ(PlayerPrefSave::TotalWatchAdsBagMoney(), 0);
  EXPECT_EQ(f.model->transform().localScale(), Vec3(2, 2, 2)) << "no pulse until the next rest";
  EXPECT_TRUE(f.trigger->enabled()) << "the player may step on again at once";

  // Back on: the ring starts over from empty.
  f.PutPlayer({0, 0, 0});
  f.Frames(2);
  // A ring that kept its earlier 1.9 s would have paid by now. The abandoned try did not count as
  // a watched bag, so the payout below is still 135.
  f.Advance(1.9);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 100);
  f.Advance(0.2);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 235);
}

TEST(BagRewardAdsTest, TheFigureIsRefreshedWhenMoneyGoesIntoAZone) {
  BagFixture f;
  PlayerPrefSave::SetTotalMoneyUsed(4000);
  PlayerPrefSave::SetTotalItemUnlocked(3);
  EXPECT_EQ(f.figure->text, "+135") << "not before the post";
  // The event makes the bag recompute from the saved counters: 4000 / 20 + 3 * 10 = 230.
  Observer::EventDispatcher::Instance()->PostEvent(EventID::UpdateRewardBag, 0);
  EXPECT_EQ(f.figure->text, "+230");
  EXPECT_FLOAT_EQ(f.bag->moneyReward, 230);
  f.root->SetActive(false);
  // A listening bag would now move to 8000 / 20 + 30 = 430.
  PlayerPrefSave::SetTotalMoneyUsed(8000);
  Observer::EventDispatcher::Instance()->PostEvent(EventID::UpdateRewardBag, 0);
  EXPECT_FLOAT_EQ(f.bag->moneyReward, 230) << "a disabled bag does not listen";
}

TEST(BagRewardAdsTest, WithoutTheAdFacadeAFullRingPaysNothing) {
  BagFixture f;
  PlayerPrefSave::SetMoney(100);
  f.ads->gameObject().SetActive(false);
  f.world().Destroy(&f.ads->gameObject());
  f.Frame();
  ASSERT_EQ(AdmobManager::instance, nullptr);
  f.StepOn();
  f.Advance(3);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 100);
  EXPECT_EQ(PlayerPrefSave::TotalWatchAdsBagMoney(), 0);
  EXPECT_EQ(GameStats::bagsPaid, 0);
}

}  // namespace
}  // namespace gf
