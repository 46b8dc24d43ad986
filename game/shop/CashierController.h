#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/timing/Subscription.h"

namespace gf {

class Animator;
class CustomerController;
class NavAgent;
class SceneObject;
class Transform;

// A checkout counter: customers queue in front of it, the head pays while the
// counter is served (the player in its zone, or a billing worker), payments
// pile up as money models, and the player standing there collects them.
class CashierController : public Component {
  GF_COMPONENT(CashierController)

 public:
  Transform* posStaff = nullptr;
  std::vector<Transform*> ListPosWait;  // queue places, head first
  std::vector<Transform*> posMoney;     // base points of the pile's columns
  float distanceMoney = 0.5f;
  std::vector<CustomerController*> ListCustomerWait;
  float TotalMoney = 0;
  bool canPay = false;
  std::vector<SceneObject*> listMoney;
  bool autoPay = false;
  int moneyPerModel = 5;
  Transform* player = nullptr;
  float timeDelay = 0.01f;
  double timeTemp = 0;

  // A pile holds at most this many models; what a larger amount would add is
  // kept as value and laid out as the pile is collected.
  static constexpr size_t kMaxPileModels = 200;
  // The largest amount a save may hold for a counter; above it the save is damaged.
  static constexpr float kMaxSavedMoney = 1e7f;

  void AddCustomerListWaitPay(CustomerController* customer);
  void RemoveCustomerInListPay(CustomerController* customer);
  void SpawnMoney(float amount, Transform* start);
  // Where the model at pile index k lies.
  Vec3 PilePosition(size_t k) const;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Transform* QueuePlace(size_t index) const;
  SceneObject* TakeMoneyModel();
  void Relay();
  void Collect();
  void Credit(double amount);
  void Save();
  float LoadSaved();
  // Lays out models owed to the pile while there is room for them.
  void TopUpPile();

  size_t modelsInFlight_ = 0;
  // Models the pile's bound held back; each still stands for moneyPerModel.
  size_t modelsOwed_ = 0;
  // The save key of the counter's place, made again only when it moves.
  std::string saveKey_;
  Vec3 saveKeyAt_{0, 0, 0};
};

// A hired worker who stands at a counter so that it serves itself.
class BillingStaffController : public Component {
  GF_COMPONENT(BillingStaffController)

 public:
  Animator* anim = nullptr;
  CashierController* cashierController = nullptr;
  NavAgent* agent = nullptr;
  Subscription disposable;

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace gf
