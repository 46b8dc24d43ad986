/*
 * Turns delivered materials into products on a timer. Carriers fill ListMaterial, Update starts a
 * run when CanProduce agrees, and Produce takes the materials at the start and adds one unit to
 * storage at the end. A lane is an index into ListMaterial, and the same index picks the recipe
 * slot and the save key. The capacity of the output pile also limits each material, so Start
 * applies upgrades before it restores the saved counts. Code that changes a count calls
 * RefreshTable afterwards to update the models, the texts and the save.
 */
#include "game/production/MachineController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/player/CarrierController.h"
#include "game/production/StorageField.h"
#include "game/ui/CameraOverview.h"
#include "game/ui/EffectManager.h"
#include "game/world/DataProduct.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

// Keys of the first materials, built once: saving a count costs no allocation.
const std::string& MaterialKey(size_t i) {
  // Index 2 gives "MaterialCurrentMachine2". The reference lasts until a higher index makes the
  // vector grow, so use it at once and do not keep it.
  static std::vector<std::string> keys;
  while (keys.size() <= i) keys.push_back("MaterialCurrentMachine" + std::to_string(keys.size()));
  return keys[i];
}

}  // namespace

void MachineController::OnEnable() {
  Observer::EventDispatcher::Instance()->RegisterListener(
      EventID::UpgradeStats, Observer::EventCallback::Of(this, &MachineController::UpgradeStats));
}

// Builds the callback from the same object and method as OnEnable, so that the dispatcher can
// match the one to remove.
void MachineController::OnDisable() {
  Observer::EventDispatcher::Instance()->RemoveListener(
      EventID::UpgradeStats, Observer::EventCallback::Of(this, &MachineController::UpgradeStats));
}

// Materials have no limit of their own: the output pile's capacity applies to each of them.
// Without a pile it is 0 and nothing can be delivered.
int MachineController::Capacity() const {
  return storage ? storage->capacity : 0;
}

void MachineController::Start() {
  // Read before a trigger can swell the carpet; both trigger handlers work from this original
  // scale.
  if (carpet) originScaleCarpet = carpet->localScale();
  // The Stack level sets the capacity a saved count is held to: an upgraded
  // machine holds more than its table shows.
  ApplyUpgrade({nameUpgrade, TypeActionUpgrade::Speed, true});
  ApplyUpgrade({nameUpgrade, TypeActionUpgrade::Stack, true});
  for (size_t i = 0; i < ListMaterial.size(); ++i) {
    ItemMaterial& m = ListMaterial[i];
    const int saved = GetValueIntFollowPosition(MaterialKey(i), 0);
    // std::clamp needs its upper bound to be no lower than 0. With capacity 10 a saved 14 becomes
    // 10 and is logged; the RefreshTable below then saves the 10.
    const int most = std::max(Capacity(), 0);
    m.totalCurrent = std::clamp(saved, 0, most);
    if (m.totalCurrent != saved) WarnClamped("material count", saved, most);
    // The filled share, such as 3 of 10 giving 0.3; the capacity test avoids a division by zero.
    m.percentOfWork =
        Capacity() > 0 ? static_cast<float>(m.totalCurrent) / static_cast<float>(Capacity()) : 0;
  }
  RefreshTable();
  if (GameManager::instance) GameManager::instance->AddMachineUnlocked(this);
  const DataProduct* catalogue =
      GameManager::instance ? GameManager::instance->DataProduct : nullptr;
  for (size_t j = 0; j < ItemUIMaterial.size(); ++j) {
    SceneObject* slot = ItemUIMaterial[j];
    if (!slot) continue;
    // Slots beyond the recipe's length are hidden. In a slot, child 0 holds the icon and child 1
    // the count text that RefreshCounts writes.
    const bool used = j < ListMaterial.size();
    slot->SetActive(used);
    if (!used || slot->transform().childCount() < 1) continue;
    Image* icon = slot->transform().GetChild(0)->gameObject().GetComponent<Image>();
    const ItemProduct* product = catalogue ? catalogue->Find(ListMaterial[j].idProduct) : nullptr;
    if (icon && product) icon->sprite = product->icon;
  }
  RefreshTable();
}

