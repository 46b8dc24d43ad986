#include "game/rewards/ControlShowButtonMiniGame.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/RemoteConfigManager.h"
#include "game/ui/UIController.h"
#include "game/world/GameManager.h"
#include "game/world/GameStateManager.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// Puts the game in `current` with `last` before it, as a scene load after
// that change would find it.
void EnterState(GameState last, GameState current) {
  auto change = [](GameState s) {
    switch (s) {
      case GameState::LoadMain:
        GameStateManager::LoadMain();
        break;
      case GameState::Map1:
        GameStateManager::Map1();
        break;
      case GameState::Map2:
        GameStateManager::Map2();
        break;
      case GameState::MiniGame:
        GameStateManager::MiniGame();
        break;
      case GameState::None:
        break;
    }
  };
  change(last);
  change(current);
}

struct Sample {
  double at;  // seconds after the HUD started
  bool visible;
};

// A map HUD with the six buttons the schedule touches, all hidden as the
// scene has them, and the schedule on its own object.
class ScheduleFixture : public FarmFixture {
 public:
  // The state must be set before the HUD wakes: its controller would load
  // a scene on every later change.
  void StartMap(GameState last, GameState current, bool unlocked) {
    if (unlocked) PlayerPrefSave::SetUnlockMiniGameCard(1);
    EnterState(last, current);
    SceneObject* hud = Create("HUD");
    hud->SetActive(false);
    hud->AddComponent<RectTransform>();
    ui = &hud->AddComponent<UIController>();
    for (const char* name : {"Upgrade", "Skin", "AdsSpeed", "AdsIncome", "Setting", "MiniGame"}) {
      SceneObject* b = Create(name, hud);
      b->AddComponent<RectTransform>();
      b->SetActive(false);
      buttons.push_back(b);
    }
    ui->btnUpgrade = buttons[0];
    ui->btnSkin = buttons[1];
    ui->btnAdsSpeed = buttons[2];
    ui->btnAdsIncome = buttons[3];
    ui->btnSetting = buttons[4];
    ui->btnMiniGame = buttons[5];
    buttons[5]->SetActive(buttonShownInScene);
    SceneObject* holder = Create("Schedule", hud);
    schedule = &holder->AddComponent<ControlShowButtonMiniGame>();
    schedule->btnMiniGame = button();
    manager().uIController = ui;
    hud->SetActive(true);
    Frame();
    startedAt = Time::time();
  }

  SceneObject* button() { return buttons[5]; }
  bool visible() { return button()->activeSelf(); }

  void AdvanceTo(double secondsSinceStart) {
    const double left = secondsSinceStart - (Time::time() - startedAt);
    if (left > 0) Advance(left);
  }

  // Walks through the samples in order, checking the button at each.
  void Expect(const std::vector<Sample>& samples, const std::string& label) {
    for (const Sample& s : samples) {
      AdvanceTo(s.at);
      EXPECT_EQ(visible(), s.visible) << label << " at " << s.at << " s";
    }
  }

  void Post(const std::any& action) {
    Observer::EventDispatcher::Instance()->PostEvent(EventID::ActionShowMiniGame, action);
  }

  bool buttonShownInScene = false;
  UIController* ui = nullptr;
  ControlShowButtonMiniGame* schedule = nullptr;
  std::vector<SceneObject*> buttons;
  double startedAt = 0;
};

TEST(ControlShowButtonMiniGameTest, AFreshStartWaitsTwoMinutesThenShowsAMinuteInEveryThree) {
  ScheduleFixture f;
  f.StartMap(GameState::LoadMain, GameState::Map1, /*unlocked=*/true);
  f.Expect({{0.5, false},
            {119.5, false},
            {120.5, true},
            {179.5, true},
            {180.5, false},
            {299.5, false},
            {300.5, true},
            {359.5, true},
            {360.5, false},
            {480.5, true}},
           "fresh start");
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(f.buttons[i]->activeSelf()) << "a fresh start leaves the other buttons alone";
}

TEST(ControlShowButtonMiniGameTest, BackFromTheMiniGameShowsAtOnceAndCyclesAfterHalfAMinute) {
  ScheduleFixture f;
  f.StartMap(GameState::MiniGame, GameState::Map1, /*unlocked=*/true);
  EXPECT_TRUE(f.visible()) << "shown on the first frame";
  const char* names[] = {"btnUpgrade", "btnSkin", "btnAdsSpeed", "btnAdsIncome", "btnSetting"};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(f.buttons[i]->activeSelf()) << names[i];
  // The wait shows the button, and the cycle it then starts shows it 60 s
  // more: a cycle from the start would hide it at 60 s.
  f.Expect({{29.5, true},
            {30.5, true},
            {60.5, true},
            {89.5, true},
            {90.5, false},
            {209.5, false},
            {210.5, true},
            {270.5, false}},
           "back from the mini-game");
}

TEST(ControlShowButtonMiniGameTest, AfterAMapSwitchOrAnyOtherEntryTheButtonStaysHidden) {
  struct Case {
    GameState last, current;
  };
  const Case cases[] = {{GameState::Map1, GameState::Map2},
                        {GameState::Map2, GameState::Map1},
                        {GameState::None, GameState::Map1}};
  for (const Case& c : cases) {
    ScheduleFixture f;
    f.StartMap(c.last, c.current, /*unlocked=*/true);
    const std::string label =
        std::string(GameStateName(c.last)) + " -> " + GameStateName(c.current);
    f.Expect({{0.5, false}, {31, false}, {121, false}, {400, false}}, label);
  }
}

