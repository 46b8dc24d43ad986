#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "game/core/UpgradeTarget.h"
#include "game/core/UpgradeTypes.h"
#include "game/player/ICarrierFacility.h"
#include "game/production/BaseFarm.h"

namespace gf {

class Animator;
class CarrierController;
class SceneObject;
class StorageField;
class Transform;

// One material of a machine's recipe and what has been delivered of it.
struct ItemMaterial {
  int idProduct = 0;
  int totalCurrent = 0;            // delivered, not yet consumed; saved
  int totalNeedProduce = 1;        // units one product consumes
  std::vector<SceneObject*> Item;  // table objects; object k shows while k < totalCurrent
  float percentOfWork = 0;

  void Reflect(Reflector& r) {
    GF_FIELD(r, idProduct);
    GF_FIELD(r, totalNeedProduce);
    GF_FIELD(r, Item);
  }
};

// Turns materials handed over by carriers into a product: whenever every
// material has enough units and the output pile has room, it consumes one
// recipe, works for its production time, and adds one unit to the pile.
class MachineController : public BaseFarm, public UpgradeTarget, public ICarrierFacility {
  GF_COMPONENT(MachineController)

 public:
  int IdProduct = 0;
  Transform* posWait = nullptr;
  float TimeProduce = 3;
  bool isProducing = false;
  Animator* anim = nullptr;
  std::vector<ItemMaterial> ListMaterial;
  StorageField* storage = nullptr;
  std::vector<CarrierController*> carriers;
  float timeDelay = 0.2f;
  double timeTemp = 0;
  std::string nameUpgrade;
  std::vector<SceneObject*> ItemUIMaterial;  // child 0 icon image, child 1 count text
  Transform* carpet = nullptr;
  Vec3 originScaleCarpet{1, 1, 1};
  SceneObject* objStaff = nullptr;

  void AddCarrier(CarrierController* carrier) override;
  void RemoveCarrier(CarrierController* carrier) override;

  // One lane per recipe material, in recipe order, on its table objects.
  // Materials only come in: a machine gives nothing out.
  int LaneProduct(int lane) const override;
  int UnitsIn(int lane) const override;
  int CapacityLeft(int lane) const override;
  bool GiveOne(int) override { return false; }
  bool TakeOne(int lane) override;
  const Transform* SlotTransform(int lane, int index) const override;
  // Topic UpgradeStats: the payload is a MessageUpgrade.
  void UpgradeStats(const std::any& payload);
  void ApplyUpgrade(const MessageUpgrade& message);
  // The output capacity, which is also the most units of each material.
  int Capacity() const;

  const std::string& UpgradeTargetName() const override { return nameUpgrade; }
  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void RefreshTable();
  void RefreshCounts();
  bool CanProduce() const;
  void Produce();
};

}  // namespace gf