// With a count of 3, models 0 to 2 are shown. A count above the number of models shows them all,
// and the text still gives the true number.
void MachineController::RefreshTable() {
  for (size_t i = 0; i < ListMaterial.size(); ++i) {
    const ItemMaterial& m = ListMaterial[i];
    for (size_t k = 0; k < m.Item.size(); ++k)
      if (m.Item[k]) m.Item[k]->SetActive(static_cast<int>(k) < m.totalCurrent);
    SaveFollowPosition(MaterialKey(i), m.totalCurrent);
  }
  RefreshCounts();
}

// Writes texts such as "3/10". It is separate from RefreshTable because a capacity change alters
// the text but neither the models nor the saved counts.
void MachineController::RefreshCounts() {
  for (size_t i = 0; i < ListMaterial.size() && i < ItemUIMaterial.size(); ++i) {
    SceneObject* slot = ItemUIMaterial[i];
    if (!slot || slot->transform().childCount() < 2) continue;
    if (Text* text = slot->transform().GetChild(1)->gameObject().GetComponent<Text>())
      text->SetText(std::to_string(ListMaterial[i].totalCurrent) + "/" +
                    std::to_string(Capacity()));
  }
}

void MachineController::AddCarrier(CarrierController* carrier) {
  JoinZone(carriers, carrier, &CarrierController::machine, this);
}

void MachineController::RemoveCarrier(CarrierController* carrier) {
  LeaveZone(carriers, carrier, &CarrierController::machine);
}

// Needs room for the product and enough of every material. An empty recipe asks for room alone.
bool MachineController::CanProduce() const {
  if (!storage || storage->CheckStorageFull()) return false;
  for (const ItemMaterial& m : ListMaterial)
    if (m.totalCurrent < m.totalNeedProduce) return false;
  return true;
}

void MachineController::Update() {
  // isProducing keeps a second run from starting over a countdown that is still under way.
  if (isProducing || !CanProduce()) return;
  Produce();
}

// Relies on CanProduce having just passed, which keeps the subtraction below from going under
// zero.
void MachineController::Produce() {
  isProducing = true;
  if (anim) anim->Play("Produce");
  StartCountDownTime(
      TimeProduce,
      [this] {
        if (anim) anim->Play("None");
        // Lets a later Update start the next run, which checks the materials and the room again.
        isProducing = false;
        if (storage) {
          storage->AddItemInStorage();
          ++GameStats::unitsProduced;
        }
        RefreshTable();
      },
      [this] {
        // Runs at once inside StartCountDownTime, so the materials are gone before anything else
        // can count on them. With 5 in stock and 2 needed, 3 remain and unitsConsumed grows by 2.
        for (ItemMaterial& m : ListMaterial) {
          m.totalCurrent -= m.totalNeedProduce;
          GameStats::unitsConsumed += m.totalNeedProduce;
          m.percentOfWork =
              Capacity() > 0 ? static_cast<float>(m.totalCurrent) / static_cast<float>(Capacity())
                             : 0;
        }
        RefreshTable();
      });
}

// Returns -1 for a lane outside the recipe. The lane methods below use that as their range check,
// so a material with a negative idProduct would look like a missing lane.
int MachineController::LaneProduct(int lane) const {
  if (lane < 0 || static_cast<size_t>(lane) >= ListMaterial.size()) return -1;
  return ListMaterial[static_cast<size_t>(lane)].idProduct;
}

int MachineController::UnitsIn(int lane) const {
  if (LaneProduct(lane) < 0) return 0;
  return ListMaterial[static_cast<size_t>(lane)].totalCurrent;
}

int MachineController::CapacityLeft(int lane) const {
  if (LaneProduct(lane) < 0) return 0;
  // Held at 0 in case the capacity is below the stock; with capacity 10 and 4 in stock it gives 6.
  return std::max(Capacity() - ListMaterial[static_cast<size_t>(lane)].totalCurrent, 0);
}

