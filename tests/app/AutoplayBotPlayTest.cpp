// What the bot chooses to do with the HUD's offers, the popups and the
// reward bag, on the first map as a new player meets it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/MessageUnlockByAds.h"
#include "game/core/PlayerPrefSave.h"
#include "game/progression/PanelCarOder.h"
#include "game/rewards/AdmobManager.h"
#include "game/rewards/CardManager.h"
#include "game/ui/BaseUI.h"
#include "game/world/GameManager.h"
#include "game/world/GameState.h"
#include "game/world/GameStateManager.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// The first map, optionally with the video service of the start-up scene,
// and a deciding bot at the pointer.
class BotPlays {
 public:
  explicit BotPlays(bool videos = true, const std::function<void()>& beforeLoad = {}) {
    if (beforeLoad) beforeLoad();
    sim.LoadScene(SceneIndex::kMap1);
    if (videos) sim.Create("Ads")->AddComponent<AdmobManager>();
    bot = std::make_unique<AutoplayBot>(sim.engine().input());
    sim.engine().phases().pollDevices = [this] { bot->Tick(sim.world(), Time::time()); };
  }
  BaseUI& Popup(const std::string& path) { return *sim.world().Find(path)->GetComponent<BaseUI>(); }
  bool AdvanceUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      sim.Frame();
    }
    return done();
  }

  SimFixture sim;
  std::unique_ptr<AutoplayBot> bot;
};

TEST(AutoplayBotPlayTest, UpgradeBudgetPutsPadsFirstAndSoaksUpTheRest) {
  struct Case {
    const char* what;
    double money, nextPad, income, allowance, budget;
  };
  const Case cases[] = {
      {"no pad left: all of it", 500, 0, 2, 0, 500},
      {"a pad the balance covers: what lies above its price", 500, 300, 2, 1000, 200},
      {"a pad income brings within a minute: nothing", 500, 600, 2, 1000, 0},
      {"a pad further off: the allowance", 500, 2000, 2, 150, 150},
      {"an allowance above the balance: the balance", 100, 2000, 2, 150, 100},
      {"an allowance spent beyond: nothing", 500, 2000, 2, -40, 0},
      {"no income: every pad not covered is far off", 500, 510, 0, 30, 30},
      {"a negative income counts as none", 500, 510, -3, 30, 30},
      {"no money", 0, 100, 5, 50, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(UpgradeBudget(c.money, c.nextPad, c.income, c.allowance, 60), c.budget)
        << c.what;
}

TEST(AutoplayBotPlayTest, BothBoostsArePressedOnceEachWhileTheyRun) {
  BotPlays play;
  ASSERT_TRUE(play.AdvanceUntil([] { return GameStats::boostsGranted >= 2; }, 3));
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_TRUE(GameManager::instance->doubleMoney);
  EXPECT_TRUE(GameManager::instance->doubleSpeed);
  // Running boosts cannot be pressed; the bot goes on playing meanwhile.
  play.sim.Advance(20);
  EXPECT_EQ(GameStats::boostsGranted, 2);
  EXPECT_FALSE(play.bot->goal().empty());
}

TEST(AutoplayBotPlayTest, WithoutVideosABoostButtonDoesNotHoldTheBot) {
  BotPlays play(/*videos=*/false);
  ScopedLogCapture log;
  play.sim.Advance(15);
  EXPECT_EQ(GameStats::boostsGranted, 0);
  // Three offers, each pressed once in 15 s (retried only after 20 s), and
  // the rest of the time spent playing.
  int boostTaps = 0;
  for (size_t at = log.text().find("tap boost"); at != std::string::npos;
       at = log.text().find("tap boost", at + 1))
    ++boostTaps;
  EXPECT_EQ(boostTaps, 3) << log.text();
  EXPECT_FALSE(GameStats::unlocked.empty());
}

TEST(AutoplayBotPlayTest, TheUnlockByVideoOfferIsClosedNotWatched) {
  BotPlays play;
  play.sim.Frames(2);
  bool unlocked = false;
  Observer::EventDispatcher::Instance()->PostEvent(
      EventID::OnRewardUnlockByAds, MessageUnlockByAds{[&unlocked] { unlocked = true; }});
  play.sim.Frame();
  ASSERT_TRUE(play.Popup("HUD/UnlockByAdsPanel").shown());
  EXPECT_TRUE(play.AdvanceUntil([&] { return !play.Popup("HUD/UnlockByAdsPanel").shown(); }, 2));
  EXPECT_FALSE(unlocked);
  EXPECT_FALSE(GameManager::instance->OffControl);
}

TEST(AutoplayBotPlayTest, ACompleteTruckOrderIsCollectedThreeTimesOver) {
  for (const bool videos : {true, false}) {
    BotPlays play(videos);
    play.sim.Advance(1);  // the boosts are on by now
    auto* panel = play.sim.world().Find("HUD/CarOderPanel")->GetComponent<PanelCarOder>();
    panel->money = 100;
    panel->CompleteOder();
    const double before = GameStats::moneyRewarded;
    ASSERT_TRUE(play.AdvanceUntil([] { return GameStats::truckOrdersCompleted > 0; }, 4))
        << (videos ? "with videos" : "without videos");
    const double doubled = GameManager::instance->doubleMoney ? 2 : 1;
    // No video to be had: the plain reward rather than waiting for ever.
    EXPECT_DOUBLE_EQ(GameStats::moneyRewarded - before, 100 * (videos ? 3 : 1) * doubled)
        << (videos ? "with videos" : "without videos");
    EXPECT_TRUE(play.AdvanceUntil([&] { return !play.Popup("HUD/CarOderPanel").shown(); }, 1));
  }
}

TEST(AutoplayBotPlayTest, TheFreeSpinIsTakenAndTheWheelClosedAfterwards) {
  // Prizes grow with the money spent on pads; a new game's are worth nothing.
  BotPlays play(true, [] {
    PlayerPrefSave::SetLuckySpin(1);
    PlayerPrefSave::SetTotalMoneyUsed(1000);
  });
  ASSERT_TRUE(play.AdvanceUntil([] { return GameStats::spins > 0; }, 5));
  const double before = GameStats::moneyRewarded;
  EXPECT_TRUE(play.AdvanceUntil([&] { return !play.Popup("HUD/LuckySpinPopup").shown(); }, 8));
  EXPECT_GT(GameStats::moneyRewarded, before) << "the spin paid before the wheel was closed";
  // Once a day: no second spin.
  play.sim.Advance(30);
  EXPECT_EQ(GameStats::spins, 1);
  EXPECT_FALSE(play.Popup("HUD/LuckySpinPopup").shown());
}

TEST(AutoplayBotPlayTest, SpareMoneyBuysUpgradesOfUnlockedTargetsOnly) {
  BotPlays play;
  play.sim.Frames(2);
  PlayerPrefSave::SetMoney(20000);
  ASSERT_TRUE(play.AdvanceUntil([] { return !GameStats::upgradeTimes.empty(); }, 60));
  EXPECT_TRUE(play.AdvanceUntil([&] { return !play.Popup("HUD/UpgradePopup").shown(); }, 60));
  std::vector<std::string> bought;
  for (const auto& [level, when] : GameStats::upgradeTimes) bought.push_back(level);
  EXPECT_NE(std::find(bought.begin(), bought.end(), "Player Stack 1"), bought.end());
  // Nothing for a facility still behind a pad.
  for (const std::string& level : bought)
    for (const char* locked : {"Cow", "Juicer", "Popper", "Chicken"})
      EXPECT_NE(level.rfind(locked, 0), 0u) << level;
  EXPECT_FALSE(GameManager::instance->OffControl);
}

TEST(AutoplayBotPlayTest, TheBagIsStoodOnUntilItPays) {
  BotPlays play;
  EXPECT_TRUE(play.AdvanceUntil([] { return GameStats::bagsPaid > 0; }, 40));
  EXPECT_GT(GameStats::moneyRewarded, 0);
}

}  // namespace
}  // namespace gf

