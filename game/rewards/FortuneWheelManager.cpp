/*
 * Runs the lucky-spin wheel from the click to the payout. A click spins at once when today's free
 * spin is left, otherwise after a rewarded video; TurnWheel then draws the sector by weight and
 * fixes the final angle, so the animation only plays out a settled result. Update eases the wheel
 * towards that angle, and EndSpin unlocks the buttons and invokes the sector's callback, to which
 * RewardCoins can be bound. _isStarted guards the whole run, and Sectors must not be resized
 * during it because _finalSector points into the vector.
 */
#include "game/rewards/FortuneWheelManager.h"

#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/EffectManager.h"
#include "game/ui/NotiManager.h"
#include "game/world/GameManager.h"

namespace gf {

namespace {
// Renaming this key would make the stored day unreadable and give each player another free spin.
constexpr const char* kFreeSpinKey = "FreeSpin";
// Five whole turns before the wheel settles, and the pointer's offset from a
// sector's angle.
constexpr float kTurnsDegrees = 1800.f;
constexpr float kPointerOffset = 20.f;
}  // namespace

void FortuneWheelSector::Reflect(Reflector& r) {
  GF_FIELD(r, ValueTextObject);
  GF_FIELD(r, RewardValue);
  GF_FIELD(r, Probability);
  GF_FIELD(r, RewardCallback);
}

// Checks stop at the first problem. The sum is kept in double and then tested as a float, because
// TurnWheel adds the weights in single precision: two weights of 3e38 are fine alone but their sum
// is past the float range.
std::string FortuneWheelManager::SectorProblem() const {
  if (Sectors.empty()) return "has no sectors";
  double total = 0;
  for (size_t i = 0; i < Sectors.size(); ++i) {
    const FortuneWheelSector& s = Sectors[i];
    if (!std::isfinite(s.Probability) || s.Probability < 0)
      return "sector " + std::to_string(i) + " has a weight that is negative or not a number";
    if (!std::isfinite(s.RewardValue) || s.RewardValue < 0)
      return "sector " + std::to_string(i) + " has a prize factor that is negative or not a number";
    total += s.Probability;
  }
  // Weights of zero are allowed one by one, but if all are zero there is nothing to draw from.
  if (!(total > 0)) return "has no sector with a positive weight";
  if (!std::isfinite(static_cast<float>(total))) return "has weights too large to add up";
  return {};
}

void FortuneWheelManager::Awake() {
  const std::string problem = SectorProblem();
  spinnable_ = problem.empty();
  if (!spinnable_)
    Log::Warning("FortuneWheelManager on '" + gameObject().Path() + "' " + problem +
                 "; the wheel will not spin");
  WriteLabels();
  _isFreeTurnAvailable = CheckFreeTurn();
  // buttonsShowFree_ is still -1 here and matches neither offer, so this first call sets both
  // buttons whatever state the scene left them in.
  ShowTurnButtons();
}

// Labels and payout share this formula. A factor of 0.5 with 2000 spent and 3 items unlocked gives
// 0.5 × 2000 + 10 × 3 = 1030; a factor of 0 still gives the 30.
float FortuneWheelManager::Prize(float factor) {
  return factor * PlayerPrefSave::TotalMoneyUsed() +
         10.f * static_cast<float>(PlayerPrefSave::TotalItemUnlocked());
}

void FortuneWheelManager::WriteLabels() {
  for (const FortuneWheelSector& s : Sectors) {
    if (!s.ValueTextObject) continue;
    if (Text* text = s.ValueTextObject->GetComponent<Text>())
      text->SetText(CurrencyManager::Convert(Prize(s.RewardValue)));
  }
}

void FortuneWheelManager::UpdateValueReward() {
  WriteLabels();
  AnalyticManager::LogEventOpen_SpinLucky();
}

bool FortuneWheelManager::CheckFreeTurn() const {
  PrefsStore& store = PlayerPrefSave::Store();
  if (!store.HasKey(kFreeSpinKey)) return true;
  // A damaged day reads 0, which is never today: the player gets a free spin.
  const int day = store.GetIntChecked(kFreeSpinKey, 0, 1, 366, PrefsStore::OutOfRange::Default);
  return day != Clock::DayOfYear();
}

// Saves the day and clears the flag together. The flag is read back from the store only in Awake,
// so without the second line the button would go on offering a free spin.
void FortuneWheelManager::SetNextFreeTime() {
  PlayerPrefSave::Store().SetInt(kFreeSpinKey, Clock::DayOfYear());
  _isFreeTurnAvailable = false;
}

void FortuneWheelManager::EnableButton(Button* button) {
  if (button) button->SetInteractable(true);
}

void FortuneWheelManager::DisableButton(Button* button) {
  if (button) button->SetInteractable(false);
}

void FortuneWheelManager::TurnWheelButtonClick() {
  // A click that slips through while the wheel turns must not start a second spin.
  if (_isStarted) return;
  if (_isFreeTurnAvailable) {
    TurnWheel(true);
    AnalyticManager::LogEventSpin_by_Free();
    return;
  }
  if (AdmobManager::instance) {
    // The spin hangs on the video's first callback, not on the click. TurnWheel tests _isStarted
    // again, so a callback that arrives during a spin starts nothing.
    AdmobManager::instance->ShowReward([this] { TurnWheel(false); },
                                       [] {
                                         if (NotiManager::instance)
                                           NotiManager::instance->ShowNoti("Ads not available!");
                                       },
                                       "spin");
  }
  AnalyticManager::LogEventSpin_by_Ads();
}

// The division comes first and drops the remainder. With 8 sectors the step is 45 and sector 2
// gives 135; with 7 the step is 51, so the last sector gives 357 rather than 360.
int FortuneWheelManager::SectorAngle(int index) const {
  const int n = static_cast<int>(Sectors.size());
  return n > 0 ? (360 / n) * (index + 1) : 0;
}

// With weights 10, 20 and 70, a draw of 25 passes the first sum of 10 and stops at 30, sector 1. A
// draw equal to a sum belongs to the earlier sector, so a zero-weight sector after the first is
// never chosen.
int FortuneWheelManager::SectorForDraw(float r) const {
  float sum = 0;
  for (size_t i = 0; i < Sectors.size(); ++i) {
    sum += Sectors[i].Probability;
    if (r <= sum) return static_cast<int>(i);
  }
  return 0;
}

void FortuneWheelManager::TurnWheel(bool isFree) {
  if (_isStarted) return;
  // Said once when the popup woke; a tap on a broken wheel just does nothing.
  if (!spinnable_) return;
  _currentLerpRotationTime = 0;
  float total = 0;
  // Added in the same order and precision as in SectorForDraw, so the last running sum there
  // equals the upper bound of the draw.
  for (const FortuneWheelSector& s : Sectors) total += s.Probability;
  const float r = Random::Range(0.f, total);
  finalSectorIndex_ = SectorForDraw(r);
  _finalSector = &Sectors[static_cast<size_t>(finalSectorIndex_)];
  // An absolute angle, not a distance from the present one. Sector 2 of 8 gives 135 + 1800 - 20 =
  // 1915.
  _finalAngle = static_cast<float>(SectorAngle(finalSectorIndex_)) + kTurnsDegrees - kPointerOffset;
  _isStarted = true;
  ++GameStats::spins;
  // Both buttons are disabled, not just the visible one: after a free spin the next Update brings
  // up the paid button while the wheel is still turning.
  DisablePaidTurnButton();
  DisableFreeTurnButton();
  DisableButton(btnClose);
  // The free spin is used up when the wheel starts, so leaving before it stops does not bring it
  // back.
  if (isFree) SetNextFreeTime();
}

void FortuneWheelManager::ShowFreeTurnButton() {
  if (FreeTurnButton) FreeTurnButton->gameObject().SetActive(true);
  if (PaidTurnButton) PaidTurnButton->gameObject().SetActive(false);
}

void FortuneWheelManager::ShowPaidTurnButton() {
  if (PaidTurnButton) PaidTurnButton->gameObject().SetActive(true);
  if (FreeTurnButton) FreeTurnButton->gameObject().SetActive(false);
}

void FortuneWheelManager::ShowTurnButtons() {
  // Only the wheel shows or hides these buttons, so they are switched when
  // the offer changes rather than on every frame.
  if (buttonsShowFree_ == static_cast<int>(_isFreeTurnAvailable)) return;
  buttonsShowFree_ = static_cast<int>(_isFreeTurnAvailable);
  if (_isFreeTurnAvailable)
    ShowFreeTurnButton();
  else
    ShowPaidTurnButton();
}

void FortuneWheelManager::Update() {
  ShowTurnButtons();
  if (_isStarted) AdvanceSpin(static_cast<float>(Time::deltaTime()));
}

void FortuneWheelManager::AdvanceSpin(float dt) {
  _currentLerpRotationTime += dt;
  if (_currentLerpRotationTime > kSpinSeconds) {
    EndSpin();
    return;
  }
  // The curve 6t^5 - 15t^4 + 10t^3 has no speed at either end, so the wheel starts and settles
  // softly. A quarter of the way through the time it has covered about 10% of the angle, at half
  // time exactly 50%.
  const float t = _currentLerpRotationTime / kSpinSeconds;
  float s = t * t * t * (t * (6.f * t - 15.f) + 10.f);
  s = s < 0.f ? 0.f : (s > 1.f ? 1.f : s);
  const float angle = _startAngle + (_finalAngle - _startAngle) * s;
  if (Circle) Circle->transform().SetLocalEulerAngles({0, 0, angle});
}

void FortuneWheelManager::EndSpin() {
  _currentLerpRotationTime = kSpinSeconds;
  _isStarted = false;
  EnablePaidTurnButton();
  EnableFreeTurnButton();
  EnableButton(btnClose);
  // Whole turns are dropped so the next spin starts from the same visible position with a small
  // number: 1915 becomes 115. The next target is far above 360, so the wheel keeps turning the
  // same way.
  _startAngle = std::fmod(_finalAngle, 360.f);
  // Comes last, when the spin state is reset and the buttons work again, so whatever the callback
  // does meets a wheel at rest.
  if (_finalSector) _finalSector->RewardCallback.Invoke();
}

// EndSpin passes no value, so the factor comes from the callback's own binding. It has to equal
// the sector's RewardValue for the payout to agree with the label.
void FortuneWheelManager::RewardCoins(float awardCoins) {
  if (!std::isfinite(awardCoins) || awardCoins < 0) {
    Log::Warning(
        "FortuneWheelManager.RewardCoins: a prize factor that is negative or not a "
        "number pays nothing");
    return;
  }
  const float prize = Prize(awardCoins);
  const double before = PlayerPrefSave::Money();
  if (GameManager::instance) GameManager::instance->ChangeMoney(prize, true);
  // Counts the real change in the balance instead of the prize, so the statistic stays right if
  // ChangeMoney adds another amount, or if there is no GameManager and nothing is paid.
  GameStats::moneyRewarded += PlayerPrefSave::Money() - before;
  if (EffectManager::instance) EffectManager::instance->SpawnMoneyUI(10);
  if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::RewardPaid);
}

void FortuneWheelManager::Reflect(Reflector& r) {
  GF_FIELD(r, PaidTurnButton);
  GF_FIELD(r, FreeTurnButton);
  GF_FIELD(r, btnClose);
  GF_FIELD(r, Circle);
  GF_FIELD(r, Sectors);
}

GF_REGISTER_COMPONENT(FortuneWheelManager);
GF_REGISTER_METHODS(FortuneWheelManager, {
  r.Method("TurnWheelButtonClick", &FortuneWheelManager::TurnWheelButtonClick);
  r.Method("UpdateValueReward", &FortuneWheelManager::UpdateValueReward);
  r.Method("RewardCoins", &FortuneWheelManager::RewardCoins);
  r.Method("ClosePopup", &FortuneWheelManager::ClosePopup);
  r.Method("TurnWheelForFree", &FortuneWheelManager::TurnWheelForFree);
  r.Method("TurnWheelForAds", &FortuneWheelManager::TurnWheelForAds);
});

}  // namespace gf