bool MachineController::TakeOne(int lane) {
  // Also turns away a lane outside the recipe, whose free capacity is 0, so the index below is in
  // range.
  if (CapacityLeft(lane) < 1) return false;
  ItemMaterial& m = ListMaterial[static_cast<size_t>(lane)];
  ++m.totalCurrent;
  m.percentOfWork =
      Capacity() > 0 ? static_cast<float>(m.totalCurrent) / static_cast<float>(Capacity()) : 0;
  RefreshTable();
  return true;
}

// Null is a normal answer: an upgraded machine can hold more units than it has models, and callers
// must handle a unit without a place on the table.
const Transform* MachineController::SlotTransform(int lane, int index) const {
  if (LaneProduct(lane) < 0 || index < 0) return nullptr;
  const ItemMaterial& m = ListMaterial[static_cast<size_t>(lane)];
  if (static_cast<size_t>(index) >= m.Item.size() || !m.Item[static_cast<size_t>(index)])
    return nullptr;
  return &m.Item[static_cast<size_t>(index)]->transform();
}

void MachineController::LateUpdate() {
  if (!TickDue(carriers, timeTemp, timeDelay)) return;
  // Per carrier, one unit of each material that has room, in recipe order.
  for (size_t c = 0; c < carriers.size(); ++c)
    for (size_t i = 0; i < ListMaterial.size(); ++i)
      carriers[c]->GiveTo(*this, static_cast<int>(i));
}

void MachineController::UpgradeStats(const std::any& payload) {
  // The pointer form of any_cast gives null for another payload type instead of throwing, so such
  // a message is ignored.
  if (const auto* message = std::any_cast<MessageUpgrade>(&payload)) ApplyUpgrade(*message);
}

// Looks up the stored level itself, so the message only says whom and what to refresh; this lets
// Start use it to restore upgrades. A message for another name is dropped.
void MachineController::ApplyUpgrade(const MessageUpgrade& message) {
  if (message.targetName != nameUpgrade) return;
  const GameManager* gm = GameManager::instance;
  if (!gm) return;
  const int level = PlayerPrefSave::GetLevelUpgrade(nameUpgrade, message.type);
  const float value = gm->ValueUpgrade(nameUpgrade, level, message.type);
  if (message.type == TypeActionUpgrade::Stack) {
    // The cast drops any fraction, so 12.9 becomes 12. This raises the limit for the product and
    // the materials together.
    if (storage) storage->capacity = static_cast<int>(value);
    RefreshCounts();
  } else {
    TimeProduce = value;  // a run under way keeps its countdown
  }
  // Restoring a level at scene start must not play the level-up view.
  if (message.isStart) return;
  CameraOverview::ShowLevelUp(gameObject());
}

// Only the player joins through the trigger; any other carrier has to be added and removed through
// AddCarrier and RemoveCarrier.
void MachineController::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("MainPlayer")) return;
  AddCarrier(PlayerCarrier(other));
  SwellCarpet(carpet, originScaleCarpet, true);
}

void MachineController::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("MainPlayer")) return;
  RemoveCarrier(PlayerCarrier(other));
  SwellCarpet(carpet, originScaleCarpet, false);
}

void MachineController::Reflect(Reflector& r) {
  GF_FIELD(r, IdProduct);
  GF_FIELD(r, posWait);
  GF_FIELD(r, TimeProduce);
  GF_FIELD(r, anim);
  GF_FIELD(r, ListMaterial);
  GF_FIELD(r, storage);
  GF_FIELD(r, timeDelay);
  GF_FIELD(r, nameUpgrade);
  GF_FIELD(r, ItemUIMaterial);
  GF_FIELD(r, carpet);
}

void MachineController::Validate(std::vector<FieldProblem>& problems) const {
  if (!storage) problems.push_back({"storage", "a machine needs its output pile"});
  if (nameUpgrade.empty())
    problems.push_back({"nameUpgrade", "a machine needs an upgrade target name"});
  // Slots are matched to materials by index, so with fewer slots the last materials would have no
  // icon or count.
  if (ItemUIMaterial.size() < ListMaterial.size())
    problems.push_back({"ItemUIMaterial", "needs a recipe slot for every material"});
}

GF_REGISTER_COMPONENT(MachineController);

}  // namespace gf