namespace gf {
namespace {

TEST(AutoplayBotPlayTest, TheMiniGameIsPlayedFromItsButtonAndTheBotComesBackToTheFarm) {
  // A fresh start with the mini-game unlocked: its button shows after the
  // first wait, the bot plays two boards and goes home with the rewards.
  BotPlays play(true, [] {
    PlayerPrefSave::SetUnlockMiniGameCard(1);
    GameStateManager::LoadMain();
    GameStateManager::Map1();
  });
  const double start = PlayerPrefSave::Money();
  ASSERT_TRUE(play.AdvanceUntil([] { return CardManager::instance != nullptr; }, 130))
      << "the bot never opened the mini-game";
  ASSERT_TRUE(play.AdvanceUntil([] { return GameManager::instance != nullptr; }, 150))
      << "the bot never came back from the mini-game";
  EXPECT_EQ(GameStats::minigameLevelsWon, MiniGameBot::kLevelsPerVisit);
  EXPECT_EQ(GameStateManager::LastState(), GameState::MiniGame);
  EXPECT_EQ(PlayerPrefSave::LevelCardMatching(), MiniGameBot::kLevelsPerVisit);
  EXPECT_GE(PlayerPrefSave::Money(), start + GameStats::moneyRewarded - GameStats::moneyBought -
                                         GameStats::moneySpent - 1e-6);
  EXPECT_GT(GameStats::moneyRewarded, 0);
  play.sim.Frame();
  EXPECT_TRUE(play.sim.world().Find("HUD/MiniGameButton")->activeSelf())
      << "back from the mini-game, its button shows at once";
}

}  // namespace
}  // namespace gf
