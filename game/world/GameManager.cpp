/*
 * Keeps the money balance and sends idle workers to jobs. Delayed calls from start-up begin one
 * repeating tick per kind of worker: the farm tick walks the fields directly, while the shop and
 * machine ticks first rebuild a scored list of jobs from the registries. Handing out a job sets
 * two marks, isWorking on the worker and objStaff on the target, and the matching Remove call
 * clears both. The balance itself lives in PlayerPrefSave; the HUD is told the amounts before and
 * after a change.
 */
#include "game/world/GameManager.h"

#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timing/TimerScheduler.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SCR_Pool.h"
#include "game/player/CarrierController.h"
#include "game/player/PlayerController.h"
#include "game/production/FieldController.h"
#include "game/production/MachineController.h"
#include "game/production/StorageField.h"
#include "game/shop/StallController.h"
#include "game/staff/FarmStaffController.h"
#include "game/staff/MachineStaffController.h"
#include "game/staff/MiniMartStaffController.h"
#include "game/ui/NotiManager.h"
#include "game/ui/UIController.h"
#include "game/world/DataProduct.h"

namespace gf {

void GameManager::Awake() {
  instance = this;
  // A change of 0 keeps a valid balance, lifts a negative saved one to 0 and hands the HUD its
  // first amount.
  ChangeMoney(0, true);
  playercontroller = player ? player->GetComponent<PlayerController>() : nullptr;
  if (IsTest) PlayerPrefSave::SetMoney(1000000.0);
}

void GameManager::Start() {
  SCR_Pool::Flush();
  SceneObject* self = &gameObject();
  // The delay adds to the tick's own period of one second: farm and shop workers get their first
  // jobs about 3 s after start-up, machine workers after about 4 s.
  timing::After(self, 2.0, [this] { AssignFarmerStaff(); });
  timing::After(self, 2.0, [this] { AssignMiniMartStaff(); });
  timing::After(self, 3.0, [this] { AssignMachineStaff(); });
  if (NotiManager::instance) NotiManager::instance->OnOffLoading(false);
}

void GameManager::OnDestroy() {
  // Cleared only while it still points here, so a manager that has already taken the slot keeps
  // it.
  if (instance == this) instance = nullptr;
}

void GameManager::AddProductUnlocked(StallController* stall) {
  // The places are copied as they are now; one added to the stall later does not reach this list.
  for (CustomerBuyProduct* place : stall->customerWait) ListPosCustomerWaitProduct.push_back(place);
  ListStallUnlocked.push_back(stall);
}

void GameManager::ChangeMoney(double _moneyChange, bool animation) {
  const double old = PlayerPrefSave::Money();
  PlayerPrefSave::SetMoney(old + _moneyChange);
  // The boost adds the same change a second time: 100 with +30 ends at 160. Costs are negative and
  // skip this.
  if (_moneyChange > 0 && doubleMoney)
    PlayerPrefSave::SetMoney(PlayerPrefSave::Money() + _moneyChange);
  // A cost above the balance is not refused: 50 with -80 ends at 0, and the caller is not told of
  // the shortfall.
  if (PlayerPrefSave::Money() < 0) PlayerPrefSave::SetMoney(0);
  const double now = PlayerPrefSave::Money();
  if (uIController) uIController->ChangeUiMoney(std::trunc(old), std::trunc(now), animation);
}

float GameManager::ValueUpgrade(const std::string& targetName, int Level,
                                TypeActionUpgrade typeAction) const {
  // Content checks make both faults unlikely; if one slips through, say so
  // once and keep playing with the nearest sensible value.
  static std::set<std::string> reported;
  // No catalogue at all is handled like a missing target: a warning and the value 0.
  const InfoUpgrade* info = dataUpgrade ? dataUpgrade->Find(targetName) : nullptr;
  if (!info) {
    // insert().second is true only for a key not yet in the set, which limits the log to the first
    // time. The prefix keeps different faults of one target apart.
    if (reported.insert("missing:" + targetName).second)
      Log::Warning("upgrade target \"" + targetName + "\" is not in the upgrade catalogue");
    return 0;
  }
  const auto& track = typeAction == TypeActionUpgrade::Stack ? info->totalLevelUpgradeStack
                                                             : info->totalLevelUpgradeSpeed;
  // Must come before the range check below, whose back() needs at least one entry.
  if (track.empty()) {
    if (reported.insert("empty:" + targetName + TypeActionUpgradeName(typeAction)).second)
      Log::Warning("upgrade target \"" + targetName + "\" has no " +
                   TypeActionUpgradeName(typeAction) + " levels");
    return 0;
  }
  // Done before the cast to size_t, which would turn -1 into a huge index and pick the last level
  // instead of the first.
  if (Level < 0) Level = 0;
  if (static_cast<size_t>(Level) >= track.size()) {
    if (reported.insert("past:" + targetName + TypeActionUpgradeName(typeAction)).second)
      Log::Warning("saved " + std::string(TypeActionUpgradeName(typeAction)) + " level " +
                   std::to_string(Level) + " of \"" + targetName +
                   "\" is past the end of its track; using the last level");
    return track.back().valueUnlock;
  }
  return track[static_cast<size_t>(Level)].valueUnlock;
}

// Work assignment ---------------------------------------------------------------

void GameManager::AssignFarmerStaff() {
  disposableFarmer = timing::Every(&gameObject(), 1.0, [this] { FarmerStaffTick(); });
}

void GameManager::AssignMiniMartStaff() {
  disposableStall = timing::Every(&gameObject(), 1.0, [this] { MiniMartStaffTick(); });
}

void GameManager::AssignMachineStaff() {
  disposableMachine = timing::Every(&gameObject(), 1.0, [this] { MachineStaffTick(); });
}

namespace {

// A worker whose object is switched off cannot walk a job: giving it one
// would keep the target taken for good.
bool CanWork(const Component* staff) {
  return staff && staff->isActiveAndEnabled();
}

}  // namespace

// Index loops throughout: a worker's Init may reach other components, and
// the registries must stay safe to grow meanwhile.
void GameManager::FarmerStaffTick() {
  // Counts ticks with no worker registered; a tick that finds them all busy or switched off does
  // not count.
  if (ListFarmStaff.empty()) {
    ++idleRounds_;
    return;
  }
  for (size_t w = 0; w < ListFarmStaff.size(); ++w) {
    FarmStaffController* staff = ListFarmStaff[w];
    if (!CanWork(staff) || staff->isWorking) continue;
    for (size_t f = 0; f < ListFieldUnlocked.size(); ++f) {
      FieldController* field = ListFieldUnlocked[f];
      // objStaff, set just below, keeps the next worker of this same pass off the field: two idle
      // workers and two free fields give one field each.
      if (!field || field->currentStatus == StatusField::growing || field->objStaff) continue;
      field->objStaff = &staff->gameObject();
      // Both marks are set before Init. Were they set after it, a job that ended inside Init would
      // have its clearing overwritten, leaving worker and field taken.
      staff->isWorking = true;
      staff->Init(field);
      ++jobsSent_;
      break;
    }
  }
}

void GameManager::BuildMiniMartWork() {
  workDataMiniMarts.clear();
  for (StorageField* s : ListStorageFieldUnlocked) {
    if (!s) continue;
    for (StallController* t : ListStallUnlocked) {
      if (!t || s->idProduct != t->idProduct) continue;
      // With percentOfWork 0.5 at the stall and 0.8 at the pile, the score is 0.5 × 0.2 = 0.1; a
      // pile at 1 gives 0 whatever the stall has. With a capacity of 10, a stall holding 8 still
      // qualifies and one holding 9 does not.
      const float score = t->percentOfWork * (1 - s->percentOfWork);
      // A stall with only one free place is left to the player.
      if (score < 1 && !t->objStaff && s->totalCurrent > 0 && t->currentProduct < t->Capacity() - 1)
        workDataMiniMarts.push_back({s, t, score, 0});
    }
  }
  SortWorkByScore(workDataMiniMarts, workScratch_);
}

void GameManager::BuildMachineWork() {
  workDataMachines.clear();
  for (StorageField* s : ListStorageFieldUnlocked) {
    if (!s) continue;
    for (MachineController* m : ListMachineUnlocked) {
      // The storage is needed below: its capacity is the limit for each material slot.
      if (!m || !m->storage) continue;
      for (size_t k = 0; k < m->ListMaterial.size(); ++k) {
        const ItemMaterial& slot = m->ListMaterial[k];
        if (slot.idProduct != s->idProduct) continue;
        // Unlike at a stall, a single free place is enough here: with capacity 10, a slot holding
        // 9 still qualifies. The slot's index goes along, so the worker learns which material to
        // bring.
        const float score = slot.percentOfWork * (1 - s->percentOfWork);
        // Whether the machine is taken is asked when jobs are handed out.
        if (score < 1 && slot.totalCurrent < m->storage->capacity && s->totalCurrent > 0)
          workDataMachines.push_back({s, m, score, static_cast<int>(k)});
      }
    }
  }
  SortWorkByScore(workDataMachines, workScratch_);
}

void GameManager::MiniMartStaffTick() {
  if (ListMiniMartStaff.empty()) {
    ++idleRounds_;
    return;
  }
  BuildMiniMartWork();
  for (size_t j = 0; j < workDataMiniMarts.size(); ++j) {
    // Taken by value, so the job stays usable even if Init leads to a change of the list.
    const WorkData job = workDataMiniMarts[j];
    // The cast holds because BuildMiniMartWork puts only stalls into WorkTo of this list.
    auto* stall = static_cast<StallController*>(job.WorkTo);
    // The objStaff test ends the search once a worker is sent, and also skips later candidates for
    // the same stall, such as a second pile of its product.
    for (size_t w = 0; w < ListMiniMartStaff.size() && !stall->objStaff; ++w) {
      MiniMartStaffController* staff = ListMiniMartStaff[w];
      if (!CanWork(staff) || staff->isWorking) continue;
      stall->objStaff = &staff->gameObject();
      staff->isWorking = true;
      staff->Init(job.WorkFrom, stall, recyle);
      ++jobsSent_;
    }
  }
}

void GameManager::MachineStaffTick() {
  if (ListMachineStaff.empty()) {
    ++idleRounds_;
    return;
  }
  BuildMachineWork();
  for (size_t j = 0; j < workDataMachines.size(); ++j) {
    const WorkData job = workDataMachines[j];
    auto* machine = static_cast<MachineController*>(job.WorkTo);
    // One hauler per machine, even if several slots need goods: the best placed candidate wins and
    // the others wait for a tick after objStaff is cleared.
    for (size_t w = 0; w < ListMachineStaff.size() && !machine->objStaff; ++w) {
      MachineStaffController* staff = ListMachineStaff[w];
      if (!CanWork(staff) || staff->isWorking) continue;
      machine->objStaff = &staff->gameObject();
      staff->isWorking = true;
      staff->Init(job.WorkFrom, machine, recyle, job.numberMaterial);
      ++jobsSent_;
    }
  }
}

// Undoes the marks of FarmerStaffTick. Either argument may be null and the other is still freed;
// without this call the worker would be passed over in later ticks and the field would stay taken.
void GameManager::RemoveFarmerStaff(FarmStaffController* staff, FieldController* field) {
  if (staff) staff->isWorking = false;
  if (field) field->objStaff = nullptr;
}

void GameManager::RemoveMiniMartStaff(MiniMartStaffController* staff, StallController* stall) {
  if (staff) staff->isWorking = false;
  if (stall) stall->objStaff = nullptr;
}

void GameManager::RemoveMachineStaff(MachineStaffController* staff, MachineController* machine) {
  if (staff) staff->isWorking = false;
  if (machine) machine->objStaff = nullptr;
}

// playercontroller is not listed because Awake derives it from player.
void GameManager::Reflect(Reflector& r) {
  GF_FIELD(r, IsTest);
  GF_FIELD(r, player);
  GF_FIELD(r, recyle);
  GF_FIELD(r, uIController);
  GF_FIELD(r, DataProduct);
  GF_FIELD(r, dataUpgrade);
}

GF_REGISTER_COMPONENT(GameManager);

}  // namespace gf
