/*
 * Drains the player's money into a zone in small timed steps and opens the zone when the price is
 * paid. Start swaps the editor's price for the saved remainder, entering the trigger starts a
 * timer, and PaymentTick lowers price and saves it. ActionUnlock records the unlock in the save,
 * after which CheckUnlock switches the scene objects to match. The object's name is the key for
 * both the remainder and the unlock, so renaming an object detaches it from its saved progress. A
 * small separate component pulses the floor marker.
 */
#include "game/progression/UnlockItem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CurrencyManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/MessageUnlockByAds.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraOverview.h"
#include "game/ui/EffectManager.h"
#include "game/ui/FxId.h"
#include "game/ui/SoundId.h"
#include "game/ui/UIController.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

UIController* Hud() {
  return GameManager::instance ? GameManager::instance->uIController : nullptr;
}

void Show(SceneObject* o) {
  if (o) o->SetActive(true);
}

}  // namespace

// Read from the save on every call, not cached, so it turns true as soon as ActionUnlock has
// stored the name. Two objects with the same name would share one state.
bool UnlockItem::unlocked() const {
  return PlayerPrefSave::CheckUnlockItem(gameObject().name());
}

float UnlockItem::Progress() const {
  // Written as a negation so that NaN is caught along with zero and negative prices; these read as
  // fully paid and never reach the division. Otherwise a full price of 200 with 50 left gives 1 -
  // 0.25 = 0.75.
  if (!(fullPrice > 0)) return 1;
  return std::clamp(1 - price / fullPrice, 0.0f, 1.0f);
}

void UnlockItem::Start() {
  // Both copies are taken before the saved remainder overwrites price below; later they would hold
  // what is left instead of the full price. The integer copy drops the fraction, so 99.9 becomes
  // 99.
  originPrice = static_cast<int>(std::trunc(price));
  fullPrice = price;
  if (!collider) collider = GetComponent<Collider>();
  // Comes after the collider lookup, because it switches that collider on or off.
  CheckUnlock();
  // The save's read refuses a damaged remainder (one warning, the full price).
  price = PlayerPrefSave::GetPrice(gameObject().name(), price);
  // Paying only ever lowers the price: one above the full price (the full
  // price was lowered since) is capped. Writing it back mends the save.
  if (!unlocked()) {
    // With 500 saved and a full price since lowered to 300, the player owes 300. A zone already
    // unlocked skips this and its save is left alone.
    price = std::min(price, fullPrice);
    PlayerPrefSave::SavePrice(gameObject().name(), price);
  }
  ShowPrice();
}

void UnlockItem::ShowPrice() {
  const std::string text = CurrencyManager::Convert(price) + "$";
  if (txtPrice) txtPrice->SetText(text);
  if (txtPrice2) txtPrice2->SetText(text);
  if (imgFill) imgFill->SetFillAmount(Progress());
}

// Brings the scene in line with the save, at start-up and again right after an unlock. The two
// follow lists are opposites: one is active when the zone is open, the other while it is locked.
void UnlockItem::CheckUnlock() {
  const bool open = unlocked();
  if (collider) collider->SetEnabled(!open);
  if (objLock) objLock->SetActive(!open);
  if (objUnlock) objUnlock->SetActive(open);
  for (SceneObject* o : listUnlockFollow)
    if (o) o->SetActive(open);
  for (SceneObject* o : listLockFollow)
    if (o) o->SetActive(!open);
  // Done on every start of an open zone too, so the button comes back in later sessions and not
  // just at the moment of unlocking.
  if (isUnlockSpin && open) {
    PlayerPrefSave::SetLuckySpin(1);
    if (UIController* hud = Hud()) Show(hud->btnLuckySpin);
  }
}

void UnlockItem::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("MainPlayer") || unlocked()) return;
  Log::Debug("unlock: " + gameObject().name() + " paying at t=" + std::to_string(Time::time()));
  paidThisVisit_ = 0;
  // Cancelling first keeps two payment timers from running together if a second enter arrives
  // without an exit in between.
  disposable.Cancel();
  disposable = timing::Every(&gameObject(), 0.1, [this] { PaymentTick(); });
}

void UnlockItem::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("MainPlayer")) return;
  // Nothing is saved here, since PaymentTick stores the remainder on every step. Returning to the
  // zone goes on from the same price.
  disposable.Cancel();
  if (paidThisVisit_ > 0)
    Log::Debug("unlock: " + gameObject().name() + " left after paying " +
               std::to_string(paidThisVisit_) + " at t=" + std::to_string(Time::time()));
  paidThisVisit_ = 0;
}

void UnlockItem::PaymentTick() {
  // The step is worked out from both the remaining price and the balance. A step of zero or less
  // means no payment can be made, and the zone offers the ad route instead.
  const float step = CurrencyManager::ReduceMoney(price, PlayerPrefSave::Money());
  if (step > 0) {
    price -= step;
    paidThisVisit_ += step;
    PlayerPrefSave::SetTotalMoneyUsed(PlayerPrefSave::TotalMoneyUsed() + step);
    GameManager* gm = GameManager::instance;
    if (EffectManager::instance && gm && gm->player)
      EffectManager::instance->SpawnMoney(&gm->player->transform(), &transform(), 0.5f);
    // The balance stops at 0, so what it lost can be less than the step.
    const double before = PlayerPrefSave::Money();
    if (gm) gm->ChangeMoney(-static_cast<double>(step), false);
    GameStats::moneySpent += before - PlayerPrefSave::Money();
    // A remainder under 1 counts as paid: with 0.4 left the zone opens and the rest is forgiven.
    // The timer is then stopped so no further tick charges an open zone.
    if (price < 1) {
      ActionUnlock();
      disposable.Cancel();
    }
    Observer::PostEvent(this, EventID::UpdateRewardBag);
    if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::UnlockPayment);
  } else {
    // The zone stays locked until whoever handles the event runs the callback, which skips the
    // remaining price. It captures this zone, so the zone must still exist when it runs.
    Observer::PostEvent(this, EventID::OnRewardUnlockByAds,
                        MessageUnlockByAds{[this] { ActionUnlock(); }});
    // Without stopping, the offer would be posted again every 0.1 s. The player has to step off
    // and on again to resume paying.
    disposable.Cancel();
  }
  ShowPrice();
  // Reached on both branches, so each tick leaves the save matching the label.
  PlayerPrefSave::SavePrice(gameObject().name(), price);
}

