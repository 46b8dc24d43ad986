#pragma once

#include <array>
#include <vector>

#include "engine/core/Reflector.h"
#include "game/player/StatusPlayer.h"
#include "game/production/BaseFarm.h"

namespace gf {

class Image;
class ItemOnField;
class SceneObject;
class StorageField;

enum class StatusField { free = 0, growing = 1, havest = 2 };

template <>
struct EnumNames<StatusField> {
  static constexpr std::array<const char*, 3> names{"free", "growing", "havest"};
};

// A patch of planting cells beside a storage pile: planted by walking over
// every cell, grown for a fixed time (watering shortens it), harvested cell by
// cell into the pile while it has room. Tells the player which tool to hold.
class FieldController : public BaseFarm {
  GF_COMPONENT(FieldController)

 public:
  std::vector<ItemOnField*> ListItemOnField;
  StatusField currentStatus = StatusField::free;
  bool playerOnField = false;
  float DataTimeGrow = 10;
  StorageField* storage = nullptr;
  bool isAuto = false;  // a farm worker works the field
  Image* imgTime = nullptr;
  SceneObject* objTimer = nullptr;
  SceneObject* objStaff = nullptr;
  bool watering = false;

  void ChangeItemOnField(StatusField status);
  void CheckWaterAll();
  // True while the field is free with some cells planted and some not.
  bool PartlyPlanted() const;
  // Shows the empty-cell marker of every unplanted cell of a partly planted
  // field and hides all markers otherwise.
  void ShowMissingCells();
  void ActionFarmerAuto() { isAuto = true; }
  void TurnOffAutoFarmer() { isAuto = false; }

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void Post(StatusPlayer status);
  void GrowthCheck();
  void HarvestCheck();
  void StartGrowing(bool restored);
  void ShowWaterButton();
};

// One planting cell with its own trigger volume.
class ItemOnField : public BaseFarm {
  GF_COMPONENT(ItemOnField)

 public:
  std::array<SceneObject*, 2> objStatus{};  // 0 planted or growing, 1 grown
  // Shown while the cell is empty and others of its field are planted; none
  // for a cell without a marker.
  SceneObject* objEmpty = nullptr;
  FieldController* fieldController = nullptr;
  bool onTree = false;
  bool isWater = false;

  void StatusItemOnField(StatusField status);
  // The look after a restart: planted cells stay planted.
  void ShowRestored(StatusField status);
  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;

 private:
  void Show(int visual);
};

}  // namespace gf
