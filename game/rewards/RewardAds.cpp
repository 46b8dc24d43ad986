/*
 * Runs two rewarded-video boosts side by side, each as a cycle: a press asks for a video, the
 * grant switches the effect on and starts a one-second countdown, and the tick that reaches zero
 * switches it off and starts the button blinking. Each boost keeps its countdown and its blinking
 * in separate subscription fields, and a new schedule cancels the old one before taking its field.
 * The highlight runs on a timer of its own and only reads the two boost flags to decide which
 * button to skip.
 */
#include "game/rewards/RewardAds.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CurrencyManager.h"
#include "game/core/DebugLog.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/player/PlayerController.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/NotiManager.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

constexpr double kFxPeriod = 1.5;  // seconds between hops of the highlight
constexpr float kPopIn = 0.4f;     // seconds a blinking button takes to grow in
constexpr int kLanguageNoVideo = 14;

void SetActive(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

void SetText(Text* text, int seconds) {
  if (text) text->SetText(CurrencyManager::ConvertTime(seconds));
}

void NoVideo() {
  if (!NotiManager::instance) return;
  NotiManager::instance->ShowNoti(
      LanguageManager::instance ? LanguageManager::instance->GetValueLanguage(kLanguageNoVideo)
                                : std::string());
}

}  // namespace

void ButtonPicture::Reflect(Reflector& r) {
  GF_FIELD(r, sprite);
  GF_FIELD(r, color);
}

// Both labels show the full length before a first boost. No blinking is scheduled here, so the
// buttons keep the state the scene gave them until a schedule is asked for.
void RewardAds::Start() {
  SetText(txtTimeMoney, timeMax);
  SetText(txtTimeSpeed, timeMax);
  if (btnX2Money) btnX2Money->onClick.AddListener([this] { RewardX2Money(); });
  if (btnX2Speed) btnX2Speed->onClick.AddListener([this] { RewardX2Speed(); });
  ShowFxButton();
}

void RewardAds::OnDestroy() {
  // The countdowns die with this object; a flag left on would make the boost
  // last for the rest of the scene.
  GameManager* gm = GameManager::instance;
  if (isRewardMoneyx2 && gm) gm->doubleMoney = false;
  if (isRewardSpeedx2) {
    if (gm) gm->doubleSpeed = false;
    // The player holds its own speed state beside the manager's flag, so both have to be reset.
    if (gm && gm->playercontroller) gm->playercontroller->DoubleSpeed(false);
  }
}

void RewardAds::RewardX2Money() {
  if (!AdmobManager::instance) return;
  // The first callback grants the boost and the second only shows a notice, so without a completed
  // video no state here changes.
  AdmobManager::instance->ShowReward([this] { GrantMoney(); }, NoVideo, "x2money");
}

void RewardAds::RewardX2Speed() {
  if (!AdmobManager::instance) return;
  AdmobManager::instance->ShowReward([this] { GrantSpeed(); }, NoVideo, "x2speed");
}

void RewardAds::GrantMoney() {
  // A blinking round still under way would reach its hide step in the middle of the boost and take
  // the countdown off the screen.
  showScheduleMoney.Cancel();
  isRewardMoneyx2 = true;
  SetPicture(btnX2Money, iconGrey[0]);
  PlayerPrefSave::SetTotalWatchAdsX2Money(PlayerPrefSave::TotalWatchAdsX2Money() + 1);
  // Logged after the counter is raised, so the event carries the total with this video included.
  AnalyticManager::LogEventSupport_Use("x2_money", 0, PlayerPrefSave::TotalWatchAdsX2Money());
  ++GameStats::boostsGranted;
  IsShowRewardMoneyx2(true);
  // A grant during a running boost restarts the count instead of adding to it: with timeMax 180
  // and 60 s left it goes back to 180, not to 240. The old ticker has to be cancelled too, or two
  // of them would take 2 s off the count each second.
  timeMoney = timeMax;
  disposableMoney.Cancel();
  disposableMoney = timing::Every(&gameObject(), 1.0, [this] { TickMoney(); });
}

// Follows the same steps as GrantMoney, with index 1 of the picture arrays and the speed fields.
void RewardAds::GrantSpeed() {
  DebugLog::Log("show reward speed");
  showScheduleSpeed.Cancel();
  isRewardSpeedx2 = true;
  SetPicture(btnX2Speed, iconGrey[1]);
  PlayerPrefSave::SetTotalWatchAdsX2Speed(PlayerPrefSave::TotalWatchAdsX2Speed() + 1);
  AnalyticManager::LogEventSupport_Use("x2_speed", 0, PlayerPrefSave::TotalWatchAdsX2Speed());
  ++GameStats::boostsGranted;
  IsShowRewardSpeed(true);
  timeSpeed = timeMax;
  disposableSpeed.Cancel();
  disposableSpeed = timing::Every(&gameObject(), 1.0, [this] { TickSpeed(); });
}