TEST(ControlShowButtonMiniGameTest, UnlockingShowsTheButtonAtOnceForAMinute) {
  ScheduleFixture f;
  f.StartMap(GameState::LoadMain, GameState::Map1, /*unlocked=*/false);
  f.AdvanceTo(10);
  EXPECT_FALSE(f.visible());
  f.Post(ControlShowButtonMiniGame::kActionUnlocked);
  EXPECT_TRUE(f.visible()) << "shown inside the post";
  EXPECT_EQ(PlayerPrefSave::UnlockMiniGameCard(), 1) << "the unlock is saved";
  f.Expect({{69.5, true}, {70.5, false}, {189.5, false}, {190.5, true}}, "after the unlock");
}

TEST(ControlShowButtonMiniGameTest, BeforeTheUnlockTheButtonNeverShows) {
  for (GameState last :
       {GameState::LoadMain, GameState::MiniGame, GameState::Map1, GameState::Map2}) {
    ScheduleFixture f;
    const GameState current = last == GameState::Map1 ? GameState::Map2 : GameState::Map1;
    f.buttonShownInScene = true;  // whatever the scene has, start-up hides it
    f.StartMap(last, current, /*unlocked=*/false);
    f.Expect({{0.5, false}, {31, false}, {121, false}, {400, false}}, GameStateName(last));
    EXPECT_FALSE(f.buttons[0]->activeSelf())
        << GameStateName(last) << ": the HUD buttons are not forced on either";
    EXPECT_EQ(PlayerPrefSave::UnlockMiniGameCard(), 0);
  }
}

TEST(ControlShowButtonMiniGameTest, ALaterStopDoesNotCancelTheDelayedStart) {
  // Fresh start: the first cycle is due at 120 s. An unlock at 50 s starts
  // a cycle at once (hidden again at 110 s); the delayed start still comes
  // at 120 s and begins a new one.
  ScheduleFixture f;
  f.StartMap(GameState::LoadMain, GameState::Map1, /*unlocked=*/true);
  f.AdvanceTo(50);
  f.Post(ControlShowButtonMiniGame::kActionUnlocked);
  f.Expect({{50.5, true},
            {109.5, true},
            {110.5, false},
            {119.5, false},
            {120.5, true},
            {179.5, true},
            {180.5, false}},
           "unlock during the wait");
}

TEST(ControlShowButtonMiniGameTest, ActionsOutsideTheThreeAndOtherPayloadsChangeNothing) {
  ScheduleFixture f;
  f.StartMap(GameState::MiniGame, GameState::Map1, /*unlocked=*/true);
  f.AdvanceTo(40);  // in the first cycle's visible phase, until 90 s
  ASSERT_TRUE(f.visible());
  f.Post(7);  // stops the cycle, starts nothing
  f.Post(std::string("0"));
  f.Expect({{95, true}, {300, true}}, "cycle stopped by an unknown action");
}

TEST(ControlShowButtonMiniGameTest, RemoteConfigurationReplacesTheTimes) {
  struct Case {
    Config_Button_MiniGame remote;
    GameState last;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      // show 5, from mini-game 3, auto-hide 7, out-game 11
      {{5, 3, 7, 11},
       GameState::LoadMain,
       {{10.5, false}, {11.5, true}, {15.5, true}, {16.5, false}, {22.5, false}, {23.5, true}}},
      {{5, 3, 7, 11},
       GameState::MiniGame,
       {{0.5, true}, {2.5, true}, {7.5, true}, {8.5, false}, {14.5, false}, {15.5, true}}},
      // A negative show time keeps its default of 60 s; the rest apply.
      {{-5, 3, 7, 11},
       GameState::LoadMain,
       {{10.5, false}, {11.5, true}, {70.5, true}, {71.5, false}, {77.5, false}, {78.5, true}}},
  };
  for (const Case& c : cases) {
    ScheduleFixture f;
    SceneObject* remote = f.Create("RemoteConfig");
    remote->AddComponent<RemoteConfigManager>().config_Button_MiniGame = c.remote;
    ScopedLogCapture log;
    f.StartMap(c.last, GameState::Map1, /*unlocked=*/true);
    EXPECT_EQ(log.Contains("TimeShow"), c.remote.TimeShow < 0) << "one line names a bad value";
    f.Expect(c.samples,
             "show " + std::to_string(c.remote.TimeShow) + " after " + GameStateName(c.last));
  }
}

TEST(ControlShowButtonMiniGameTest,
     TheFirstMapsHudRunsTheScheduleAndItsButtonSurvivesAMissingScene) {
  SimFixture sim;
  PlayerPrefSave::SetUnlockMiniGameCard(1);
  EnterState(GameState::MiniGame, GameState::Map1);
  sim.LoadScene(SceneIndex::kMap1);
  sim.Frame();
  for (const char* path : {"HUD/MiniGameButton", "HUD/UpgradeButton", "HUD/SkinButton",
                           "HUD/AdsSpeedButton", "HUD/AdsIncomeButton", "HUD/SettingsButton"}) {
    SceneObject* o = sim.world().Find(path);
    ASSERT_NE(o, nullptr) << path;
    EXPECT_TRUE(o->activeSelf()) << path << " after the mini-game";
  }
  // The button starts the mini-game; while its scene is not built, the
  // first map stays and runs on.
  ScopedLogCapture log;
  sim.world().Find("HUD/MiniGameButton")->GetComponent<Button>()->Click();
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::MiniGame);
  sim.Advance(1);
  if (!SimFixture::Content().HasScene(SceneIndex::kMiniGame)) {
    EXPECT_EQ(sim.world().activeSceneIndex(), SceneIndex::kMap1);
    EXPECT_NE(GameManager::instance, nullptr);
    EXPECT_TRUE(log.Contains("scene 2")) << log.text();
  } else {
    EXPECT_EQ(sim.world().activeSceneIndex(), SceneIndex::kMiniGame);
  }
}

}  // namespace
}  // namespace gf
