/*
 * Keeps a pile of one product as a count and mirrors it in the scene. Awake sizes the pile from
 * its slot objects, Start restores the saved count, and later changes made here go through
 * AddItemInStorage or RemoveItemStorage, which both end in Refresh to redraw, save and update the
 * fill ratio. Trigger calls add and remove the player's carrier, and Update lets the listed
 * carriers take units whenever a tick is due.
 */
#include "game/production/StorageField.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/core/DebugLog.h"
#include "game/player/CarrierController.h"
#include "game/world/GameManager.h"

namespace gf {

namespace {
constexpr const char* kSaveKey = "CurrentProductStorageField";
}

void StorageField::Awake() {
  // Has to be set before Start, which clamps the saved count to it.
  capacity = static_cast<int>(listItem.size());
}

void StorageField::Start() {
  if (GameManager::instance) GameManager::instance->AddStorageFieldUnlocked(this);
  const int saved = GetValueIntFollowPosition(kSaveKey, 0);
  // Slots are indexed by the count, so a count saved under a bigger layout is
  // brought within this one.
  totalCurrent = std::clamp(saved, 0, capacity);
  if (totalCurrent != saved) WarnClamped("pile count", saved, capacity);
  Refresh();
}

void StorageField::Refresh() {
  for (size_t i = 0; i < listItem.size(); ++i)
    if (listItem[i]) listItem[i]->SetActive(static_cast<int>(i) < totalCurrent);
  // With no slots both sides are 0, so the arrow shows as for a full pile.
  if (itemArrow) itemArrow->SetActive(totalCurrent == capacity);
  // Start also comes through here, so a clamped count replaces the stored one at once.
  SaveFollowPosition(kSaveKey, totalCurrent);
  // 4 units in 16 slots give 0.25; a pile without slots reports 1 instead of dividing by zero.
  percentOfWork =
      capacity > 0 ? static_cast<float>(totalCurrent) / static_cast<float>(capacity) : 1.0f;
}

void StorageField::AddItemInStorage() {
  if (totalCurrent >= capacity) {
    DebugLog::Log("full storage");
    return;
  }
  ++totalCurrent;
  Refresh();
}

void StorageField::RemoveItemStorage() {
  if (totalCurrent <= 0) {
    DebugLog::Log(" storage empty");
    return;
  }
  --totalCurrent;
  Refresh();
}

void StorageField::AddCarrier(CarrierController* carrier) {
  JoinZone(carriers, carrier, &CarrierController::storage, this);
}

void StorageField::RemoveCarrier(CarrierController* carrier) {
  LeaveZone(carriers, carrier, &CarrierController::storage);
}

int StorageField::CapacityLeft(int lane) const {
  return lane == 0 ? std::max(capacity - totalCurrent, 0) : 0;
}

bool StorageField::GiveOne(int lane) {
  // Repeats the empty check of RemoveItemStorage, which returns nothing, so that true means a unit
  // really left the pile.
  if (lane != 0 || totalCurrent <= 0) return false;
  RemoveItemStorage();
  return true;
}

bool StorageField::TakeOne(int lane) {
  // A refused unit stays with the caller: false means the count did not change.
  if (lane != 0 || totalCurrent >= capacity) return false;
  AddItemInStorage();
  return true;
}

const Transform* StorageField::SlotTransform(int lane, int index) const {
  if (lane != 0 || index < 0 || static_cast<size_t>(index) >= listItem.size()) return nullptr;
  const SceneObject* slot = listItem[static_cast<size_t>(index)];
  return slot ? &slot->transform() : nullptr;
}

void StorageField::Update() {
  if (!TickDue(carriers, timeTemp, timeDelay)) return;
  // Index loop: a carrier's callbacks never change the list, but stay safe.
  for (size_t i = 0; i < carriers.size(); ++i) carriers[i]->TakeFrom(*this);
}

void StorageField::OnTriggerEnter(Collider& other) {
  AddCarrier(PlayerCarrier(other));
}

void StorageField::OnTriggerExit(Collider& other) {
  RemoveCarrier(PlayerCarrier(other));
}

void StorageField::Reflect(Reflector& r) {
  GF_FIELD(r, idProduct);
  GF_FIELD(r, posWait);
  GF_FIELD(r, listItem);
  GF_FIELD(r, timeDelay);
  GF_FIELD(r, itemArrow);
}

void StorageField::Validate(std::vector<FieldProblem>& problems) const {
  if (listItem.empty()) problems.push_back({"listItem", "capacity must be at least 1"});
}

GF_REGISTER_COMPONENT(StorageField);

}  // namespace gf
