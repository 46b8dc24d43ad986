/*
 * Runs the reward bag as a cycle of rest, ready, filling and paid. Start begins with a rest, whose
 * timer switches on the trigger, the marker and the pulse. The player entering the trigger starts
 * the fill tween, and its completion asks for a video; leaving early kills the tween and with it
 * the payment. A granted video pays the figure shown, starts the next rest and works out a new
 * figure from the save.
 */
#include "game/rewards/BagRewardAds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CurrencyManager.h"
#include "game/core/DebugLog.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/EffectManager.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/NotiManager.h"
#include "game/ui/SoundId.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

constexpr float kLidTurn = -90;  // degrees about the lid's own x axis
constexpr float kLidSeconds = 0.3f;
constexpr float kPulseScale = 1.2f;
constexpr float kPulseSeconds = 1;
constexpr int kMoneyIcons = 10;
constexpr int kLanguageNoVideo = 14;

}  // namespace

float BagRewardAds::Figure(double totalMoneyUsed, int totalItemUnlocked, int bagsWatched) {
  // For 2000 money used and 3 unlocks this is 100 + 30 = 130, inside the range. If no bag has been
  // paid yet, the check below lifts it to 135.
  double v = (std::isfinite(totalMoneyUsed) ? totalMoneyUsed : 0) * 0.05 +
             10.0 * static_cast<double>(totalItemUnlocked);
  // The default rounding mode sends halves to the even neighbour.
  v = std::clamp(std::nearbyint(v), static_cast<double>(kMinReward),
                 static_cast<double>(kMaxReward));
  if (bagsWatched == 0 && v <= kFirstBagMinimum - 1) v = kFirstBagMinimum;
  return static_cast<float>(v);
}

void BagRewardAds::Start() {
  // Must be read before DelayOffReward, since AnimBag writes originBag back to the model and would
  // otherwise force the default scale of 1 on it.
  if (bag) originBag = bag->localScale();
  UpdateRewardBag({});
  if (!collider) collider = GetComponent<Collider>();
  if (collider) collider->SetEnabled(false);
  DelayOffReward();
}

void BagRewardAds::OnEnable() {
  Observer::RegisterListener(this, EventID::UpdateRewardBag,
                             Observer::EventCallback::Of(this, &BagRewardAds::UpdateRewardBag));
}

void BagRewardAds::OnDisable() {
  if (!Observer::EventDispatcher::HasInstance()) return;
  Observer::EventDispatcher::Instance()->RemoveListener(
      EventID::UpdateRewardBag, Observer::EventCallback::Of(this, &BagRewardAds::UpdateRewardBag));
}

void BagRewardAds::UpdateRewardBag(const std::any&) {
  moneyReward = Figure(PlayerPrefSave::TotalMoneyUsed(), PlayerPrefSave::TotalItemUnlocked(),
                       PlayerPrefSave::TotalWatchAdsBagMoney());
  if (txtMoneyReward) txtMoneyReward->SetText("+" + CurrencyManager::Convert(moneyReward));
}

void BagRewardAds::DelayOffReward() {
  AnimBag(false);
  if (collider) collider->SetEnabled(false);
  if (objCanWatch) objCanWatch->SetActive(false);
  // A timer left over from an earlier rest would wake the bag too soon.
  rest_.Cancel();
  rest_ = timing::After(&gameObject(), kRestSeconds, [this] {
    if (collider) collider->SetEnabled(true);
    if (objCanWatch) objCanWatch->SetActive(true);
    AnimBag(true);
  });
}

void BagRewardAds::AnimBag(bool isAnim) {
  if (!bag) return;
  // A killed pulse stops at whatever scale it had reached, so the scale is set back before a new
  // one starts. The target is computed from originBag, so repeated pulses do not make the bag
  // grow.
  tween::KillTweensOf(*bag);
  bag->SetLocalScale(originBag);
  if (isAnim)
    tween::Scale(*bag, originBag * kPulseScale, kPulseSeconds)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
}

void BagRewardAds::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("MainPlayer")) return;
  if (suitcaseLid) {
    lidTween_.Kill();
    lidTween_ = tween::LocalRotate(*suitcaseLid, Vec3(kLidTurn, 0, 0), kLidSeconds).SetRelative();
  }
  // Two fills running together would each end in FillComplete and ask for two videos.
  fillTween_.Kill();
  if (imgFill) {
    imgFill->SetFillAmount(0);
    fillTween_ = tween::To(imgFill->gameObject(), &imgFill->fillAmount, 1.0f, kFillSeconds)
                     .SetEase(Ease::Linear)
                     .OnComplete([this] { FillComplete(); });
  } else {
    // A bag without a ring still waits its 2 s.
    fillTween_ = tween::Value(&gameObject(), 0, 1, kFillSeconds, [](float) {}).OnComplete([this] {
      FillComplete();
    });
  }
}

void BagRewardAds::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("MainPlayer")) return;
  fillTween_.Kill();
  lidTween_.Kill();
  ResetRingAndLid();
  AnimBag(false);
}

// The lid turn is relative, so it has to start from the same rotation each time; without the reset
// a second visit would turn it from -90 to -180.
void BagRewardAds::ResetRingAndLid() {
  if (imgFill) imgFill->SetFillAmount(0);
  if (suitcaseLid) suitcaseLid->SetLocalRotation(Quat(1, 0, 0, 0));
}

void BagRewardAds::FillComplete() {
  DebugLog::Log("show ads");
  if (!AdmobManager::instance) return;
  AdmobManager::instance->ShowReward(
      [this] { Paid(); },
      [] {
        if (NotiManager::instance)
          NotiManager::instance->ShowNoti(
              LanguageManager::instance
                  ? LanguageManager::instance->GetValueLanguage(kLanguageNoVideo)
                  : std::string());
      },
      "rewardbag");
}

void BagRewardAds::Paid() {
  // Raised before the new figure is computed below, so the first-bag minimum no longer applies to
  // the next bag.
  PlayerPrefSave::SetTotalWatchAdsBagMoney(PlayerPrefSave::TotalWatchAdsBagMoney() + 1);
  AnalyticManager::LogEventSupport_Use("bag_money", static_cast<int>(moneyReward),
                                       PlayerPrefSave::TotalWatchAdsBagMoney());
  lidTween_.Kill();
  ResetRingAndLid();
  DelayOffReward();
  if (GameManager* gm = GameManager::instance) {
    const double before = PlayerPrefSave::Money();
    // moneyReward still holds the figure on the label, because it is recomputed only after the
    // payment. The statistic uses the balance instead: a figure of 135 under a doubling boost
    // counts as 270.
    gm->ChangeMoney(moneyReward, true);
    GameStats::moneyRewarded += PlayerPrefSave::Money() - before;
    ++GameStats::bagsPaid;
  }
  if (EffectManager::instance) EffectManager::instance->SpawnMoneyUI(kMoneyIcons);
  UpdateRewardBag({});
  if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::RewardPaid);
}

// The collider is not listed because Start takes it from the bag's own object.
void BagRewardAds::Reflect(Reflector& r) {
  GF_FIELD(r, txtMoneyReward);
  GF_FIELD(r, imgFill);
  GF_FIELD(r, suitcaseLid);
  GF_FIELD(r, objCanWatch);
  GF_FIELD(r, bag);
}

GF_REGISTER_COMPONENT(BagRewardAds);

}  // namespace gf
