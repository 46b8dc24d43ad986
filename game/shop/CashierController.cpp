#include "game/shop/CashierController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneObject.h"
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
  TotalMoney = PlayerPrefSave::Store().GetFloat(
      PlayerPrefSave::PositionKey(kSaveKey, transform().position()), 0.f);
  if (TotalMoney > static_cast<float>(moneyPerModel) && moneyPerModel > 0) {
    const int n = static_cast<int>(std::trunc(TotalMoney)) / moneyPerModel;
    for (int i = 0; i < n; ++i) {
      SceneObject* model = TakeMoneyModel();
      if (!model) break;
      model->transform().SetPosition(PilePosition(listMoney.size()));
      listMoney.push_back(model);
    }
  }
  if (GameManager::instance && GameManager::instance->player)
    player = &GameManager::instance->player->transform();
  if (GameManager::instance) GameManager::instance->AddCashierUnlocked(this);
}

SceneObject* CashierController::TakeMoneyModel() {
  const EffectManager* fx = EffectManager::instance;
  if (!fx || fx->listFx.size() < 2) return nullptr;
  SceneObject* model = SCR_Pool::GetFreeObject(fx->listFx[1]);
  if (model) model->transform().SetParent(&transform(), true);
  return model;
}

Vec3 CashierController::PilePosition(size_t k) const {
  if (posMoney.empty()) return transform().position();
  const size_t columns = posMoney.size();
  const Transform* base = posMoney[k % columns];
  const Vec3 at = base ? base->position() : transform().position();
  return at + Vec3(0, distanceMoney * static_cast<float>(k / columns), 0);
}

Transform* CashierController::QueuePlace(size_t index) const {
  if (ListPosWait.empty()) return nullptr;
  return ListPosWait[std::min(index, ListPosWait.size() - 1)];
}

void CashierController::AddCustomerListWaitPay(CustomerController* customer) {
  if (!customer) return;
  customer->ChangeTargetMove(QueuePlace(ListCustomerWait.size()));
  ListCustomerWait.push_back(customer);
}

void CashierController::RemoveCustomerInListPay(CustomerController* customer) {
  auto it = std::find(ListCustomerWait.begin(), ListCustomerWait.end(), customer);
  if (it != ListCustomerWait.end()) ListCustomerWait.erase(it);
}

void CashierController::Save() {
  PlayerPrefSave::Store().SetFloat(PlayerPrefSave::PositionKey(kSaveKey, transform().position()),
                                   TotalMoney);
}

void CashierController::SpawnMoney(float amount, Transform* start) {
  TotalMoney += amount;
  Save();
  const int n = moneyPerModel > 0 ? static_cast<int>(std::trunc(amount)) / moneyPerModel : 0;
  const size_t k = listMoney.size();
  for (int i = 0; i < n; ++i) {
    SceneObject* model = TakeMoneyModel();
    if (!model) break;
    if (start) model->transform().SetPosition(start->position());
    tween::Move(model->transform(), PilePosition(k), 0.3f).OnComplete([this, model] {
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
    if (model && glm::distance2(model->transform().position(), at) > 1e-8f)
      tween::Move(model->transform(), at, 0.3f);
  }
}

void CashierController::Update() {
  if ((canPay || autoPay) && !ListCustomerWait.empty()) {
    CustomerController* head = ListCustomerWait.front();
    if (head->statusCustomer == StatusCustomer::Pay) head->PayMoney();
  }
  for (size_t i = 0; i < ListCustomerWait.size(); ++i)
    ListCustomerWait[i]->ChangeTargetMove(QueuePlace(i));
}

void CashierController::Collect() {
  if (TotalMoney <= 0) return;
  const double now = Time::time();
  if (now - timeTemp <= timeDelay) return;
  GameManager* gm = GameManager::instance;
  if (TotalMoney >= static_cast<float>(moneyPerModel)) {
    if (!listMoney.empty()) {
      SceneObject* model = listMoney.back();
      listMoney.pop_back();
      if (player) {
        tween::Move(model->transform(), player->position(), 0.2f)
            .SetEase(Ease::Linear)
            .OnComplete([model] { model->SetActive(false); });
      } else {
        model->SetActive(false);
      }
      if (gm) gm->ChangeMoney(moneyPerModel, true);
      GameStats::moneyCollected += moneyPerModel;
      TotalMoney -= static_cast<float>(moneyPerModel);
      Save();
    }
    Relay();
  } else {
    if (gm) gm->ChangeMoney(TotalMoney, true);
    GameStats::moneyCollected += TotalMoney;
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
  if (agent && cashierController->posStaff)
    agent->SetDestination(cashierController->posStaff->position());
  cashierController->autoPay = true;  // service starts before the worker arrives
  if (anim) anim->SetFloat(anim_param::kVelocity, 1);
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
