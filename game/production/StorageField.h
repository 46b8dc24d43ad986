#pragma once

#include <vector>

#include "game/player/ICarrierFacility.h"
#include "game/production/BaseFarm.h"

namespace gf {

class CarrierController;
class SceneObject;
class Transform;

// The output buffer of a producer: producers add units one at a time, and
// carriers standing in its zone take one each per tick. Its count is visible
// (one object per slot), saved by position, and published as a fill ratio.
class StorageField : public BaseFarm, public ICarrierFacility {
  GF_COMPONENT(StorageField)

 public:
  int idProduct = 0;
  Transform* posWait = nullptr;        // where workers stand to load
  std::vector<SceneObject*> listItem;  // visible slots, bottom first
  int capacity = 16;                   // replaced by the number of slots
  int totalCurrent = 0;
  std::vector<CarrierController*> carriers;
  float timeDelay = 0.2f;
  double timeTemp = 0;
  SceneObject* itemArrow = nullptr;  // shown while full
  float percentOfWork = 0;

  void AddItemInStorage();
  void RemoveItemStorage();
  bool CheckStorageFull() const { return totalCurrent >= capacity; }
  void AddCarrier(CarrierController* carrier) override;
  void RemoveCarrier(CarrierController* carrier) override;

  // One lane, 0: the pile's product in its slots.
  int LaneProduct(int lane) const override { return lane == 0 ? idProduct : -1; }
  int UnitsIn(int lane) const override { return lane == 0 ? totalCurrent : 0; }
  int CapacityLeft(int lane) const override;
  bool GiveOne(int lane) override;
  bool TakeOne(int lane) override;
  const Transform* SlotTransform(int lane, int index) const override;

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
};

}  // namespace gf
