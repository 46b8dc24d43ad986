/*
 * Checks the lucky wheel from the draw to the payout, first on a popup built in code and then on
 * the one in the first map. WheelFixture wires buttons, labels and sector callbacks while the
 * popup is inactive, and Open activates it. A spin is a click followed by Advance, which moves the
 * game time on until the wheel rests and the prize is paid. The clock is pinned to 10 March 2026,
 * because the free spin depends on the day of the year.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/rewards/FortuneWheelManager.h"
#include "game/ui/AudioManager.h"
#include "game/world/GameState.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// The wheel's rotation about z in [0, 360).
float WheelAngle(const SceneObject& circle) {
  float z = std::fmod(circle.transform().localEulerAngles().z, 360.f);
  return z < 0 ? z + 360.f : z;
}

// Degrees between two angles the short way round.
float AngleGap(float a, float b) {
  // Whole turns drop out first. 350 and 10 then differ by 340, more than half a circle, which
  // folds to 20, so angles on either side of 0 compare as neighbours.
  float d = std::fmod(std::fabs(a - b), 360.f);
  return d > 180.f ? 360.f - d : d;
}

// A wheel popup built in code: a free, a paid and a close button, the wheel,
// one label per sector, each sector paying RewardCoins with its own factor;
// a video facade and an audio manager whose sound source the tests read.
class WheelFixture : public FarmFixture {
 public:
  struct SectorDef {
    float factor;
    // A relative share of the draw, not a percentage: three sectors of 100 give a range from 0 to
    // 300.
    float weight;
  };

  explicit WheelFixture(const std::vector<SectorDef>& sectors) {
    Clock::SetNowForTesting(DateTime{2026, 3, 10, 12, 0, 0});
    Create("Ads")->AddComponent<AdmobManager>();
    sound = &MakeAudio();

    popup = Create("Popup");
    popup->SetActive(false);
    popup->AddComponent<RectTransform>();
    wheel = &popup->AddComponent<FortuneWheelManager>();
    wheel->FreeTurnButton = MakeButton("Free");
    wheel->PaidTurnButton = MakeButton("Paid");
    wheel->btnClose = MakeButton("Close");
    wheel->btnClose->onClick.AddListener([this] { ++closeClicks; });
    for (Button* b : {wheel->FreeTurnButton, wheel->PaidTurnButton})
      b->onClick.AddListener([this] { wheel->TurnWheelButtonClick(); });
    circle = Create("Circle", popup);
    circle->AddComponent<RectTransform>();
    wheel->Circle = circle;
    wheel->Sectors.resize(sectors.size());
    for (size_t i = 0; i < sectors.size(); ++i) {
      FortuneWheelSector& s = wheel->Sectors[i];
      s.RewardValue = sectors[i].factor;
      s.Probability = sectors[i].weight;
      SceneObject* label = Create("Label" + std::to_string(i), circle);
      label->AddComponent<RectTransform>();
      labels.push_back(&label->AddComponent<Text>());
      s.ValueTextObject = label;
      // Copied so that the callback owns its value; it runs after the constructor's argument,
      // often a temporary, is gone.
      const float factor = sectors[i].factor;
      // The callback carries the factor a second time, beside RewardValue. Both come from one
      // SectorDef, as a sector where they differ would show one prize and pay another.
      s.RewardCallback.AddPersistentCall([this, factor] { wheel->RewardCoins(factor); });
    }
  }
  ~WheelFixture() { Clock::Reset(); }

  // Call this once the clock and the preferences are as the test wants them: the free or paid
  // button and the label amounts follow what is stored at this moment.
  void Open() {
    popup->SetActive(true);
    Frame();
  }

  // Spins with the free or paid button, whichever is shown, and lets it stop.
  void SpinToRest() {
    Click(wheel->FreeTurnButton->gameObject().activeSelf() ? *wheel->FreeTurnButton
                                                           : *wheel->PaidTurnButton);
    Advance(FortuneWheelManager::kSpinSeconds + 0.2);
  }

  void Click(Button& b) { b.Click(); }

  Button* MakeButton(const std::string& name) {
    SceneObject* o = Create(name, popup);
    o->AddComponent<RectTransform>();
    return &o->AddComponent<Button>();
  }

  SceneObject* popup = nullptr;
  SceneObject* circle = nullptr;
  FortuneWheelManager* wheel = nullptr;
  AudioSource* sound = nullptr;
  std::vector<Text*> labels;
  int closeClicks = 0;
};

// With only = 2 the weights are 0, 0, 100, 0 and so on, so the running weight first rises at
// sector 2 and a draw above 0 lands there. The default -1 leaves the weights equal.
std::vector<WheelFixture::SectorDef> Eight(int only = -1) {
  std::vector<WheelFixture::SectorDef> s(8, {1.f, 100.f});
  if (only >= 0)
    for (int i = 0; i < 8; ++i) s[static_cast<size_t>(i)].weight = i == only ? 100.f : 0.f;
  return s;
}

TEST(FortuneWheelTest, ADrawLandsOnTheFirstSectorWhoseRunningWeightReachesIt) {
  // The running weights are 100, 200, 200 and 300. Sector 2 adds nothing, so no draw stops on it:
  // sector 1 already reaches 200, and 200.01 goes on to sector 3.
  WheelFixture f({{1, 100}, {1, 100}, {1, 0}, {1, 100}});
  f.Open();
  struct Case {
    float r;
    int sector;
  };
  const Case cases[] = {{0.f, 0}, {100.f, 0}, {100.01f, 1}, {200.f, 1}, {200.01f, 3}, {300.f, 3}};
  for (const Case& c : cases) EXPECT_EQ(f.wheel->SectorForDraw(c.r), c.sector) << "r = " << c.r;

  WheelFixture first({{1, 0}, {1, 100}});
  first.Open();
  EXPECT_EQ(first.wheel->SectorForDraw(0.f), 0) << "a first sector of weight 0 takes r = 0";
  EXPECT_EQ(first.wheel->SectorForDraw(0.5f), 1);
}

TEST(FortuneWheelTest, SectorAnglesSplitTheCircleByWholeDegrees) {
  // The step is cut to a whole degree before it is multiplied: 360 / 7 gives 51, so the seventh
  // sector has the angle 7 * 51 = 357, not 360.
  WheelFixture eight(Eight());
  WheelFixture seven(std::vector<WheelFixture::SectorDef>(7, {1.f, 100.f}));
  EXPECT_EQ(eight.wheel->SectorAngle(0), 45);
  EXPECT_EQ(eight.wheel->SectorAngle(2), 135);
  EXPECT_EQ(eight.wheel->SectorAngle(7), 360);
  EXPECT_EQ(seven.wheel->SectorAngle(0), 51);
  EXPECT_EQ(seven.wheel->SectorAngle(6), 357);
}

TEST(FortuneWheelTest, TheThirdOfEightSectorsIsAimedAt1915AndTheWheelRestsAt115) {
  // Sector 2 has the angle 3 * 45 = 135. The wheel is aimed 20 degrees short of it, at 115, after
  // five whole turns: 5 * 360 + 115 = 1915.
  WheelFixture f(Eight(2));
  f.Open();
  f.Click(*f.wheel->FreeTurnButton);
  EXPECT_TRUE(f.wheel->isStarted());
  EXPECT_EQ(f.wheel->finalSectorIndex(), 2);
  EXPECT_FLOAT_EQ(f.wheel->finalAngle(), 1915.f);
  f.Advance(1.0);
  EXPECT_GT(AngleGap(WheelAngle(*f.circle), 115.f), 5.f) << "still turning after a second";
  f.Advance(3.2);
  EXPECT_FALSE(f.wheel->isStarted());
  EXPECT_LT(AngleGap(WheelAngle(*f.circle), 115.f), 0.5f);
  // The rest angle is brought back into one turn, 1915 - 1800 = 115. Left at 1915, it would equal
  // the next aim at this sector and the wheel would not move.
  EXPECT_FLOAT_EQ(f.wheel->startAngle(), 115.f);
}

TEST(FortuneWheelTest, ASecondSpinStartsFromTheRestAngleAndTurnsForwardMoreThan1420Degrees) {
  WheelFixture f(Eight(2));
  f.Open();
  f.SpinToRest();
  f.Click(*f.wheel->PaidTurnButton);
  ASSERT_TRUE(f.wheel->isStarted());
  const float from = f.wheel->startAngle();
  EXPECT_FLOAT_EQ(from, 115.f);
  // The bound holds for any two sectors: an aim lies above 5 * 360 - 20 = 1780 and a start below
  // 360, which leaves more than 1420.
  EXPECT_GT(f.wheel->finalAngle() - from, 1420.f);
  // Half-way in time the quintic ease is half-way in angle.
  f.Advance(2.0);
  const float half = std::fmod(from + (f.wheel->finalAngle() - from) * 0.5f, 360.f);
  EXPECT_LT(AngleGap(WheelAngle(*f.circle), half), 1.f);
  f.Advance(2.2);
  EXPECT_LT(AngleGap(WheelAngle(*f.circle), 115.f), 0.5f) << "the same sector again";
}

TEST(FortuneWheelTest, TheFreeSpinIsOfferedOncePerDayOfTheYear) {
  // 2026-03-10 is day 69; so is 2027-03-10.
  struct Case {
    const char* what;
    bool stored;
    int storedDay;
    DateTime today;
    bool free;
  };
  // The stored number carries no year, so 69 matches again on 10 March 2027. A number that is no
  // day at all, such as 999, simply differs from today and gives the free turn.
  const Case cases[] = {
      {"never spun", false, 0, {2026, 3, 10, 9, 0, 0}, true},
      {"spun today", true, 69, {2026, 3, 10, 23, 59, 0}, false},
      {"spun on this day a year ago", true, 69, {2027, 3, 10, 9, 0, 0}, false},
      {"spun yesterday", true, 68, {2026, 3, 10, 0, 0, 1}, true},
      {"a damaged day", true, 999, {2026, 3, 10, 9, 0, 0}, true},
  };
  for (const Case& c : cases) {
    WheelFixture f(Eight());
    // Set after the fixture, whose constructor pins its own date, and before Open, which picks the
    // button.
    Clock::SetNowForTesting(c.today);
    if (c.stored) PlayerPrefSave::Store().SetInt("FreeSpin", c.storedDay);
    f.Open();
    EXPECT_EQ(f.wheel->FreeTurnButton->gameObject().activeSelf(), c.free) << c.what;
    EXPECT_EQ(f.wheel->PaidTurnButton->gameObject().activeSelf(), !c.free) << c.what;
  }
}

TEST(FortuneWheelTest, AFreeSpinRecordsTodayAndThePaidButtonTakesItsPlace) {
  WheelFixture f(Eight());
  f.Open();
  const int videos = AdmobManager::instance->rewardsGranted();
  f.SpinToRest();
  EXPECT_EQ(PlayerPrefSave::Store().GetInt("FreeSpin", -1), 69);
  EXPECT_EQ(AdmobManager::instance->rewardsGranted(), videos) << "the free spin needs no video";
  EXPECT_FALSE(f.wheel->FreeTurnButton->gameObject().activeSelf());
  EXPECT_TRUE(f.wheel->PaidTurnButton->gameObject().activeSelf());

  f.SpinToRest();
  EXPECT_EQ(AdmobManager::instance->rewardsGranted(), videos + 1);
  EXPECT_EQ(AdmobManager::instance->lastPlacement(), "spin");
  EXPECT_EQ(GameStats::spins, 2);
}

TEST(FortuneWheelTest, WithNothingSpentEveryLabelAndPrizeIsTenPerFacility) {
  // A prize is factor * money spent + 10 * facilities unlocked. With nothing spent the factor
  // drops out, so 0.02 and 250 both give 0 + 10 * 3 = 30.
  WheelFixture f({{0.02f, 100}, {1, 100}, {5, 100}, {250, 100}});
  PlayerPrefSave::SetTotalMoneyUsed(0);
  PlayerPrefSave::SetTotalItemUnlocked(3);
  f.Open();
  for (size_t i = 0; i < f.labels.size(); ++i) {
    EXPECT_EQ(f.labels[i]->text, CurrencyManager::Convert(30)) << "sector " << i;
    const double before = PlayerPrefSave::Money();
    f.wheel->Sectors[i].RewardCallback.Invoke();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Money() - before, 30.0) << "sector " << i;
  }
  EXPECT_DOUBLE_EQ(GameStats::moneyRewarded, 120.0);
  EXPECT_EQ(f.sound->lastOneShot(), "sfx/13");
}

TEST(FortuneWheelTest, APrizeGrowsWithTheMoneySpentAndLabelsFollowOnRefresh) {
  WheelFixture f({{0.05f, 100}, {0.2f, 100}});
  f.Open();
  PlayerPrefSave::SetTotalMoneyUsed(2000);
  PlayerPrefSave::SetTotalItemUnlocked(4);
  // The amounts changed after Open, so the labels need this call: 0.05 * 2000 + 40 = 140 and 0.2 *
  // 2000 + 40 = 440.
  f.wheel->UpdateValueReward();
  EXPECT_EQ(f.labels[0]->text, CurrencyManager::Convert(140));
  EXPECT_EQ(f.labels[1]->text, CurrencyManager::Convert(440));
  const double before = PlayerPrefSave::Money();
  f.wheel->Sectors[1].RewardCallback.Invoke();
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money() - before, 440.0);
}

TEST(FortuneWheelTest, NoButtonReactsWhileTheWheelTurns) {
  WheelFixture f(Eight(5));
  PlayerPrefSave::SetTotalItemUnlocked(1);
  f.Open();
  f.Click(*f.wheel->FreeTurnButton);
  f.Advance(1.0);
  const int videos = AdmobManager::instance->rewardsGranted();
  f.Click(*f.wheel->FreeTurnButton);
  f.Click(*f.wheel->PaidTurnButton);
  f.Click(*f.wheel->btnClose);
  EXPECT_EQ(GameStats::spins, 1);
  EXPECT_EQ(f.closeClicks, 0);
  EXPECT_EQ(AdmobManager::instance->rewardsGranted(), videos) << "no video asked for mid-spin";
  const double before = PlayerPrefSave::Money();
  f.Advance(3.2);
  EXPECT_GT(PlayerPrefSave::Money(), before) << "the prize is paid when the wheel stops";
  f.Click(*f.wheel->btnClose);
  EXPECT_EQ(f.closeClicks, 1);
  EXPECT_TRUE(f.wheel->PaidTurnButton->interactable);
}

TEST(FortuneWheelTest, AWheelThatCannotSpinSaysSoOnceAndStaysIdle) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In order: no sectors, weights that add up to 0, a weight that is not a number, a negative
  // weight and a negative factor. One bad entry beside a good one rules out the whole wheel.
  const std::vector<std::vector<WheelFixture::SectorDef>> wheels = {
      {}, {{1, 0}, {1, 0}}, {{1, 100}, {1, nan}}, {{1, 100}, {1, -5}}, {{-1, 100}}};
  for (const auto& sectors : wheels) {
    // Declared before the fixture, so it also catches lines logged while the popup is being built.
    ScopedLogCapture log;
    WheelFixture f(sectors);
    f.Open();
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_FALSE(f.wheel->CanSpin());
    f.Click(*f.wheel->FreeTurnButton);
    // Longer than a whole spin; one that began and ended in this time would still show in the spin
    // count.
    f.Advance(4.5);
    EXPECT_FALSE(f.wheel->isStarted());
    EXPECT_EQ(GameStats::spins, 0);
    EXPECT_FALSE(PlayerPrefSave::Store().HasKey("FreeSpin")) << "the free spin is not used up";
  }
}

// The popup of the first map: its art, labels and payments agree with its sectors.
TEST(FortuneWheelContentTest, EachSectorSitsUnderThePointerAtItsRestAngleAndPaysWhatItShows) {
  SimFixture sim;
  PlayerPrefSave::SetTotalMoneyUsed(2500);
  PlayerPrefSave::SetTotalItemUnlocked(7);
  sim.LoadScene(SceneIndex::kMap1);
  sim.Frame();
  SceneObject* popup = sim.world().Find("HUD/LuckySpinPopup");
  ASSERT_NE(popup, nullptr);
  auto* wheel = popup->GetComponent<FortuneWheelManager>();
  ASSERT_NE(wheel, nullptr);
  ASSERT_GE(wheel->Sectors.size(), 8u);
  ASSERT_TRUE(wheel->CanSpin());
  const int n = static_cast<int>(wheel->Sectors.size());
  for (int i = 0; i < n; ++i) {
    const FortuneWheelSector& s = wheel->Sectors[static_cast<size_t>(i)];
    SceneObject* art =
        sim.world().Find("HUD/LuckySpinPopup/Panel/Wheel/Circle/Sector" + std::to_string(i));
    ASSERT_NE(art, nullptr);
    const Image* image = art->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    // A clockwise sweep from the top: its middle lies half the sweep clockwise
    // of the image's rotation. Turned by angle(i) - 20 it must point up.
    const float middle = art->transform().localEulerAngles().z - image->fillAmount * 180.f;
    const float turned = middle + static_cast<float>(wheel->SectorAngle(i)) - 20.f;
    EXPECT_LT(AngleGap(turned, 0.f), 0.5f) << "sector " << i;
    EXPECT_NEAR(image->fillAmount, 1.f / static_cast<float>(n), 1e-4f) << "sector " << i;

    ASSERT_NE(s.ValueTextObject, nullptr);
    // Worked out from RewardValue and held against both the label and the payout, because the
    // callback has an amount of its own that could drift from the one shown.
    const float prize = s.RewardValue * 2500.f + 70.f;
    EXPECT_EQ(s.ValueTextObject->GetComponent<Text>()->text, CurrencyManager::Convert(prize))
        << "sector " << i;
    const double before = PlayerPrefSave::Money();
    s.RewardCallback.Invoke();
    EXPECT_NEAR(PlayerPrefSave::Money() - before, prize, 1e-3)
        << "sector " << i << " pays its label";
  }
}

}  // namespace
}  // namespace gf
