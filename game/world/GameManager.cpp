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
#include "game/shop/StallController.h"
#include "game/ui/NotiManager.h"
#include "game/ui/UIController.h"
#include "game/world/DataProduct.h"

namespace gf {

void GameManager::Awake() {
  instance = this;
  ChangeMoney(0, true);
  playercontroller = player ? player->GetComponent<PlayerController>() : nullptr;
  if (IsTest) PlayerPrefSave::SetMoney(1000000.0);
}

void GameManager::Start() {
  SCR_Pool::Flush();
  SceneObject* self = &gameObject();
  timing::After(self, 2.0, [this] { AssignFarmStaff(); });
  timing::After(self, 2.0, [this] { AssignMiniMartStaff(); });
  timing::After(self, 3.0, [this] { AssignMachineStaff(); });
  if (NotiManager::instance) NotiManager::instance->OnOffLoading(false);
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameManager::AddProductUnlocked(StallController* stall) {
  for (CustomerBuyProduct* place : stall->customerWait) ListPosCustomerWaitProduct.push_back(place);
  ListStallUnlocked.push_back(stall);
}

void GameManager::ChangeMoney(double _moneyChange, bool animation) {
  const double old = PlayerPrefSave::Money();
  PlayerPrefSave::SetMoney(old + _moneyChange);
  if (_moneyChange > 0 && doubleMoney)
    PlayerPrefSave::SetMoney(PlayerPrefSave::Money() + _moneyChange);
  if (PlayerPrefSave::Money() < 0) PlayerPrefSave::SetMoney(0);
  const double now = PlayerPrefSave::Money();
  if (uIController) uIController->ChangeUiMoney(std::trunc(old), std::trunc(now), animation);
}

float GameManager::ValueUpgrade(const std::string& targetName, int Level,
                                TypeActionUpgrade typeAction) const {
  // Content checks make both faults unlikely; if one slips through, say so
  // once and keep playing with the nearest sensible value.
  static std::set<std::string> reported;
  const InfoUpgrade* info = dataUpgrade ? dataUpgrade->Find(targetName) : nullptr;
  if (!info) {
    if (reported.insert("missing:" + targetName).second)
      Log::Warning("upgrade target \"" + targetName + "\" is not in the upgrade catalogue");
    return 0;
  }
  const auto& track = typeAction == TypeActionUpgrade::Stack ? info->totalLevelUpgradeStack
                                                             : info->totalLevelUpgradeSpeed;
  if (track.empty()) {
    if (reported.insert("empty:" + targetName + TypeActionUpgradeName(typeAction)).second)
      Log::Warning("upgrade target \"" + targetName + "\" has no " +
                   TypeActionUpgradeName(typeAction) + " levels");
    return 0;
  }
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

// The three rounds of the work assignment, each repeating every second from
// the moment it is started. Hired workers take part through the staff
// registries; a map without workers has nobody to send, so a round ends at
// once.
void GameManager::AssignFarmStaff() {
  disposableFarmer =
      timing::Every(&gameObject(), 1.0, [this] { StaffRound(ListFarmStaff.size()); });
}

void GameManager::AssignMiniMartStaff() {
  disposableStall =
      timing::Every(&gameObject(), 1.0, [this] { StaffRound(ListMiniMartStaff.size()); });
}

void GameManager::AssignMachineStaff() {
  disposableMachine =
      timing::Every(&gameObject(), 1.0, [this] { StaffRound(ListMachineStaff.size()); });
}

void GameManager::StaffRound(size_t workers) {
  ++staffRounds_[workers == 0 ? 0 : 1];
}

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
