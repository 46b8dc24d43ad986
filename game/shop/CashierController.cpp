/*
 * Runs a shop counter: customers queue and pay, the money piles up as models, and the player
 * carries it off by standing in the trigger. TotalMoney is the amount that counts and is saved at
 * each change; the models only picture it. They are split into those landed in listMoney, those
 * counted in modelsInFlight_ and those in modelsOwed_ that wait for room under the cap. SpawnMoney
 * feeds the pile and Collect empties it one model at a time. The queue's head pays while the
 * player stands at the counter or a worker has set autoPay.
 */
#include "game/shop/CashierController.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "game/core/AnimatorParams.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SCR_Pool.h"
#include "game/shop/CustomerController.h"
#include "game/ui/AudioManager.h"
#include "game/ui/EffectManager.h"
#include "game/ui/SoundId.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {
constexpr const char* kSaveKey = "Moneycashier";
}

void CashierController::Start() {
  TotalMoney = LoadSaved();
  if (TotalMoney > static_cast<float>(moneyPerModel) && moneyPerModel > 0) {
    // Whole models only: 23 saved at 5 a model gives 4, and the remaining 3 stay in TotalMoney
    // without one.
    modelsOwed_ = static_cast<size_t>(std::trunc(TotalMoney)) / static_cast<size_t>(moneyPerModel);
    TopUpPile();
  }
  if (GameManager::instance && GameManager::instance->player)
    player = &GameManager::instance->player->transform();
  if (GameManager::instance) GameManager::instance->AddCashierUnlocked(this);
}

// A damaged amount would flow into the balance when collected (or, below 0,
// swallow the next payments): it is replaced by an empty counter.
float CashierController::LoadSaved() {
  const std::string key = PlayerPrefSave::PositionKey(kSaveKey, transform().position());
  if (!PlayerPrefSave::Store().HasKey(key)) return 0.f;
  // A NULL, a NaN or text under the key reads as this NaN and counts as damage.
  const float saved =
      PlayerPrefSave::Store().GetFloat(key, std::numeric_limits<float>::quiet_NaN());
  if (std::isfinite(saved) && saved >= 0 && saved <= kMaxSavedMoney) return saved;
  Log::Warning("saved money at counter " + gameObject().name() + " (" + key + ") is " +
               TextForms::FormatGeneral(saved, 7) + ", not between 0 and " +
               std::to_string(static_cast<long>(kMaxSavedMoney)) + "; the counter starts empty");
  // Overwritten at once, so the same damage isn't found and reported again at the next load.
  PlayerPrefSave::Store().SetFloat(key, 0.f);
  return 0.f;
}

// Turns owed models into real ones until the cap is reached. Models still flying count against the
// cap, since they will land on the pile. When no model can be had the debt stays, and a later call
// tries again.
void CashierController::TopUpPile() {
  while (modelsOwed_ > 0 && listMoney.size() + modelsInFlight_ < kMaxPileModels) {
    SceneObject* model = TakeMoneyModel();
    if (!model) return;
    // The place is worked out before the push, while the list's size is still the new model's own
    // index.
    model->transform().SetPosition(PilePosition(listMoney.size()));
    listMoney.push_back(model);
    --modelsOwed_;
  }
}

SceneObject* CashierController::TakeMoneyModel() {
  const EffectManager* fx = EffectManager::instance;
  // The money model is the second entry of the effect list, so a shorter list gives none; callers
  // must handle null.
  if (!fx || fx->listFx.size() < 2) return nullptr;
  SceneObject* model = SCR_Pool::GetFreeObject(fx->listFx[1]);
  if (model) model->transform().SetParent(&transform(), true);
  return model;
}

// Fills the points one layer at a time. With 4 points, model 6 goes to point 2 (6 % 4) on layer 1
// (6 / 4), one distanceMoney above the base.
Vec3 CashierController::PilePosition(size_t k) const {
  if (posMoney.empty()) return transform().position();
  const size_t columns = posMoney.size();
  const Transform* base = posMoney[k % columns];
  const Vec3 at = base ? base->position() : transform().position();
  return at + Vec3(0, distanceMoney * static_cast<float>(k / columns), 0);
}

Transform* CashierController::QueuePlace(size_t index) const {
  if (ListPosWait.empty()) return nullptr;
  // Customers beyond the last place share it: with 3 places, index 5 gives place 2.
  return ListPosWait[std::min(index, ListPosWait.size() - 1)];
}

