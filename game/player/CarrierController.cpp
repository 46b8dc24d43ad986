/*
 * Moves product units between a character's stack and the facilities it visits. TakeFrom and
 * AddProduct end in PushUnit, GiveTo and RemoveProductById in PullUnit; a transfer that succeeds
 * runs the callback that updates the facility's count, then reads that count to aim the flight
 * effect, so this order matters. Layout spaces the stack again after each transfer. Capacity comes
 * from the saved Stack level, read at start-up and on upgrade messages. The recycle bin at the end
 * empties whole stacks and counts the units lost.
 */
#include "game/player/CarrierController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SCR_Pool.h"
#include "game/player/ICarrierFacility.h"
#include "game/production/MachineController.h"
#include "game/production/StorageField.h"
#include "game/shop/StallController.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraOverview.h"
#include "game/ui/EffectManager.h"
#include "game/ui/SoundId.h"
#include "game/world/DataProduct.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

// Null when there is no game manager, no product table or no such id; callers handle null.
const ItemProduct* Product(int id) {
  const GameManager* gm = GameManager::instance;
  return gm && gm->DataProduct ? gm->DataProduct->Find(id) : nullptr;
}

constexpr float kHopSeconds = 0.3f;

}  // namespace

// Listed from Awake to OnDestroy rather than while enabled, so a disabled carrier's stack can
// still be counted.
void CarrierController::Awake() {
  all_.push_back(this);
}

void CarrierController::OnDestroy() {
  all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
}

void CarrierController::OnEnable() {
  Observer::EventDispatcher::Instance()->RegisterListener(
      EventID::UpgradeStats, Observer::EventCallback::Of(this, &CarrierController::UpgradeStats));
}

// The callback is built from the same object and method as in OnEnable, so that the removal
// matches the registration.
void CarrierController::OnDisable() {
  Observer::EventDispatcher::Instance()->RemoveListener(
      EventID::UpgradeStats, Observer::EventCallback::Of(this, &CarrierController::UpgradeStats));
}

void CarrierController::Start() {
  // Capacity is loaded before Layout, which compares the count with it to show or hide the full
  // marker.
  if (!nameUpgrade.empty()) ApplyUpgrade({nameUpgrade, TypeActionUpgrade::Stack, true});
  Layout();
}

void CarrierController::AddProduct(int _idProduct, const std::function<void()>& _complete,
                                   const std::function<void()>& full) {
  PushUnit(_idProduct, _complete, full, {storage, 0});
}

// A negative product id marks a lane with nothing to give. GiveOne runs inside PushUnit only once
// the unit is on the stack, so a full stack leaves the giver's count alone.
bool CarrierController::TakeFrom(ICarrierFacility& giver, int lane) {
  const int id = giver.LaneProduct(lane);
  if (id < 0 || giver.UnitsIn(lane) < 1) return false;
  return PushUnit(id, [&giver, lane] { giver.GiveOne(lane); }, {}, {&giver, lane});
}

bool CarrierController::PushUnit(int _idProduct, const std::function<void()>& _complete,
                                 const std::function<void()>& full, FlightEnd from) {
  if (Count() >= MaxProduct) {
    if (full) full();
    return false;
  }
  const ItemProduct* product = Product(_idProduct);
  SceneObject* unit = product ? SCR_Pool::GetFreeObject(product->obj) : nullptr;
  // An unknown product and one the pool cannot copy both end here. Neither callback runs: the
  // giver keeps its unit, and the stack is not full.
  if (!unit) {
    Log::Warning("product " + std::to_string(_idProduct) +
                 " has no unit model; nothing is picked up");
    return false;
  }
  // The pool hands the copy out at the scene root; false drops its world placement so that it
  // takes its pose from the anchor.
  if (posProduct) unit->transform().SetParent(posProduct, false);
  unit->transform().SetLocalEulerAngles(product->rotate);
  ListProductCurrent.push_back({_idProduct, unit});
  Layout();
  // Must come before the flight: a giver with 5 units drops to 4, and index 4 is the slot just
  // emptied.
  if (_complete) _complete();
  if (typeCarrier == TypeCarrier::MainPlayer && AudioManager::instance)
    AudioManager::instance->PlaySound(SoundId::PickUp);
  EffectManager* fx = EffectManager::instance;
  if (from.facility && fx) {
    // The giver's count has just dropped: that count indexes the slot emptied.
    if (const Transform* slot =
            from.facility->SlotTransform(from.lane, from.facility->UnitsIn(from.lane)))
      fx->SpawnProductMove(_idProduct, slot, &unit->transform(), kHopSeconds);
  }
  return true;
}

bool CarrierController::CheckHasProductById(int _idProduct) const {
  for (const ItemProductCurrent& item : ListProductCurrent)
    if (item.id == _idProduct) return true;
  return false;
}

void CarrierController::RemoveProductById(int _idProduct, const std::function<void()>& _complete,
                                          const std::function<void()>& _finish,
                                          int numberMatinMachine) {
  PullUnit(_idProduct, _complete, _finish, {stall, 0}, {machine, numberMatinMachine});
}

bool CarrierController::GiveTo(ICarrierFacility& taker, int lane) {
  const int id = taker.LaneProduct(lane);
  if (id < 0 || taker.CapacityLeft(lane) < 1) return false;
  return PullUnit(id, [&taker, lane] { taker.TakeOne(lane); }, {}, {&taker, lane}, {});
}

