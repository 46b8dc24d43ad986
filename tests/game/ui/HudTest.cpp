#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerPrefSave.h"
#include "game/ui/AudioManager.h"
#include "game/ui/BaseUI.h"
#include "game/ui/UIController.h"
#include "game/ui/UITextNumber.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// A HUD with a money counter and a water button, and an audio manager whose
// sources the tests can read.
class HudFixture : public FarmFixture {
 public:
  HudFixture() {
    SceneObject* audio = Create("Audio");
    audio->SetActive(false);
    sound = &Create("Sound", audio)->AddComponent<AudioSource>();
    music = &Create("Music", audio)->AddComponent<AudioSource>();
    mini = &Create("Mini", audio)->AddComponent<AudioSource>();
    auto& am = audio->AddComponent<AudioManager>();
    am.sourceSound = sound;
    am.sourceMusic = music;
    am.sourceMiniGame = mini;
    for (int i = 0; i < 20; ++i) am.audioClips.push_back("sfx/" + std::to_string(i));
    am.audioClipsMiniGame = {"mg/0", "mg/1", "mg/2", "mg/3"};
    audio->SetActive(true);

    SceneObject* hud = Create("HUD");
    hud->SetActive(false);
    SceneObject* counter = Create("Money", hud);
    counter->AddComponent<RectTransform>();
    text = &counter->AddComponent<Text>();
    auto& number = counter->AddComponent<UITextNumber>();
    SceneObject* water = Create("Water", hud);
    water->AddComponent<RectTransform>();
    water->SetActive(false);
    ui = &hud->AddComponent<UIController>();
    ui->txtMoney = &number;
    ui->btnWater = &water->AddComponent<Button>();
    hud->SetActive(true);
    manager().uIController = ui;
    Frame();
  }
  AudioSource* sound = nullptr;
  AudioSource* music = nullptr;
  AudioSource* mini = nullptr;
  Text* text = nullptr;
  UIController* ui = nullptr;
};

TEST(HudTest, MoneyCountsUpToNineThousandNineHundredNinetyNineAndJumpsBeyond) {
  HudFixture f;
  f.ui->ChangeUiMoney(0, 9999, true);
  f.Frame();
  EXPECT_NE(f.text->text, "9999") << "a count is under way";
  f.Advance(0.6);
  EXPECT_EQ(f.text->text, "9999");
  f.ui->ChangeUiMoney(9999, 10000, true);
  EXPECT_EQ(f.text->text, "10K") << "compact at once";
  f.ui->ChangeUiMoney(0, 50, false);
  EXPECT_EQ(f.text->text, "50");
}

TEST(HudTest, EveryShowOfTheWaterButtonAddsAHandlerAndHidingRunsItsActionAtOnce) {
  HudFixture f;
  int runs = 0;
  for (int i = 0; i < 3; ++i) f.ui->ShowWater(true, [&] { ++runs; });
  EXPECT_TRUE(f.ui->btnWater->gameObject().activeSelf());
  f.ui->btnWater->onClick.Invoke();
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(f.ui->btnWater->gameObject().activeSelf());
  bool hidden = false;
  f.ui->ShowWater(false, [&] { hidden = true; });
  EXPECT_TRUE(hidden);
}

TEST(HudTest, PopupsFadeBlockTheJoystickAndPlayTheirSounds) {
  HudFixture f;
  SceneObject* popup = f.Create("Popup");
  popup->SetActive(false);
  auto& group = popup->AddComponent<CanvasGroup>();
  auto& base = popup->AddComponent<BaseUI>();
  int shows = 0, hides = 0;
  base.eventShow.AddListener([&] { ++shows; });
  base.eventHide.AddListener([&] { ++hides; });
  popup->SetActive(true);  // starts hidden: the full hide runs once
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(f.sound->lastOneShot(), "sfx/0");
  EXPECT_FALSE(group.blocksRaycasts);

  base.ShowPopup();
  base.ShowPopup();
  EXPECT_EQ(shows, 2);
  EXPECT_TRUE(f.manager().OffControl);
  EXPECT_EQ(f.sound->lastOneShot(), "sfx/1");
  f.Advance(0.6);
  EXPECT_FLOAT_EQ(group.alpha, 1);
  base.HidePopup();
  EXPECT_FALSE(f.manager().OffControl);
  f.Advance(0.6);
  EXPECT_FLOAT_EQ(group.alpha, 0);
}

TEST(HudTest, SoundsPlayAtTheSavedVolumeSquaredAndTheMiniGameMutesTheMap) {
  HudFixture f;
  PlayerPrefSave::SetSound(0.5f);
  AudioManager::instance->OnChangeVolumeSound();
  AudioManager::instance->PlaySound(3);
  EXPECT_FLOAT_EQ(f.sound->lastOneShotVolume(), 0.25f);
  PlayerPrefSave::SetSound(0);
  AudioManager::instance->OnChangeVolumeSound();
  AudioManager::instance->PlaySoundMiniGame(1);
  EXPECT_FLOAT_EQ(f.mini->lastOneShotVolume(), 0.0f) << "volume 0 silences the mini-game too";

  AudioManager::instance->EnterMiniGame();
  EXPECT_TRUE(f.music->mute);
  EXPECT_TRUE(f.sound->mute);
  EXPECT_FALSE(f.mini->mute);
  AudioManager::instance->OutMiniGame();
  EXPECT_FALSE(f.music->mute);
}

}  // namespace
}  // namespace gf
