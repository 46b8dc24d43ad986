#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/timing/Subscription.h"
#include "game/core/UpgradeTypes.h"
#include "game/staff/WorkData.h"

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

  // Work assignment. Each Assign… starts a repeating tick (every second, the
  // first one second after the call); start-up calls the farm and shop ones
  // after 2 s and the machine one after 3 s. The ticks run until the manager
  // is destroyed.
  void AssignFarmerStaff();
  void AssignMiniMartStaff();
  void AssignMachineStaff();
  // One tick of each kind (the timers call these). Farm: each idle farm
  // worker, in list order, takes the first free field that is not growing.
  // Shop and machine: the candidate jobs are rebuilt and, most urgent first,
  // each takes the first idle hauler unless its target is taken by then.
  void FarmerStaffTick();
  void MiniMartStaffTick();
  void MachineStaffTick();
  // Rebuild workDataMiniMarts / workDataMachines: every pile feeding a stall
  // (a machine's material slot) of its product that needs goods, sorted by
  // score, most urgent first, equal scores in registry order.
  void BuildMiniMartWork();
  void BuildMachineWork();
  // A job is over: the worker is idle and the target free again. Called by
  // the worker itself.
  void RemoveFarmerStaff(FarmStaffController* staff, FieldController* field);
  void RemoveMiniMartStaff(MiniMartStaffController* staff, StallController* stall);
  void RemoveMachineStaff(MachineStaffController* staff, MachineController* machine);

  // The candidates of the last shop and machine ticks; working data, kept
  // between ticks only so their storage is reused.
  std::vector<WorkData> workDataMiniMarts;
  std::vector<WorkData> workDataMachines;

  // Ticks run so far that had no worker of their kind to send (all kinds
  // together), and the jobs handed out by all ticks.
  long idleStaffRounds() const { return idleRounds_; }
  long staffJobsSent() const { return jobsSent_; }

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  long idleRounds_ = 0;
  long jobsSent_ = 0;
  std::vector<WorkData> workScratch_;  // sorting room shared by both lists
};

}  // namespace gf
