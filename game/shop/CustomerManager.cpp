/*
 * Keeps shoppers coming with a timer that arms itself again after each round and compares the
 * customers present with a limit worked out from the unlocked stalls. A spawned customer is listed
 * and then given an order line by SetOderForCustomer, which also serves customers asking for a
 * further line. A line claims a waiting place by writing the customer into its record, and the
 * stall clears it again. MaxCustomer is refreshed by the timer alone; replacements sent between
 * rounds use the stored value.
 */
#include "game/shop/CustomerManager.h"

#include <algorithm>

#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timing/TimerScheduler.h"
#include "game/core/GameStats.h"
#include "game/core/SCR_Pool.h"
#include "game/shop/CustomerController.h"
#include "game/shop/StallController.h"
#include "game/world/GameManager.h"

namespace gf {

void CustomerManager::Awake() {
  instance = this;
}

// Clears the pointer only while it is still this object, so a manager that woke later is not lost.
void CustomerManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// For the first 30 seconds waits are drawn from 1 to 2 seconds, then from 7 to 9. The loop starts
// after 2 seconds, so the first round normally comes 3 to 4 seconds in.
void CustomerManager::Start() {
  time1 = 1;
  time2 = 2;
  SceneObject* self = &gameObject();
  timing::After(self, 30.0, [this] {
    time1 = 7;
    time2 = 9;
  });
  timing::After(self, 2.0, [this] { LogicSpawnCustomer(); });
}

// One machine stall and one field stall give 1 + 1 + 2 = 4, or 14 with isAdsCustomer set.
int CustomerManager::CaculatorMaxCustomer() const {
  int limit = 1;
  if (GameManager::instance)
    for (const StallController* stall : GameManager::instance->ListStallUnlocked)
      limit += stall->typeStall == TypeStall::StallMachine ? 1 : 2;
  if (isAdsCustomer) limit += 10;
  return limit;
}

void CustomerManager::LogicSpawnCustomer() {
  // Dropping the pending wait first keeps a single loop alive even when OnAdsCustomer restarts it
  // midway.
  spawnLoopHandle.Cancel();
  const double wait = isAdsCustomer ? Random::Range(1.0f, 2.0f) : Random::Range(time1, time2);
  spawnLoopHandle = timing::After(&gameObject(), wait, [this] {
    MaxCustomer = CaculatorMaxCustomer();
    if (static_cast<int>(ListCustomerShopping.size()) < MaxCustomer) DistributionCustomer();
    LogicSpawnCustomer();
  });
}

void CustomerManager::OnAdsCustomer() {
  if (isAdsCustomer) return;
  isAdsCustomer = true;
  LogicSpawnCustomer();
}

void CustomerManager::DistributionCustomer() {
  if (!GameManager::instance || GameManager::instance->ListStallUnlocked.empty() ||
      posSpawn.empty())
    return;
  SceneObject* object = SCR_Pool::GetFreeObject(_customer);
  CustomerController* customer = object ? object->GetComponent<CustomerController>() : nullptr;
  if (!customer) return;
  Transform* spawn =
      posSpawn[static_cast<size_t>(Random::Range(0, static_cast<int>(posSpawn.size())))];
  if (spawn) customer->PlaceAt(spawn->position());
  object->SetName("customer: " + std::to_string(ListCustomerShopping.size()));
  // Listed before the order is handed out, because SetOderForCustomer may take the customer off
  // the list again when no place or cashier is found.
  ListCustomerShopping.push_back(customer);
  ++GameStats::customersSpawned;
  SetOderForCustomer(customer);
}

void CustomerManager::RemoveCustomer(CustomerController* customer, bool replace) {
  auto it = std::find(ListCustomerShopping.begin(), ListCustomerShopping.end(), customer);
  if (it != ListCustomerShopping.end()) ListCustomerShopping.erase(it);
  if (replace && static_cast<int>(ListCustomerShopping.size()) < MaxCustomer)
    DistributionCustomer();
}

// A new customer with no free place to go: out of the shop and back into the
// pool, without a replacement (that would retry the same full shop at once).
void CustomerManager::DropCustomer(CustomerController* customer) {
  auto it = std::find(ListCustomerShopping.begin(), ListCustomerShopping.end(), customer);
  if (it != ListCustomerShopping.end()) ListCustomerShopping.erase(it);
  customer->gameObject().SetActive(false);
}

void CustomerManager::SetOderForCustomer(CustomerController* customer,
                                         const std::function<void()>& oderNextReady) {
  if (!customer || !GameManager::instance) return;
  ArrayCustomerBuys.clear();
  for (CustomerBuyProduct* slot : GameManager::instance->ListPosCustomerWaitProduct)
    if (slot && !slot->customer) ArrayCustomerBuys.push_back(slot);
  if (ArrayCustomerBuys.empty()) {
    // A newcomer with nowhere to go is dropped, while a customer who already has goods goes on to
    // pay for them.
    if (!oderNextReady)
      DropCustomer(customer);
    else
      customer->ChangeStatusCustomer(StatusCustomer::WaitPay);
    return;
  }

  std::vector<CustomerBuyProduct*>& candidates = candidates_;
  candidates.clear();
  if (!oderNextReady) {
    candidates = ArrayCustomerBuys;
  } else {
    // A customer orders a few lines at most: a scan beats a set.
    auto ordered = [customer](int id) {
      return std::any_of(customer->oders.begin(), customer->oders.end(),
                         [id](const Oder& line) { return line.id == id; });
    };
    for (CustomerBuyProduct* slot : ArrayCustomerBuys)
      if (!ordered(slot->idProduct)) candidates.push_back(slot);
    if (candidates.empty()) {
      customer->ChangeStatusCustomer(StatusCustomer::WaitPay);
      return;
    }
  }

  // The draw's range stops one short of the last candidate, which is chosen
  // only when it is the only one.
  const int last = static_cast<int>(candidates.size()) - 1;
  const int index = last > 0 ? Random::Range(0, last) : 0;
  CustomerBuyProduct* slot = candidates[static_cast<size_t>(index)];
  // Claimed before AddOder, which without a cashier frees the place again through the stall;
  // claiming afterwards would leave it taken by a customer walking home.
  slot->customer = customer;

  Oder line;
  const int r = Random::Range(0, 100);
  // Out of 100 equally likely draws, 48 mean one unit, 24 two (48 to 71), 16 three (72 to 87) and
  // 12 four (88 to 99).
  line.countNeed = r < 48 ? 1 : r < 72 ? 2 : r < 88 ? 3 : 4;
  line.id = slot->idProduct;
  line.posWait = slot->posWait;
  line.dataWait = slot;
  line.stall = slot->stall;
  if (oderNextReady) oderNextReady();
  customer->AddOder(line);
}

void CustomerManager::Reflect(Reflector& r) {
  GF_FIELD(r, posSpawn);
  GF_FIELD(r, _customer);
}

void CustomerManager::Validate(std::vector<FieldProblem>& problems) const {
  if (posSpawn.empty()) problems.push_back({"posSpawn", "at least one spawn point is needed"});
  if (!_customer) problems.push_back({"_customer", "the customer template is missing"});
}

GF_REGISTER_COMPONENT(CustomerManager);

}  // namespace gf