// Counts one second off and, at zero, undoes the grant. With timeMax 180 the 180th tick ends the
// boost. The label is written before the check, and IsShowRewardMoneyx2(false) then puts the full
// length back for the next offer.
void RewardAds::TickMoney() {
  --timeMoney;
  SetText(txtTimeMoney, timeMoney);
  if (timeMoney > 0) return;
  SetPicture(btnX2Money, iconNormal[0]);
  IsShowRewardMoneyx2(false);
  isRewardMoneyx2 = false;
  ShowButtonRewardX2Money(timeShowLoop);
  // Stops the ticker from inside its own callback. Left running, it would count below zero and
  // repeat this whole ending every second, restarting the blinking each time.
  disposableMoney.Cancel();
}

void RewardAds::TickSpeed() {
  --timeSpeed;
  SetText(txtTimeSpeed, timeSpeed);
  if (timeSpeed > 0) return;
  SetPicture(btnX2Speed, iconNormal[1]);
  IsShowRewardSpeed(false);
  isRewardSpeedx2 = false;
  ShowButtonRewardX2Speed(timeShowLoop);
  disposableSpeed.Cancel();
}

// Switches the effect and the button's look only; the countdown and isRewardMoneyx2 belong to the
// callers. A missing scene reference skips just its own step.
void RewardAds::IsShowRewardMoneyx2(bool isShow) {
  GameManager* gm = GameManager::instance;
  if (isShow) {
    SetActive(txtX2Money, true);
    if (gm) gm->doubleMoney = true;
    if (btnX2Money) btnX2Money->SetInteractable(false);
    SetActive(imgIconAdsMoney, false);
  } else {
    SetActive(imgIconAdsMoney, true);
    if (btnX2Money) btnX2Money->SetInteractable(true);
    if (gm) gm->doubleMoney = false;
    SetActive(txtX2Money, false);
    SetText(txtTimeMoney, timeMax);
  }
}

void RewardAds::IsShowRewardSpeed(bool isShow) {
  GameManager* gm = GameManager::instance;
  // The player is reached through the game manager, so without a manager the icon, button and
  // label still change but no speed does.
  PlayerController* player = gm ? gm->playercontroller : nullptr;
  if (isShow) {
    SetActive(imgIconAdsSpeed, false);
    if (player) player->DoubleSpeed(true);
    if (gm) gm->doubleSpeed = true;
    if (btnX2Speed) btnX2Speed->SetInteractable(false);
    SetActive(fxSpeedX2, true);
  } else {
    SetActive(imgIconAdsSpeed, true);
    if (btnX2Speed) btnX2Speed->SetInteractable(true);
    SetActive(fxSpeedX2, false);
    if (player) player->DoubleSpeed(false);
    SetText(txtTimeSpeed, timeMax);
    if (gm) gm->doubleSpeed = false;
  }
}

void RewardAds::ShowButtonRewardX2Money(float time) {
  // Cancelled before Blink builds the new round, or two rounds would show and hide the same button
  // at odds with each other.
  showScheduleMoney.Cancel();
  showScheduleMoney = Blink(btnX2Money, &showScheduleMoney, time);
}

void RewardAds::ShowButtonRewardX2Speed(float time) {
  showScheduleSpeed.Cancel();
  showScheduleSpeed = Blink(btnX2Speed, &showScheduleSpeed, time);
}

// Builds one round from three steps whose delays count from the step before. With time 15 and
// timeShow 30 the button hides at 0 s, pops in at 15 s and hides again at 45 s, when the next
// round is built. The steps hold a bare pointer to the button's object and the address of the
// subscription field, so both must outlive the schedule.
Subscription RewardAds::Blink(Button* button, Subscription* field, float time) {
  if (!button) return {};
  SceneObject* target = &button->gameObject();
  std::vector<TimerScheduler::Step> steps;
  steps.push_back({0.0, [target] { target->SetActive(false); }});
  steps.push_back({time, [target] {
                     // Shrunk to nothing while still hidden, so the button doesn't flash at full
                     // size before it grows in.
                     target->transform().SetLocalScale({0, 0, 0});
                     target->SetActive(true);
                     tween::Scale(target->transform(), 1.0f, kPopIn);
                   }});
  // Each round ends by starting the next; the field always names the live one.
  steps.push_back({timeShow, [this, target, button, field] {
                     target->SetActive(false);
                     *field = Blink(button, field, timeShowLoop);
                   }});
  // Not looped, because the first round may wait a different time from the later ones: the last
  // step builds a fresh round with timeShowLoop instead.
  return timing::Sequence(&gameObject(), std::move(steps), /*loop=*/false);
}

