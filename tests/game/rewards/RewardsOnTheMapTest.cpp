/*
 * Loads the first map into a simulated game and checks that its boost buttons, reward bag and
 * reward texts are wired up and do their work. Each test gets its own loaded scene with one frame
 * already run, and finds objects by their path in the scene. It then drives them with clicks,
 * player position and simulated time, and reads the results from the UI texts, the saved balance
 * and the static run counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/rewards/BagRewardAds.h"
#include "game/rewards/RewardAds.h"
#include "game/ui/ExcelLanguage.h"
#include "game/ui/LanguageManager.h"
#include "game/world/GameManager.h"
#include "game/world/GameState.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// The first map as shipped, with the ad facade the start-up scene would
// have left behind.
class RewardsOnTheMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counters are static and outlive a test, so without this reset the exact totals expected
    // below would include earlier tests.
    GameStats::Reset();
    sim.LoadScene(SceneIndex::kMap1);
    sim.Create("Ads")->AddComponent<AdmobManager>();
    sim.Frame();
  }
  // A missing object is reported with its path but does not end the test, so callers must check
  // for null before they use the result.
  SceneObject* Find(const char* path) {
    SceneObject* o = sim.world().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  SimFixture sim;
};

TEST_F(RewardsOnTheMapTest, BothBoostButtonsAreThereFromTheStartAndTheMoneyOneRunsItsBoost) {
  SceneObject* boosts = Find("HUD/Boosts");
  ASSERT_NE(boosts, nullptr);
  auto* ads = boosts->GetComponent<RewardAds>();
  ASSERT_NE(ads, nullptr);
  EXPECT_NE(ads->fxbtnReward, nullptr);
  EXPECT_NE(ads->imgIconAdsSpeed, nullptr);
  EXPECT_NE(ads->imgIconAdsMoney, nullptr);
  ASSERT_NE(ads->txtX2Money, nullptr);
  ASSERT_NE(ads->fxSpeedX2, nullptr);
  ASSERT_NE(ads->txtTimeMoney, nullptr);
  ASSERT_NE(ads->txtTimeSpeed, nullptr);
  ASSERT_NE(ads->btnX2Money, nullptr);
  ASSERT_NE(ads->btnX2Speed, nullptr);
  EXPECT_EQ(ads->btnX2Money->gameObject().Path(), "HUD/AdsIncomeButton");
  EXPECT_EQ(ads->btnX2Speed->gameObject().Path(), "HUD/AdsSpeedButton");
  EXPECT_TRUE(ads->btnX2Money->gameObject().activeInHierarchy());
  EXPECT_TRUE(ads->btnX2Speed->gameObject().activeInHierarchy());
  EXPECT_FALSE(ads->txtX2Money->activeSelf());
  EXPECT_FALSE(ads->fxSpeedX2->activeSelf());
  EXPECT_EQ(ads->txtTimeMoney->text, CurrencyManager::ConvertTime(180));

  ads->btnX2Money->Click();
  EXPECT_TRUE(GameManager::instance->doubleMoney);
  EXPECT_TRUE(ads->txtX2Money->activeSelf());
  // Just over one second, so that the countdown has dropped once, from 180 to 179, with a little
  // room for frame rounding.
  sim.Advance(1.05);
  EXPECT_EQ(ads->txtTimeMoney->text, CurrencyManager::ConvertTime(179));
  ads->btnX2Speed->Click();
  EXPECT_TRUE(GameManager::instance->doubleSpeed);
  EXPECT_TRUE(ads->fxSpeedX2->activeInHierarchy());
  EXPECT_EQ(GameStats::boostsGranted, 2);
}

// The wait comes first: only after the rest does the player step onto the bag, and 2.3 s there
// covers the two seconds it needs. The balance then goes from 100 to 235, the 135 the label
// offered, and the label moves on to the next offer.
TEST_F(RewardsOnTheMapTest, TheBagPaysANewPlayer135AfterItsRestAndTwoSecondsOnIt) {
  PlayerPrefSave::SetMoney(100);
  SceneObject* bagObject = Find("Farm/BagReward");
  ASSERT_NE(bagObject, nullptr);
  auto* bag = bagObject->GetComponent<BagRewardAds>();
  ASSERT_NE(bag, nullptr);
  ASSERT_NE(bag->txtMoneyReward, nullptr);
  EXPECT_EQ(bag->txtMoneyReward->text, "+135");
  EXPECT_NE(bag->imgFill, nullptr);
  EXPECT_NE(bag->suitcaseLid, nullptr);
  EXPECT_NE(bag->objCanWatch, nullptr);
  EXPECT_NE(bag->bag, nullptr);
  SceneObject* player = sim.world().FindWithTag("MainPlayer");
  ASSERT_NE(player, nullptr);
  sim.Advance(BagRewardAds::kRestSeconds + 0.1);
  player->transform().SetPosition(bagObject->transform().position());
  sim.Advance(2.3);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 235);
  EXPECT_EQ(GameStats::bagsPaid, 1);
  EXPECT_EQ(bag->txtMoneyReward->text, "+70");
}

// Every fixed text of the boosts, the bag and the unlock popup is its
// language row's English, word for word.
TEST_F(RewardsOnTheMapTest, TheRewardTextsAreTheirLanguageRows) {
  const auto* table = SimFixture::Content().Find<ExcelLanguage>("data/language");
  ASSERT_NE(table, nullptr);
  std::vector<ItemChangeLanguage*> items;
  for (const char* path :
       {"HUD/AdsSpeedButton", "HUD/AdsIncomeButton", "HUD/UnlockByAdsPanel", "Farm/BagReward"})
    if (SceneObject* o = Find(path)) o->GetComponentsInChildren(items, /*includeInactive=*/true);
  // An empty list would let the loop below pass without checking a single text.
  ASSERT_GE(items.size(), 6u) << "captions, title, text, two buttons";
  for (const ItemChangeLanguage* item : items) {
    const Text* text = item->GetComponent<Text>();
    ASSERT_NE(text, nullptr) << item->gameObject().Path();
    const ItemLanguage* row = nullptr;
    for (const ItemLanguage& r : table->data)
      if (r.id == item->id) row = &r;
    ASSERT_NE(row, nullptr) << item->gameObject().Path() << ": no row " << item->id;
    EXPECT_EQ(text->text, row->eng) << item->gameObject().Path();
  }
}

}  // namespace
}  // namespace gf
