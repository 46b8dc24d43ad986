#pragma once

#include <vector>

#include "game/production/BaseFarm.h"

namespace gf {

class CarrierController;
class SceneObject;
class Transform;

// The output buffer of a producer: producers add units one at a time, and
// carriers standing in its zone take one each per tick. Its count is visible
// (one object per slot), saved by position, and published as a fill ratio.
class StorageField : public BaseFarm {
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
  void AddCarrier(CarrierController* carrier);
  void RemoveCarrier(CarrierController* carrier);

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