// Does not look at the price, which lets the ad callback use it as well as a finished payment.
// Meant to run once per zone, since each call raises the saved counters and adds to the
// statistics.
void UnlockItem::ActionUnlock() {
  if (UIController* hud = Hud()) {
    if (strNoti == "Worker") {
      PlayerPrefSave::SetNotiUpgradeWorker(1);
      Show(hud->objNoti);
      Show(hud->notiWorker);
    } else if (strNoti == "Animal") {
      PlayerPrefSave::SetNotiUpgradeAnimal(1);
      Show(hud->objNoti);
      Show(hud->notiAnimal);
    } else if (strNoti == "Machine") {
      PlayerPrefSave::SetNotiUpgradeMachine(1);
      Show(hud->objNoti);
      Show(hud->notiMachine);
    }
  } else if (strNoti == "Worker") {
    // With no HUD the flag is still saved, and PopupUpgrade::Start lights the badge from it later.
    PlayerPrefSave::SetNotiUpgradeWorker(1);
  } else if (strNoti == "Animal") {
    PlayerPrefSave::SetNotiUpgradeAnimal(1);
  } else if (strNoti == "Machine") {
    PlayerPrefSave::SetNotiUpgradeMachine(1);
  }
  if (isUnlockMiniGame) Observer::PostEvent(this, EventID::ActionShowMiniGame, 0);
  if (isUnlockSpin) {
    PlayerPrefSave::SetLuckySpin(1);
    if (UIController* hud = Hud()) Show(hud->btnLuckySpin);
  }
  if (isUnlockChangeMap) {
    if (CameraOverview::instance && targetZoom) CameraOverview::instance->ViewTarget(targetZoom);
    PlayerPrefSave::SetTotalMap(PlayerPrefSave::TotalMap() + 1);
    AnalyticManager::LogEventUnlockMap2();
  }
  // Must be stored before CheckUnlock below, which reads the save to decide which objects to show.
  PlayerPrefSave::UnlockItem(gameObject().name());
  PlayerPrefSave::SetTotalItemUnlocked(PlayerPrefSave::TotalItemUnlocked() + 1);
  GameStats::unlocked.push_back(gameObject().name());
  GameStats::unlockTimes.emplace_back(gameObject().name(), Time::time());
  Log::Debug("unlock: " + gameObject().name() + " unlocked at t=" + std::to_string(Time::time()));
  CheckUnlock();
  // The first entry of the list is the one the camera visits, so its order matters. CheckUnlock
  // has already activated it by now.
  if (!listUnlockFollow.empty() && listUnlockFollow[0] && CameraOverview::instance)
    CameraOverview::instance->ViewTarget(&listUnlockFollow[0]->transform());
  for (SceneObject* o : listLockFollow)
    if (o) o->SetActive(false);
  if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::Unlock);
  if (EffectManager::instance)
    EffectManager::instance->SpawnFx(FxId::UnlockBurst, &transform(), 3.0f, nullptr);
  // Reports the full price taken at start-up, not the remainder, which is below 1 after a normal
  // payment.
  AnalyticManager::LogEventUnlockFacilty(gameObject().name(), originPrice);
}

void UnlockItem::Reflect(Reflector& r) {
  // Here price is the editor's value; originPrice and fullPrice are left out because Start derives
  // them from it.
  GF_FIELD(r, price);
  GF_FIELD(r, objUnlock);
  GF_FIELD(r, objLock);
  GF_FIELD(r, txtPrice);
  GF_FIELD(r, txtPrice2);
  GF_FIELD(r, imgFill);
  GF_FIELD(r, listUnlockFollow);
  GF_FIELD(r, listLockFollow);
  GF_FIELD(r, strNoti);
  GF_FIELD(r, isUnlockMiniGame);
  GF_FIELD(r, isUnlockSpin);
  GF_FIELD(r, isUnlockChangeMap);
  GF_FIELD(r, targetZoom);
}

void UnlockItem::Validate(std::vector<FieldProblem>& problems) const {
  // The finite test is needed because NaN < 1 is false and would pass the second one. The limit of
  // 1 matches PaymentTick, where anything below 1 already counts as paid.
  if (!std::isfinite(price) || price < 1)
    problems.push_back({"price", "a zone's price must be a number of at least 1"});
}

void AnimFloorUnlock::Start() {
  // Sets the starting size explicitly so the pulse swings between the two configured scales,
  // whatever scale the scene object had. With timeScale at 0.6, growing and shrinking back takes
  // 1.2 s, repeated without end.
  transform().SetLocalScale(FromScale);
  tween::Scale(transform(), ToScale, timeScale).SetEase(ease).SetLoops(-1, LoopType::Yoyo);
}

void AnimFloorUnlock::Reflect(Reflector& r) {
  GF_FIELD(r, FromScale);
  GF_FIELD(r, ToScale);
  GF_FIELD(r, timeScale);
  GF_FIELD(r, ease);
}

GF_REGISTER_COMPONENT(UnlockItem);
GF_REGISTER_COMPONENT(AnimFloorUnlock);

}  // namespace gf
