#include "game/player/CarrierController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SCR_Pool.h"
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

const ItemProduct* Product(int id) {
  const GameManager* gm = GameManager::instance;
  return gm && gm->DataProduct ? gm->DataProduct->Find(id) : nullptr;
}

constexpr float kHopSeconds = 0.3f;

}  // namespace

void CarrierController::OnEnable() {
  Observer::EventDispatcher::Instance()->RegisterListener(
      EventID::UpgradeStats, Observer::EventCallback::Of(this, &CarrierController::UpgradeStats));
}

void CarrierController::OnDisable() {
  Observer::EventDispatcher::Instance()->RemoveListener(
      EventID::UpgradeStats, Observer::EventCallback::Of(this, &CarrierController::UpgradeStats));
}

void CarrierController::Start() {
  if (!nameUpgrade.empty()) ApplyUpgrade({nameUpgrade, TypeActionUpgrade::Stack, true});
  Layout();
}

void CarrierController::AddProduct(int _idProduct, const std::function<void()>& _complete,
                                   const std::function<void()>& full) {
  if (Count() >= MaxProduct) {
    if (full) full();
    return;
  }
  const ItemProduct* product = Product(_idProduct);
  SceneObject* unit = product ? SCR_Pool::GetFreeObject(product->obj) : nullptr;
  if (!unit) {
    Log::Warning("product " + std::to_string(_idProduct) +
                 " has no unit model; nothing is picked up");
    return;
  }
  if (posProduct) unit->transform().SetParent(posProduct, false);
  unit->transform().SetLocalEulerAngles(product->rotate);
  ListProductCurrent.push_back({_idProduct, unit});
  Layout();
  if (_complete) _complete();
  if (typeCarrier == TypeCarrier::MainPlayer && AudioManager::instance)
    AudioManager::instance->PlaySound(SoundId::PickUp);
  if (storage && EffectManager::instance) {
    // The unit flies from the pile's slot that has just been emptied.
    const size_t slot = static_cast<size_t>(std::max(storage->totalCurrent, 0));
    if (slot < storage->listItem.size() && storage->listItem[slot])
      EffectManager::instance->SpawnProductMove(_idProduct, &storage->listItem[slot]->transform(),
                                                &unit->transform(), kHopSeconds);
  }
}

bool CarrierController::CheckHasProductById(int _idProduct) const {
  for (const ItemProductCurrent& item : ListProductCurrent)
    if (item.id == _idProduct) return true;
  return false;
}

void CarrierController::RemoveProductById(int _idProduct, const std::function<void()>& _complete,
                                          const std::function<void()>& _finish,
                                          int numberMatinMachine) {
  size_t index = 0;
  while (index < ListProductCurrent.size() && ListProductCurrent[index].id != _idProduct) ++index;
  if (index == ListProductCurrent.size()) {
    if (_finish) _finish();
    return;
  }
  SceneObject* unit = ListProductCurrent[index].obj;
  const Vec3 from = unit ? unit->transform().position() : transform().position();
  if (unit) unit->SetActive(false);
  if (_complete) _complete();
  if (typeCarrier == TypeCarrier::MainPlayer && AudioManager::instance)
    AudioManager::instance->PlaySound(SoundId::HandOver);
  if (EffectManager* fx = EffectManager::instance) {
    if (stall) {
      const int slot = stall->currentProduct - 1;
      if (slot >= 0 && static_cast<size_t>(slot) < stall->listObjectOnStall.size() &&
          stall->listObjectOnStall[slot])
        fx->SpawnProductMove(_idProduct, from,
                             &stall->listObjectOnStall[static_cast<size_t>(slot)]->transform(),
                             kHopSeconds);
    }
    if (machine && numberMatinMachine >= 0 &&
        static_cast<size_t>(numberMatinMachine) < machine->ListMaterial.size()) {
      const ItemMaterial& material = machine->ListMaterial[static_cast<size_t>(numberMatinMachine)];
      const int slot = material.totalCurrent - 1;
      if (slot >= 0 && static_cast<size_t>(slot) < material.Item.size() &&
          material.Item[static_cast<size_t>(slot)])
        fx->SpawnProductMove(_idProduct, from,
                             &material.Item[static_cast<size_t>(slot)]->transform(), kHopSeconds);
    }
  }
  ListProductCurrent.erase(ListProductCurrent.begin() + static_cast<long>(index));
  Layout();
}

void CarrierController::RemoveAllProduct() {
  for (ItemProductCurrent& item : ListProductCurrent)
    if (item.obj) item.obj->SetActive(false);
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
  if (const auto* message = std::any_cast<MessageUpgrade>(&payload)) ApplyUpgrade(*message);
}

void CarrierController::ApplyUpgrade(const MessageUpgrade& message) {
  if (message.targetName != nameUpgrade) return;
  const GameManager* gm = GameManager::instance;
  if (!gm) return;
  // The track of the message is not looked at: capacity is the Stack track.
  const int level = PlayerPrefSave::GetLevelUpgrade(nameUpgrade, TypeActionUpgrade::Stack);
  MaxProduct = static_cast<int>(gm->ValueUpgrade(nameUpgrade, level, TypeActionUpgrade::Stack));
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

void RecyleController::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("MainPlayer") && !other.CompareTag("CarrierStaff") &&
      !other.CompareTag("TreeStaff"))
    return;
  if (auto* carrier = other.gameObject().GetComponent<CarrierController>()) {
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
