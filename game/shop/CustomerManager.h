#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/timing/Subscription.h"

namespace gf {

class CustomerBuyProduct;
class CustomerController;
class Prefab;
class StallController;
class Transform;

// One order line of a customer.
struct Oder {
  int id = 0;  // product id
  int countCurrent = 0;
  int countNeed = 1;
  Transform* posWait = nullptr;
  StallController* stall = nullptr;
  CustomerBuyProduct* dataWait = nullptr;  // the claimed waiting place
};

// Keeps the shop busy: spawns customers at randomised intervals up to a limit
// that grows with the stalls in play, and builds their order lines against
// free waiting places.
class CustomerManager : public Component {
  GF_COMPONENT(CustomerManager)

 public:
  static inline CustomerManager* instance = nullptr;

  std::vector<Transform*> posSpawn;
  const Prefab* _customer = nullptr;
  std::vector<CustomerController*> ListCustomerShopping;
  int MaxCustomer = 1;
  Subscription spawnLoopHandle;
  float time1 = 1;
  float time2 = 2;
  bool isAdsCustomer = false;
  std::vector<CustomerBuyProduct*> ArrayCustomerBuys;

  void OnAdsCustomer();
  void LogicSpawnCustomer();
  void DistributionCustomer();
  // A customer leaves the shop; a replacement comes at once while the shop
  // is below its limit, unless `replace` is false.
  void RemoveCustomer(CustomerController* customer, bool replace = true);
  // A first line when oderNextReady is empty, else a further line.
  void SetOderForCustomer(CustomerController* customer,
                          const std::function<void()>& oderNextReady = {});
  int CaculatorMaxCustomer() const;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void DropCustomer(CustomerController* customer);

  // Scratch of SetOderForCustomer, kept so that handing out lines allocates nothing.
  std::vector<CustomerBuyProduct*> candidates_;
};

}  // namespace gf