void CashierController::AddCustomerListWaitPay(CustomerController* customer) {
  if (!customer) return;
  // Read before the push, so the queue's length is the newcomer's index.
  customer->ChangeTargetMove(QueuePlace(ListCustomerWait.size()));
  ListCustomerWait.push_back(customer);
}

// A customer who isn't queued is ignored. Those behind move up in the next Update, which hands out
// the places again by index.
void CashierController::RemoveCustomerInListPay(CustomerController* customer) {
  auto it = std::find(ListCustomerWait.begin(), ListCustomerWait.end(), customer);
  if (it != ListCustomerWait.end()) ListCustomerWait.erase(it);
}

void CashierController::Save() {
  const Vec3 at = transform().position();
  // Compares bits, not values, so 0 and -0 count as different and a NaN equals itself. The key is
  // thus rebuilt exactly when x or z has changed in some way, and a change in y alone keeps it.
  auto same = [](float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
  };
  if (saveKey_.empty() || !same(at.x, saveKeyAt_.x) || !same(at.z, saveKeyAt_.z)) {
    saveKey_ = PlayerPrefSave::PositionKey(kSaveKey, at);
    saveKeyAt_ = at;
  }
  PlayerPrefSave::Store().SetFloat(saveKey_, TotalMoney);
}

void CashierController::SpawnMoney(float amount, Transform* start) {
  // A NaN added to TotalMoney would never leave it, and a negative amount would eat earlier
  // payments. Zero passes and builds no model.
  if (!std::isfinite(amount) || amount < 0) {
    Log::Warning("counter " + gameObject().name() + " refused a payment of " +
                 TextForms::FormatGeneral(amount, 7));
    return;
  }
  TotalMoney += amount;
  GameStats::moneyPaid += amount;
  // Saved before the models fly, so the stored amount doesn't depend on the animation finishing.
  Save();
  const size_t n = moneyPerModel > 0 ? static_cast<size_t>(std::trunc(amount)) /
                                           static_cast<size_t>(moneyPerModel)
                                     : 0;
  const size_t k = listMoney.size();
  const size_t held = listMoney.size() + modelsInFlight_;
  // The sizes are unsigned, so a plain subtraction would wrap to a huge room once the pile is over
  // the cap.
  const size_t room = held < kMaxPileModels ? kMaxPileModels - held : 0;
  const size_t built = std::min(n, room);
  // What doesn't fit becomes debt: 5 models with room for 3 gives 3 built and 2 owed.
  modelsOwed_ += n - built;
  for (size_t i = 0; i < built; ++i) {
    SceneObject* model = TakeMoneyModel();
    if (!model) {
      // Adds the models not yet taken, this one included. If the second of those 3 can't be had, 2
      // more are owed: 1 flying and 4 owed still make 5.
      modelsOwed_ += built - i;
      break;
    }
    if (start) model->transform().SetPosition(start->position());
    ++modelsInFlight_;
    // All models of one payment aim at the same place, the first free one when it was made. Relay
    // spreads them out as they land.
    tween::Move(model->transform(), PilePosition(k), 0.3f).OnComplete([this, model] {
      // Moved from one count to the other in the same step, so the number held against the cap
      // stays the same.
      --modelsInFlight_;
      listMoney.push_back(model);
      Relay();
    });
  }
  if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::CashierPay);
}

void CashierController::Relay() {
  for (size_t k = 0; k < listMoney.size(); ++k) {
    SceneObject* model = listMoney[k];
    const Vec3 at = PilePosition(k);
    // The distance is squared, so 1e-8 means 0.0001 units; models already in place get no new
    // tween.
    if (model && glm::distance2(model->transform().position(), at) > 1e-8f)
      tween::Move(model->transform(), at, 0.3f);
  }
}

void CashierController::Update() {
  if ((canPay || autoPay) && !ListCustomerWait.empty()) {
    CustomerController* head = ListCustomerWait.front();
    if (head->statusCustomer == StatusCustomer::Pay) head->PayMoney();
  }
  // Runs after the payment and reads the size on each pass, so it stays in range if the queue has
  // become shorter.
  for (size_t i = 0; i < ListCustomerWait.size(); ++i)
    ListCustomerWait[i]->ChangeTargetMove(QueuePlace(i));
}

