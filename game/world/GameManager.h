#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/timing/Subscription.h"
#include "game/core/UpgradeTypes.h"

namespace gf {

class Animal;
class CashierController;
class CustomerBuyProduct;
class DataProduct;
class FarmStaffController;
class FieldController;
class MachineController;
class MachineStaffController;
class MiniMartStaffController;
class PlayerController;
class RecyleController;
class SceneObject;
class StallController;
class StorageField;
class UIController;

// The registry of a map scene and the owner of the money balance. Facilities
// and workers register themselves at their start-up; the lists only grow and
// die with the scene.
class GameManager : public Component {
  GF_COMPONENT(GameManager)

 public:
  static inline GameManager* instance = nullptr;

  bool IsTest = false;
  bool OffControl = false;  // steering is ignored while set
  SceneObject* player = nullptr;
  PlayerController* playercontroller = nullptr;
  RecyleController* recyle = nullptr;
  UIController* uIController = nullptr;
  const gf::DataProduct* DataProduct = nullptr;
  const DataUpgrade* dataUpgrade = nullptr;

  std::vector<StallController*> ListStallUnlocked;
  std::vector<FieldController*> ListFieldUnlocked;
  std::vector<Animal*> ListAnimal;
  std::vector<StorageField*> ListStorageFieldUnlocked;
  std::vector<MachineController*> ListMachineUnlocked;
  std::vector<CashierController*> ListCashierUnlocked;
  std::vector<FarmStaffController*> ListFarmStaff;
  std::vector<MiniMartStaffController*> ListMiniMartStaff;
  std::vector<MachineStaffController*> ListMachineStaff;
  std::vector<CustomerBuyProduct*> ListPosCustomerWaitProduct;

  bool doubleMoney = false;
  bool doubleSpeed = false;
  Subscription disposableFarmer, disposableStall, disposableMachine;

  void AddProductUnlocked(StallController* stall);
  void AddFieldUnlocked(FieldController* field) { ListFieldUnlocked.push_back(field); }
  void AddAnimalUnlocked(Animal* animal) { ListAnimal.push_back(animal); }
  void AddStorageFieldUnlocked(StorageField* storage) {
    ListStorageFieldUnlocked.push_back(storage);
  }
  void AddMachineUnlocked(MachineController* machine) { ListMachineUnlocked.push_back(machine); }
  void AddCashierUnlocked(CashierController* cashier) { ListCashierUnlocked.push_back(cashier); }
  void AddFarmStaff(FarmStaffController* staff) { ListFarmStaff.push_back(staff); }
  void AddMinimartStaff(MiniMartStaffController* staff) { ListMiniMartStaff.push_back(staff); }
  void AddMachineStaff(MachineStaffController* staff) { ListMachineStaff.push_back(staff); }

  // The only way game logic changes the balance: a positive change counts
  // twice while the money boost runs; the balance never goes below 0; the HUD
  // counter goes from the old to the new balance (truncated to integers).
  void ChangeMoney(double _moneyChange, bool animation);
  // The stat value of a level of a target's track. A missing target reads 0
  // and a level past the end reads the last entry; both are logged once.
  float ValueUpgrade(const std::string& targetName, int Level, TypeActionUpgrade typeAction) const;

  // Start the repeating work-assignment rounds (scheduled at start-up).
  void AssignFarmStaff();
  void AssignMiniMartStaff();
  void AssignMachineStaff();
  // Rounds run so far: with nobody to send, and with workers (tests).
  long idleStaffRounds() const { return staffRounds_[0]; }

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void StaffRound(size_t workers);
  long staffRounds_[2] = {0, 0};
};

}  // namespace gf