void RewardAds::ShowFxButton() {
  fxLoop_.Cancel();
  fxLoop_ = timing::Every(&gameObject(), kFxPeriod, [this] { FxStep(); });
}

// The turn passes on even when the button is skipped. With the money boost running, the highlight
// stays with the speed button and is placed there anew on every second step, once in 3 s.
void RewardAds::FxStep() {
  if (typeFx == 0) {
    if (!isRewardMoneyx2) MoveFx(btnX2Money);
    typeFx = 1;
  } else {
    if (!isRewardSpeedx2) MoveFx(btnX2Speed);
    typeFx = 0;
  }
}

void RewardAds::MoveFx(Button* button) {
  if (!fxbtnReward || !button) return;
  Transform& fx = *fxbtnReward;
  // Keeps the local placement instead of the world one; the lines below then reset it relative to
  // the new parent.
  fx.SetParent(&button->transform(), /*worldPositionStays=*/false);
  if (auto* rect = fx.gameObject().GetComponent<RectTransform>()) {
    // Centred on the button, whatever its place before.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
  }
  fx.SetLocalPosition({0, 0, 0});
  // A breath cut short by this hop can leave the scale above 1, and the next one would start from
  // there.
  fx.SetLocalScale({1, 1, 1});
  auto* animator = fx.gameObject().GetComponent<Animator>();
  if (animator && animator->controller && !animator->controller->states.empty()) {
    // The first state in the controller's list is the one played, so the order of that list
    // matters.
    animator->Play(animator->controller->states.front().name);
    return;
  }
  // Without an animator the highlight breathes once per stay.
  tween::KillTweensOf(fx);
  // Two legs of 0.75 s, up to 1.15 and back to 1, fill the 1.5 s until the next hop.
  tween::Scale(fx, 1.15f, static_cast<float>(kFxPeriod) / 2).SetLoops(2, LoopType::Yoyo);
}

// Prefers the graphic the button itself tints, and falls back to an Image on the button's own
// object when that graphic is missing or of another kind.
void RewardAds::SetPicture(Button* button, const ButtonPicture& picture) {
  if (!button) return;
  auto* image = dynamic_cast<Image*>(button->targetGraphic);
  if (!image) image = button->GetComponent<Image>();
  if (!image) return;
  if (!picture.sprite.empty()) image->sprite = picture.sprite;
  image->color = picture.color;
}

void RewardAds::Reflect(Reflector& r) {
  GF_FIELD(r, btnX2Money);
  GF_FIELD(r, btnX2Speed);
  GF_FIELD(r, fxSpeedX2);
  GF_FIELD(r, txtX2Money);
  GF_FIELD(r, txtTimeSpeed);
  GF_FIELD(r, txtTimeMoney);
  GF_FIELD(r, imgIconAdsSpeed);
  GF_FIELD(r, imgIconAdsMoney);
  GF_FIELD(r, timeMax);
  GF_FIELD(r, iconGrey);
  GF_FIELD(r, iconNormal);
  GF_FIELD(r, fxbtnReward);
  GF_FIELD(r, timeShow);
  GF_FIELD(r, timeShowLoop);
}

// The finiteness tests are needed beside the ranges: a NaN compares false with both bounds and
// would pass as a valid time.
void RewardAds::Validate(std::vector<FieldProblem>& problems) const {
  if (timeMax < 1 || timeMax > 24 * 3600)
    problems.push_back({"timeMax", "a boost must last between 1 s and a day"});
  // A zero-length round would start the next one in the same timer phase
  // for ever.
  if (!std::isfinite(timeShow) || timeShow < 0.1f || timeShow > 3600)
    problems.push_back({"timeShow", "must be between 0.1 and 3600 seconds"});
  if (!std::isfinite(timeShowLoop) || timeShowLoop < 0.1f || timeShowLoop > 3600)
    problems.push_back({"timeShowLoop", "must be between 0.1 and 3600 seconds"});
}

GF_REGISTER_COMPONENT(RewardAds);
GF_REGISTER_METHODS(RewardAds, {
  r.Method("RewardX2Money", &RewardAds::RewardX2Money);
  r.Method("RewardX2Speed", &RewardAds::RewardX2Speed);
});

}  // namespace gf