// The run's count takes what the balance gained: the money boost doubles it,
// and without a game manager nothing is credited.
void CashierController::Credit(double amount) {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  GameStats::moneyTaken += amount;
  const double before = PlayerPrefSave::Money();
  gm->ChangeMoney(amount, true);
  GameStats::moneyCollected += PlayerPrefSave::Money() - before;
}

// Called for as long as the player stays in the trigger; timeDelay spaces the takings out. With 12
// on the counter, 5 a model and two models landed, it hands over 5, then 5, then the last 2.
void CashierController::Collect() {
  if (TotalMoney <= 0) return;
  const double now = Time::time();
  if (now - timeTemp <= timeDelay) return;
  if (TotalMoney >= static_cast<float>(moneyPerModel)) {
    // Tops up first, so places freed by earlier takings are refilled from the debt. If the list is
    // still empty, as when the models are in flight, nothing is credited this time.
    TopUpPile();
    if (!listMoney.empty()) {
      SceneObject* model = listMoney.back();
      // Taken off the list before it flies, or Relay below would pull it back to the pile.
      listMoney.pop_back();
      if (player) {
        // Flies to where the player stands now; it doesn't follow if they walk on.
        tween::Move(model->transform(), player->position(), 0.2f)
            .SetEase(Ease::Linear)
            .OnComplete([model] { model->SetActive(false); });
      } else {
        model->SetActive(false);
      }
      Credit(moneyPerModel);
      TotalMoney -= static_cast<float>(moneyPerModel);
      Save();
    }
    Relay();
  } else {
    // Less than one model's worth has no model to fly, so the rest is credited in one go.
    Credit(TotalMoney);
    TotalMoney = 0;
    Save();
  }
  timeTemp = now;
}

void CashierController::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("MainPlayer")) canPay = true;
}

void CashierController::OnTriggerStay(Collider& other) {
  if (other.CompareTag("MainPlayer")) Collect();
}

void CashierController::OnTriggerExit(Collider& other) {
  // With a worker serving, the player's leaving changes nothing.
  if (other.CompareTag("MainPlayer") && !autoPay) canPay = false;
}

void CashierController::Reflect(Reflector& r) {
  GF_FIELD(r, posStaff);
  GF_FIELD(r, ListPosWait);
  GF_FIELD(r, posMoney);
  GF_FIELD(r, distanceMoney);
  GF_FIELD(r, moneyPerModel);
  GF_FIELD(r, timeDelay);
}

void CashierController::Validate(std::vector<FieldProblem>& problems) const {
  if (ListPosWait.empty())
    problems.push_back({"ListPosWait", "a counter needs at least one queue place"});
  if (posMoney.empty())
    problems.push_back({"posMoney", "a counter needs at least one money point"});
  if (moneyPerModel < 1) problems.push_back({"moneyPerModel", "must be at least 1"});
}

void BillingStaffController::Awake() {
  if (!agent) agent = GetComponent<NavAgent>();
}

void BillingStaffController::Start() {
  if (!cashierController) return;
  // Without an agent or a staff place the worker stays put, but the counter is still served.
  if (agent && cashierController->posStaff)
    agent->SetDestination(cashierController->posStaff->position());
  cashierController->autoPay = true;  // service starts before the worker arrives
  if (anim) anim->SetFloat(anim_param::kVelocity, 1);
  // Watches for arrival frame by frame: within 1 unit of the staff place the worker turns to the
  // unrotated pose and stops walking. The watch then cancels itself, or the turn would be started
  // again each frame.
  disposable = timing::EveryFrame(&gameObject(), [this] {
    const Transform* spot = cashierController->posStaff;
    if (!spot || glm::distance(transform().position(), spot->position()) >= 1.0f) return;
    tween::Rotate(transform(), Quat(1, 0, 0, 0), 0.5f);
    if (anim) anim->SetFloat(anim_param::kVelocity, 0);
    disposable.Cancel();
  });
}

void BillingStaffController::Reflect(Reflector& r) {
  GF_FIELD(r, anim);
  GF_FIELD(r, cashierController);
}

GF_REGISTER_COMPONENT(CashierController);
GF_REGISTER_COMPONENT(BillingStaffController);

}  // namespace gf