// Searches from the bottom, so of several units of one product the lowest leaves first.
bool CarrierController::PullUnit(int _idProduct, const std::function<void()>& _complete,
                                 const std::function<void()>& _finish, FlightEnd to,
                                 FlightEnd alsoTo) {
  size_t index = 0;
  while (index < ListProductCurrent.size() && ListProductCurrent[index].id != _idProduct) ++index;
  if (index == ListProductCurrent.size()) {
    if (_finish) _finish();
    return false;
  }
  SceneObject* unit = ListProductCurrent[index].obj;
  // Read before the unit is hidden and detached, as the flight starts where it stood. An entry
  // without an object starts from the carrier itself.
  const Vec3 from = unit ? unit->transform().position() : transform().position();
  if (unit) {
    // Back to the pool, and off this body so the copy does not go with it.
    unit->SetActive(false);
    unit->transform().SetParent(nullptr, true);
  }
  // The entry is still listed here, so Count() includes it. The callback must not change this
  // stack, because index is used again for the erase below.
  if (_complete) _complete();
  if (typeCarrier == TypeCarrier::MainPlayer && AudioManager::instance)
    AudioManager::instance->PlaySound(SoundId::HandOver);
  if (EffectManager* fx = EffectManager::instance) {
    // The receiver's count has just risen: the slot below it was just filled.
    for (const FlightEnd& end : {to, alsoTo}) {
      // GiveTo passes an empty second end, which is skipped. For a taker whose count rose from 2
      // to 3, the slot filled is 2.
      if (!end.facility || end.facility->LaneProduct(end.lane) < 0) continue;
      if (const Transform* slot =
              end.facility->SlotTransform(end.lane, end.facility->UnitsIn(end.lane) - 1))
        fx->SpawnProductMove(_idProduct, from, slot, kHopSeconds);
    }
  }
  ListProductCurrent.erase(ListProductCurrent.begin() + static_cast<long>(index));
  // Closes the gap: with spacing 1, removing the bottom of three units brings the others from
  // heights 1 and 2 down to 0 and 1.
  Layout();
  return true;
}

void CarrierController::RemoveAllProduct() {
  for (ItemProductCurrent& item : ListProductCurrent)
    if (item.obj) {
      item.obj->SetActive(false);
      item.obj->transform().SetParent(nullptr, true);
    }
  // Hidden copies count as free in the pool, so keeping the entries would let Layout move units
  // that another carrier has since received.
  ListProductCurrent.clear();
  if (objMax) objMax->SetActive(false);
}

void CarrierController::Layout() {
  for (size_t i = 0; i < ListProductCurrent.size(); ++i) {
    const ItemProductCurrent& item = ListProductCurrent[i];
    const ItemProduct* product = Product(item.id);
    if (item.obj)
      item.obj->transform().SetLocalPosition(
          {product ? product->posX : 0.f, distanceProduct * static_cast<float>(i), 0});
  }
  if (!objMax) return;
  if (Count() == MaxProduct) {
    const float anchorHeight = posProduct ? posProduct->position().y : transform().position().y;
    objMax->SetActive(true);
    objMax->transform().SetLocalPosition(
        {0, distanceProduct * static_cast<float>(MaxProduct) + anchorHeight + 1, 0});
  } else {
    objMax->SetActive(false);
  }
}

void CarrierController::UpgradeStats(const std::any& payload) {
  // The pointer form of any_cast gives null for a payload of another type, which is ignored
  // instead of throwing.
  if (const auto* message = std::any_cast<MessageUpgrade>(&payload)) ApplyUpgrade(*message);
}

// The level is read from the save, not the message, so whoever announces an upgrade must save it
// first. Without a game manager MaxProduct keeps its value.
void CarrierController::ApplyUpgrade(const MessageUpgrade& message) {
  if (message.targetName != nameUpgrade) return;
  const GameManager* gm = GameManager::instance;
  if (!gm) return;
  // The track of the message is not looked at: capacity is the Stack track.
  const int level = PlayerPrefSave::GetLevelUpgrade(nameUpgrade, TypeActionUpgrade::Stack);
  // The cast drops any fraction: a stat of 6.8 gives room for 6 units.
  MaxProduct = static_cast<int>(gm->ValueUpgrade(nameUpgrade, level, TypeActionUpgrade::Stack));
  // Applying a saved level at start-up is not a new upgrade, so no level-up is shown.
  if (message.isStart) return;
  CameraOverview::ShowLevelUp(gameObject());
}

void CarrierController::Reflect(Reflector& r) {
  GF_FIELD(r, nameUpgrade);
  GF_FIELD(r, typeCarrier);
  GF_FIELD(r, posProduct);
  GF_FIELD(r, distanceProduct);
  GF_FIELD(r, MaxProduct);
  GF_FIELD(r, objMax);
}

// Also null when the player's body has no carrier, so callers must check the result.
CarrierController* PlayerCarrier(Collider& other) {
  return other.CompareTag("MainPlayer") ? other.gameObject().GetComponent<CarrierController>()
                                        : nullptr;
}

void RecyleController::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("MainPlayer") && !other.CompareTag("CarrierStaff") &&
      !other.CompareTag("TreeStaff"))
    return;
  if (auto* carrier = other.gameObject().GetComponent<CarrierController>()) {
    // Counted before the stack is emptied; afterwards Count() would be 0.
    GameStats::unitsRecycled += carrier->Count();
    carrier->RemoveAllProduct();
  }
}

void RecyleController::Reflect(Reflector& r) {
  GF_FIELD(r, posWait);
}

GF_REGISTER_COMPONENT(CarrierController);
GF_REGISTER_COMPONENT(RecyleController);

}  // namespace gf
