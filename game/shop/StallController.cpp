/*
 * Keeps the stock of one shelf as a single count between zero and the number of display models.
 * Stock arrives from carriers, which Update asks to give on each due tick, and leaves through
 * customers or GiveOne; these paths end in AddOne or RemoveOne, whose Refresh brings the models,
 * the save and percentOfWork into line. The waiting place records are made when the fields are
 * read, filled in Awake and announced with the stall in Start, so that order has to hold.
 */
#include "game/shop/StallController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/core/DebugLog.h"
#include "game/player/CarrierController.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {
constexpr const char* kSaveKey = "CurrentProductStall";
}

// Fills the records only now, so a product id set after they were made still reaches them. Both
// lists have the same length because MakeRecords builds one from the other.
void StallController::Awake() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    CustomerBuyProduct& slot = *slots_[i];
    slot.posWait = editorSlots_[i].posWait;
    slot.stall = this;
    slot.idProduct = idProduct;
    slot.customer = nullptr;
  }
}

void StallController::Start() {
  const int saved = GetValueIntFollowPosition(kSaveKey, 0);
  // Display models are indexed by the count: keep it within this layout.
  currentProduct = std::clamp(saved, 0, Capacity());
  if (currentProduct != saved) WarnClamped("stall count", saved, Capacity());
  if (GameManager::instance) GameManager::instance->AddProductUnlocked(this);
  Refresh();
  if (carpet) originScaleCarpet = carpet->localScale();
}

// With 3 units and 5 models, models 0 to 2 are shown and percentOfWork is 0.6. A stall without
// models reads 1.0, which avoids dividing by zero.
void StallController::Refresh() {
  for (size_t i = 0; i < listObjectOnStall.size(); ++i)
    if (listObjectOnStall[i]) listObjectOnStall[i]->SetActive(static_cast<int>(i) < currentProduct);
  SaveFollowPosition(kSaveKey, currentProduct);
  percentOfWork =
      Capacity() > 0 ? static_cast<float>(currentProduct) / static_cast<float>(Capacity()) : 1.0f;
}

void StallController::AddOne() {
  if (currentProduct >= Capacity()) {
    DebugLog::Log("full stall");
    return;
  }
  ++currentProduct;
  Refresh();
}

void StallController::RemoveOne() {
  if (currentProduct <= 0) {
    DebugLog::Log(" empty");
    return;
  }
  --currentProduct;
  Refresh();
}

void StallController::AddCarrier(CarrierController* carrier) {
  JoinZone(carriers, carrier, &CarrierController::stall, this);
}

void StallController::RemoveCarrier(CarrierController* carrier) {
  LeaveZone(carriers, carrier, &CarrierController::stall);
}

void StallController::DistributionProductForCustomer(const std::function<void()>& complete,
                                                     Transform*& posRemove, bool& isMove) {
  if (currentProduct <= 0) {
    isMove = false;
    return;
  }
  RemoveOne();
  // RemoveOne has already lowered the count, so it now indexes the model just hidden: going from 3
  // units to 2, that is model 2.
  SceneObject* model = listObjectOnStall[static_cast<size_t>(currentProduct)];
  if (model) posRemove = &model->transform();
  if (complete) complete();
  isMove = true;
}

// Clears each place this customer holds here, so a call for one holding none changes nothing.
void StallController::RemoveCustomer(CustomerController* customer) {
  for (CustomerBuyProduct* slot : customerWait)
    if (slot && slot->customer == customer) slot->customer = nullptr;
}

int StallController::CapacityLeft(int lane) const {
  return lane == 0 ? std::max(Capacity() - currentProduct, 0) : 0;
}

bool StallController::GiveOne(int lane) {
  if (lane != 0 || currentProduct <= 0) return false;
  RemoveOne();
  return true;
}

bool StallController::TakeOne(int lane) {
  if (lane != 0 || currentProduct >= Capacity()) return false;
  AddOne();
  return true;
}

// The index is checked against the capacity, not the count, so places still empty have a transform
// too.
const Transform* StallController::SlotTransform(int lane, int index) const {
  if (lane != 0 || index < 0 || index >= Capacity()) return nullptr;
  const SceneObject* model = listObjectOnStall[static_cast<size_t>(index)];
  return model ? &model->transform() : nullptr;
}

void StallController::Update() {
  if (!TickDue(carriers, timeTemp, timeDelay)) return;
  // A carrier without the product, or a full stall, is skipped quietly.
  for (size_t i = 0; i < carriers.size(); ++i) carriers[i]->GiveTo(*this);
}

void StallController::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("MainPlayer")) return;
  AddCarrier(PlayerCarrier(other));
  SwellCarpet(carpet, originScaleCarpet, true);
}

void StallController::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("MainPlayer")) return;
  SwellCarpet(carpet, originScaleCarpet, false);
  RemoveCarrier(PlayerCarrier(other));
}

void StallController::Reflect(Reflector& r) {
  GF_FIELD(r, typeStall);
  GF_FIELD(r, idProduct);
  GF_FIELD(r, posWait);
  GF_FIELD(r, listObjectOnStall);
  // In data each waiting place carries only its position; the stall makes
  // the records (with itself and its product) from them.
  ReflectField(r, "customerWait", editorSlots_);
  GF_FIELD(r, timeDelay);
  GF_FIELD(r, carpet);
  MakeRecords();
}

// Destroys the earlier records, so it has to run before Start gives the stall to the game manager;
// pointers taken before would dangle. Each record is allocated on its own, so its address holds
// while slots_ grows.
void StallController::MakeRecords() {
  slots_.clear();
  customerWait.clear();
  for (size_t i = 0; i < editorSlots_.size(); ++i) {
    slots_.push_back(std::make_unique<CustomerBuyProduct>());
    customerWait.push_back(slots_.back().get());
  }
}

void StallController::SetWaitingPlaces(const std::vector<Transform*>& positions) {
  editorSlots_.assign(positions.size(), {});
  for (size_t i = 0; i < positions.size(); ++i) editorSlots_[i].posWait = positions[i];
  MakeRecords();
}

void StallController::Validate(std::vector<FieldProblem>& problems) const {
  if (listObjectOnStall.empty())
    problems.push_back({"listObjectOnStall", "capacity must be at least 1"});
  // Without a waiting place no order line can name this stall, as lines are built from these
  // records.
  if (customerWait.empty())
    problems.push_back({"customerWait", "a stall needs at least one waiting place"});
}

GF_REGISTER_COMPONENT(StallController);

}  // namespace gf
