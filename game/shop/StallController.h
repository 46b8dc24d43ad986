#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "game/player/ICarrierFacility.h"
#include "game/production/BaseFarm.h"

namespace gf {

class CarrierController;
class CustomerController;
class SceneObject;
class StallController;
class Transform;

// The kind of goods a stall sells (it decides how many customers come).
enum class TypeStall { StallMachine = 0, StallField = 1, StallAnimal = 2 };

template <>
struct EnumNames<TypeStall> {
  static constexpr std::array<const char*, 3> names{"StallMachine", "StallField", "StallAnimal"};
};

// One waiting place in front of a stall. The stall owns these records; the
// game manager's list and customers' order lines point at the same ones.
class CustomerBuyProduct {
 public:
  Transform* posWait = nullptr;
  CustomerController* customer = nullptr;  // none: free
  int idProduct = 0;
  StallController* stall = nullptr;

  void Reflect(Reflector& r) { GF_FIELD(r, posWait); }
};

// A shop shelf selling one product: carriers hand units onto it, customers
// take them off one at a time; the count is shown by display models and saved.
class StallController : public BaseFarm, public ICarrierFacility {
  GF_COMPONENT(StallController)

 public:
  TypeStall typeStall = TypeStall::StallField;
  int idProduct = 0;
  Transform* posWait = nullptr;                 // where a worker stands to stock it
  std::vector<SceneObject*> listObjectOnStall;  // display models; the count is the capacity
  int currentProduct = 0;
  std::vector<CustomerBuyProduct*> customerWait;
  std::vector<CarrierController*> carriers;
  float timeDelay = 0.2f;
  double timeTemp = 0;
  Transform* carpet = nullptr;
  Vec3 originScaleCarpet{1, 1, 1};
  float percentOfWork = 0;
  SceneObject* objStaff = nullptr;

  int Capacity() const { return static_cast<int>(listObjectOnStall.size()); }
  void AddCarrier(CarrierController* carrier) override;
  void RemoveCarrier(CarrierController* carrier) override;

  // One lane, 0: the stall's product on its display models.
  int LaneProduct(int lane) const override { return lane == 0 ? idProduct : -1; }
  int UnitsIn(int lane) const override { return lane == 0 ? currentProduct : 0; }
  int CapacityLeft(int lane) const override;
  bool GiveOne(int lane) override;
  bool TakeOne(int lane) override;
  const Transform* SlotTransform(int lane, int index) const override;
  // A customer asks for one unit: when there is one it leaves the shelf,
  // `posRemove` becomes the display model just switched off, `complete` runs
  // and `isMove` is true; otherwise `isMove` is false and nothing else changes.
  void DistributionProductForCustomer(const std::function<void()>& complete, Transform*& posRemove,
                                      bool& isMove);
  void RemoveCustomer(CustomerController* customer);
  // The waiting places as scene data gives them (one position each), for
  // stalls built in code; call before the stall wakes.
  void SetWaitingPlaces(const std::vector<Transform*>& positions);

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void Refresh();
  void MakeRecords();
  void AddOne();
  void RemoveOne();

  // The slot records, made from the editor's positions when the fields are
  // read; customerWait points at these.
  std::vector<std::unique_ptr<CustomerBuyProduct>> slots_;
  std::vector<CustomerBuyProduct> editorSlots_;
};

}  // namespace gf
