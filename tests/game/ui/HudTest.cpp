/*
 * Exercises the HUD on simulated frames: the money counter and its number format, the water
 * button, popups, and the volume and muting of sounds. The fixture wires an audio manager and a UI
 * controller to objects the tests can read. A test then acts through the controller, a popup, the
 * audio manager or TextExtend, steps time where something animates, and checks the text, flags or
 * last sound. Counts belong to a text, so one started directly and one started through the
 * controller replace each other on the same label.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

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
    // Kept inactive while it is built, so that the manager comes to life only after its sources
    // and clips are in place. The HUD below is built the same way.
    audio->SetActive(false);
    sound = &Create("Sound", audio)->AddComponent<AudioSource>();
    music = &Create("Music", audio)->AddComponent<AudioSource>();
    mini = &Create("Mini", audio)->AddComponent<AudioSource>();
    auto& am = audio->AddComponent<AudioManager>();
    am.sourceSound = sound;
    am.sourceMusic = music;
    am.sourceMiniGame = mini;
    // Each clip's name carries its index, which lets a test tell from lastOneShot which sound was
    // asked for.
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
    // The number component sits on the same object as the text, so what the controller shows can
    // be read from text.
    ui->txtMoney = &number;
    ui->btnWater = &water->AddComponent<Button>();
    hud->SetActive(true);
    // Needed by the tests that change money through the game manager, as that is its way to the
    // HUD.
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
  // Handlers pile up instead of replacing each other: after three shows, one click raises runs to
  // 3.
  for (int i = 0; i < 3; ++i) f.ui->ShowWater(true, [&] { ++runs; });
  EXPECT_TRUE(f.ui->btnWater->gameObject().activeSelf());
  f.ui->btnWater->onClick.Invoke();
  EXPECT_EQ(runs, 3);
  // The click also takes the button away, without a separate call to hide it.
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
  // The listeners go on before the popup is activated, because the hide at start-up is counted as
  // well.
  base.eventShow.AddListener([&] { ++shows; });
  base.eventHide.AddListener([&] { ++hides; });
  popup->SetActive(true);  // starts hidden: the full hide runs once
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(f.sound->lastOneShot(), "sfx/0");
  EXPECT_FALSE(group.blocksRaycasts);

  base.ShowPopup();
  // Showing a popup that is already open raises the event again, so two calls give 2 shows.
  base.ShowPopup();
  EXPECT_EQ(shows, 2);
  EXPECT_TRUE(f.manager().OffControl);
  EXPECT_EQ(f.sound->lastOneShot(), "sfx/1");
  f.Advance(0.6);
  EXPECT_FLOAT_EQ(group.alpha, 1);
  base.HidePopup();
  // Control comes back at the call itself, while the fade to alpha 0 still needs time.
  EXPECT_FALSE(f.manager().OffControl);
  f.Advance(0.6);
  EXPECT_FLOAT_EQ(group.alpha, 0);
}

// The back key goes through the popup's own close control, so a control that
// is hidden or greyed (a reward to collect, a wheel turning) keeps it up.
TEST(HudTest, TheBackKeyClosesAPopupOnlyThroughAClosableCloseControl) {
  struct Case {
    const char* name;
    bool hasButton, buttonActive, buttonInteractable, closes;
  };
  const Case cases[] = {
      {"no close control", false, false, false, true},
      {"close control ready", true, true, true, true},
      {"close control hidden", true, false, true, false},
      {"close control greyed", true, true, false, false},
  };
  for (const Case& c : cases) {
    HudFixture f;
    SceneObject* popup = f.Create("Popup");
    popup->SetActive(false);
    popup->AddComponent<CanvasGroup>();
    auto& base = popup->AddComponent<BaseUI>();
    int clicks = 0;
    // Without a button the other two flags are not used, and Close has to hide the popup by
    // itself.
    if (c.hasButton) {
      SceneObject* close = f.Create("Close", popup);
      close->AddComponent<RectTransform>();
      auto& button = close->AddComponent<Button>();
      // The popup is hidden by this handler, so the click count tells whether closing went through
      // the control or around it.
      button.onClick.AddListener([&] {
        ++clicks;
        base.HidePopup();
      });
      button.interactable = c.buttonInteractable;
      close->SetActive(c.buttonActive);
      base.closeButton = &button;
    }
    popup->SetActive(true);
    base.ShowPopup();
    // Stops the test here if another popup or none is on top, as the next line calls through the
    // pointer.
    ASSERT_EQ(BaseUI::TopPopup(), &base) << c.name;
    BaseUI::TopPopup()->Close();
    EXPECT_EQ(base.shown(), !c.closes) << c.name;
    // One click is expected only when the control is ready. The case without a control closes with
    // 0 clicks.
    EXPECT_EQ(clicks, c.hasButton && c.closes ? 1 : 0) << c.name;
  }
}

TEST(HudTest, SoundsPlayAtTheSavedVolumeSquaredAndTheMiniGameMutesTheMap) {
  HudFixture f;
  PlayerPrefSave::SetSound(0.5f);
  AudioManager::instance->OnChangeVolumeSound();
  AudioManager::instance->PlaySound(3);
  // 0.5 saved gives 0.5 × 0.5 = 0.25 at the source.
  EXPECT_FLOAT_EQ(f.sound->lastOneShotVolume(), 0.25f);
  PlayerPrefSave::SetSound(0);
  AudioManager::instance->OnChangeVolumeSound();
  AudioManager::instance->PlaySoundMiniGame(1);
  EXPECT_FLOAT_EQ(f.mini->lastOneShotVolume(), 0.0f) << "volume 0 silences the mini-game too";

  // The saved volume is still 0 here, so the checks read the mute flags, which are separate from
  // volume.
  AudioManager::instance->EnterMiniGame();
  EXPECT_TRUE(f.music->mute);
  EXPECT_TRUE(f.sound->mute);
  EXPECT_FALSE(f.mini->mute);
  AudioManager::instance->OutMiniGame();
  EXPECT_FALSE(f.music->mute);
}

TEST(HudTest, TheMoneyCounterShowsEveryBalanceInCompactForm) {
  // The short form rounds to one decimal, uses a comma, and drops a zero decimal: 4294967296 is
  // 4.29 billion and shows as "4,3B", 2147483647 shows as "2,1B", and 3000000001 shows as "3B".
  struct Case {
    double balance;
    const char* text;
  };
  // Past the int range too: a balance never goes through an int on its way.
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1K"},
      {10000, "10K"},
      {2147483647.0, "2,1B"},
      {2147483648.0, "2,1B"},
      {3000000001.0, "3B"},
      {4294967296.0, "4,3B"},
      {1e15, "1aa"},
  };
  HudFixture f;
  for (const Case& c : cases) {
    f.ui->ChangeUiMoney(0, c.balance, false);
    EXPECT_EQ(f.text->text, c.text) << c.balance;
    // An animated change to a large balance is not counted but jumps too.
    f.ui->ChangeUiMoney(c.balance / 2, c.balance, c.balance >= 10000);
    // Balances under 10000 passed false above, since a real count would need time to reach its
    // last text. From 10000 up the flag was true and the text must still be final with no time
    // passed.
    EXPECT_EQ(f.text->text, c.text) << c.balance << " animated";
    // And through the game manager, which is how the balance reaches the HUD in play.
    PlayerPrefSave::SetMoney(c.balance);
    // A change of 0 keeps the balance just saved, so the counter must show exactly that balance.
    f.manager().ChangeMoney(0, false);
    EXPECT_EQ(f.text->text, c.text) << c.balance << " through ChangeMoney";
  }
}

TEST(HudTest, ABalanceThatIsNotANumberLeavesTheCounterAlone) {
  HudFixture f;
  f.ui->ChangeUiMoney(0, 250, false);
  // Neither value may replace the 250 set first, whether the change is animated or not.
  f.ui->ChangeUiMoney(250, std::nan(""), false);
  f.ui->ChangeUiMoney(250, std::numeric_limits<double>::infinity(), true);
  EXPECT_EQ(f.text->text, "250");
}

// Every text a count writes, in order.
struct CountLog {
  std::vector<double> values;
  // Set by the completion callback, so it stays false for a count that another one replaced.
  bool done = false;
};

TEST(HudTest, ACountShowsItsStartFirstAndEachWholeNumberOnceOnTheWayToItsEnd) {
  struct Case {
    double start, end;
    float delay;
  };
  const Case cases[] = {
      {0, 100, 0},                      // up
      {100, 0, 0},                      // down
      {0, 100, 0.2f},                   // after a delay
      {3000000001.0, 500, 0},           // down from beyond the int range
      {2147483000.0, 2147484000.0, 0},  // across the int limit
  };
  for (const Case& c : cases) {
    HudFixture f;
    // A marker text: as long as it is still there, the count has written nothing.
    f.text->SetText("before");
    CountLog log;
    TextExtend::CountText(
        f.text, c.start, c.end, 0.5f, c.delay, "{0}", [&](double v) { log.values.push_back(v); },
        [&] { log.done = true; });
    const std::string name = std::to_string(c.start) + " to " + std::to_string(c.end);
    // Without a delay the start must be written inside the call, before any frame runs. With the
    // 0.2 second delay, the check at 0.1 falls inside the wait.
    if (c.delay == 0) {
      EXPECT_EQ(f.text->text, TextExtend::Format("{0}", c.start)) << name << ": at once";
    } else {
      f.Advance(0.1);
      EXPECT_EQ(f.text->text, "before") << name << ": nothing during the delay";
    }
    // Goes past the end in both kinds of case: a delayed count ends at 0.7 seconds and is read at
    // 0.9.
    f.Advance(c.delay + 0.6);
    EXPECT_TRUE(log.done) << name;
    ASSERT_FALSE(log.values.empty()) << name;
    EXPECT_EQ(log.values.front(), c.start) << name << ": the start shows first";
    EXPECT_EQ(f.text->text, TextExtend::Format("{0}", c.end)) << name;
    // The sign lets one check serve both directions. Going down, 99 after 100 gives -1 × -1 = 1
    // and passes, while a repeated value gives 0 and fails. Numbers may be skipped, as a long
    // count has far more of them than frames.
    const double step = c.end > c.start ? 1 : -1;
    for (size_t i = 1; i < log.values.size(); ++i)
      ASSERT_GT((log.values[i] - log.values[i - 1]) * step, 0)
          << name << ": in order, each at most once";
  }
}

TEST(HudTest, ACountFromAValueToItselfShowsOnlyItsEndAtCompletion) {
  HudFixture f;
  f.text->SetText("before");
  CountLog log;
  TextExtend::CountText(f.text, 42, 42, 0.5f, 0, "{0} coins",
                        [&](double v) { log.values.push_back(v); });
  // With no distance to cover, the count still takes its full 0.5 seconds: at 0.3 the text is
  // untouched, at 0.6 the end is there.
  f.Advance(0.3);
  EXPECT_EQ(f.text->text, "before");
  f.Advance(0.3);
  EXPECT_EQ(f.text->text, "42 coins");
  EXPECT_TRUE(log.values.empty());
}

TEST(HudTest, ASecondCountReplacesTheFirstWhichNeverShowsItsEnd) {
  HudFixture f;
  CountLog first;
  TextExtend::CountText(
      f.text, 0, 1000, 0.5f, 0, "{0}", [&](double v) { first.values.push_back(v); },
      [&] { first.done = true; });
  f.Advance(0.1);
  // Takes over the same text 0.1 seconds into the first count. Both amounts are small enough to be
  // counted, so 5000 shows at once and 5100 at the end.
  f.ui->ChangeUiMoney(5000, 5100, true);
  EXPECT_EQ(f.text->text, "5000");
  f.Advance(0.6);
  EXPECT_FALSE(first.done);
  // The value 1000 in the log would mean that the replaced count ran on to its end.
  for (double v : first.values) EXPECT_NE(v, 1000);
  EXPECT_EQ(f.text->text, "5100");
}

TEST(HudTest, CountsOfTextsThatAreGoneAreNotKept) {
  HudFixture f;
  for (int i = 0; i < 50; ++i) {
    SceneObject* o = f.Create("Label" + std::to_string(i));
    auto& text = o->AddComponent<Text>();
    TextExtend::CountText(&text, 0, 100, 0.5f, 0, "{0}");
    f.Frame();
    // The label goes while its count still has most of its 0.5 seconds left, so the entry cannot
    // have been dropped by completion. Keeping them all would leave 50 entries.
    f.world().Destroy(o);
    f.Frame();
  }
  EXPECT_LE(TextExtend::CountsHeld(), 3u) << "one entry per text ever counted";
  // A count restarted on one text again and again keeps one entry.
  const size_t held = TextExtend::CountsHeld();
  for (int i = 0; i < 20; ++i) TextExtend::CountText(f.text, i, i + 50, 0.5f, 0, "{0}");
  // One more is allowed because the counter's text may have had no entry before the loop. The last
  // restart has i = 19, so the text ends at 19 + 50 = 69.
  EXPECT_LE(TextExtend::CountsHeld(), held + 1);
  f.Advance(0.6);
  EXPECT_EQ(f.text->text, "69");
}

TEST(HudTest, WholeNumbersAreWrittenWithoutExponentOrSeparators) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  // Fractions go down to the next whole number, so 12.9 gives 12 and -3.5 gives -4, and negative
  // zero loses its sign. Each {0} in the format is filled in, and a format without one comes back
  // unchanged.
  const Case cases[] = {
      {"{0}", 0, "0"},
      {"{0}", -0.0, "0"},
      {"{0}", 12.9, "12"},
      {"{0}", -3.5, "-4"},
      {"{0}", 3000000001.0, "3000000001"},
      {"{0}", 1e15, "1000000000000000"},
      {"{0} / {0}", 7, "7 / 7"},
      {"no value", 7, "no value"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextExtend::Format(c.format, c.value), c.text) << c.text;
}

}  // namespace
}  // namespace gf
