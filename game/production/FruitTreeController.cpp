/*
 * Grows fruit on a tree in repeating crops and lets carriers pick what has fallen. StartCrop takes
 * fruits from the pool into listGrowUp and starts the countdown; its completion starts a
 * one-second timer on DropTick, which moves fruits one by one into listHarvest and starts the next
 * crop once listGrowUp is empty. A pick runs from the fruit's trigger through the carrier to
 * Harvest, which takes the fruit off listHarvest through CheckHarvest and so makes room for
 * another drop.
 */
#include "game/production/FruitTreeController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/core/GameStats.h"
#include "game/core/SCR_Pool.h"
#include "game/player/CarrierController.h"

namespace gf {

namespace {
// Local scale reached at ripeness, growing evenly from 0: halfway through an 18 second crop a
// fruit is at 0.75.
constexpr float kRipeScale = 1.5f;
constexpr float kRedAt = 8;  // seconds left when the fruits turn red
constexpr float kFallImpulse = 10;
}  // namespace

// Fruit ----------------------------------------------------------------------

void FruitController::Awake() {
  rigid = gameObject().GetComponent<RigidBody>();
}

// A pooled fruit still carries the state of its last crop, so position, motion, colour, scale and
// canHarvest are all reset here. It must run before the growth tween starts, which grows the fruit
// from the zero scale set here.
void FruitController::Init(Transform* spawn, FruitTreeController* tree) {
  posSpawn = spawn;
  treeController = tree;
  if (spawn) transform().SetPosition(spawn->position());
  if (rigid) {
    rigid->isKinematic = true;
    rigid->velocity = {0, 0, 0};
  }
  canHarvest = false;
  if (objGreen) objGreen->SetActive(true);
  if (objRed) objRed->SetActive(false);
  transform().SetLocalScale({0, 0, 0});
}

void FruitController::ChangeStatusFruit() {
  if (objGreen) objGreen->SetActive(false);
  if (objRed) objRed->SetActive(true);
}

// A fruit without a rigid body still becomes pickable but stays where it hangs. Kinematic mode is
// left before the push, because forces do not move a kinematic body.
void FruitController::FruitFall() {
  canHarvest = true;
  if (!rigid) return;
  rigid->isKinematic = false;
  rigid->AddForce({0, -kFallImpulse, 0}, ForceMode::Impulse);
}

// Clears canHarvest first, so further touches and pending completions find nothing to pick.
void FruitController::Harvest() {
  canHarvest = false;
  ++GameStats::fruitsPicked;
  if (treeController) treeController->CheckHarvest(&gameObject());
  // Back to the pool, detached so the hidden copy does not die with the tree.
  transform().SetParent(nullptr, true);
  gameObject().SetActive(false);
}

void FruitController::PickBy(CarrierController& carrier) {
  if (!canHarvest) return;
  carrier.AddProduct(idProduct, [this] {
    // Tested again when the completion runs: if two carriers were asked for the same fruit, the
    // first completion clears canHarvest and the second does nothing.
    if (canHarvest) Harvest();
  });
}

void FruitController::OnTriggerEnter(Collider& other) {
  if (!canHarvest) return;
  if (other.CompareTag("MainPlayer"))
    if (auto* carrier = other.gameObject().GetComponent<CarrierController>()) PickBy(*carrier);
  if (other.CompareTag("TreeStaff"))
    if (auto* carrier = other.gameObject().GetComponent<CarrierController>()) PickBy(*carrier);
}

void FruitController::Reflect(Reflector& r) {
  GF_FIELD(r, idProduct);
  GF_FIELD(r, objGreen);
  GF_FIELD(r, objRed);
}

// Tree -----------------------------------------------------------------------

void FruitTreeController::Start() {
  if (objTimer) objTimer->SetActive(false);
  StartCrop();
}

// Must not run while a countdown or the dropping timer is active. A null spawn point, or a pool
// that gives no object, just leaves that place without a fruit.
void FruitTreeController::StartCrop() {
  for (Transform* spawn : listSpawnFruit) {
    if (!spawn) continue;
    SceneObject* fruit = SCR_Pool::GetFreeObject(prefFruit);
    if (!fruit) continue;
    auto* controller = fruit->GetComponent<FruitController>();
    if (!controller) {
      // Content names a template without the fruit behaviour: it could never
      // be picked, so it goes straight back.
      Log::Error("fruit tree " + gameObject().Path() + ": prefFruit has no FruitController");
      // Leaves the whole crop rather than skipping one fruit, since each copy of this template
      // would lack the controller; no countdown starts.
      fruit->SetActive(false);
      return;
    }
    // The parent comes first because the angles below and the scale in Init are relative to it.
    fruit->transform().SetParent(&transform(), true);
    const Vec3 angles(static_cast<float>(Random::Range(-100, 100)),
                      static_cast<float>(Random::Range(-100, 100)),
                      static_cast<float>(Random::Range(-100, 100)));
    fruit->transform().SetLocalEulerAngles(angles);
    controller->Init(spawn, this);
    listGrowUp.push_back(fruit);
    tween::Scale(fruit->transform(), kRipeScale, harvestTime).SetEase(Ease::Linear);
  }
  if (objTimer) objTimer->SetActive(true);
  if (imgTime) imgTime->SetFillAmount(0);
  StartCountDownTime(
      harvestTime,
      [this] {
        if (objTimer) objTimer->SetActive(false);
        // Kept in disposable so that DropTick can stop it when the tree is bare.
        disposable = timing::Every(&gameObject(), 1.0, 1.0, [this] { DropTick(); });
      },
      {},
      [this] {
        if (imgTime && harvestTime > 0)
          tween::To(imgTime->gameObject(), &imgTime->fillAmount, (harvestTime - time) / harvestTime,
                    1.0f);
        // Whole seconds only: a crop of 18.5 s passes 8.5 and never turns.
        if (time == kRedAt)
          for (SceneObject* fruit : listGrowUp)
            if (auto* c = fruit->GetComponent<FruitController>()) c->ChangeStatusFruit();
      });
}

// Each tick does one of three things: starts the next crop, waits because enough fruits lie
// unpicked, or drops the next fruit. Fruits still on the ground do not hold up a new crop.
void FruitTreeController::DropTick() {
  if (listGrowUp.empty()) {
    // Stopped before the new crop fills listGrowUp; a timer left running would drop its unripe
    // fruits.
    disposable.Cancel();
    StartCrop();
    return;
  }
  // With totalFruitMax 12 and 12 fruits lying, nothing drops; after one pick 11 remain and the
  // next tick drops another.
  if (static_cast<int>(listHarvest.size()) >= totalFruitMax) return;
  SceneObject* fruit = listGrowUp.front();
  listGrowUp.erase(listGrowUp.begin());
  // Listed before it becomes pickable, because CheckHarvest must find it there; a picked fruit
  // left in the list would take up a place under the limit.
  listHarvest.push_back(fruit);
  if (auto* c = fruit->GetComponent<FruitController>()) c->FruitFall();
}

// A fruit that is not listed is ignored.
void FruitTreeController::CheckHarvest(SceneObject* fruit) {
  auto it = std::find(listHarvest.begin(), listHarvest.end(), fruit);
  if (it != listHarvest.end()) listHarvest.erase(it);
}

void FruitTreeController::Reflect(Reflector& r) {
  GF_FIELD(r, harvestTime);
  GF_FIELD(r, prefFruit);
  GF_FIELD(r, listSpawnFruit);
  GF_FIELD(r, totalFruitMax);
  GF_FIELD(r, imgTime);
  GF_FIELD(r, objTimer);
}

void FruitTreeController::Validate(std::vector<FieldProblem>& problems) const {
  if (!prefFruit) problems.push_back({"prefFruit", "a tree needs its fruit template"});
  if (listSpawnFruit.empty())
    problems.push_back({"listSpawnFruit", "a tree needs at least one spawn point"});
  // The finite test is needed because NaN fails every ordered comparison and would pass the second
  // test.
  if (!std::isfinite(harvestTime) || harvestTime <= 0)
    problems.push_back({"harvestTime", "must be a number of seconds above 0"});
  // With 0 the limit in DropTick would be met by an empty list and no fruit would ever drop.
  if (totalFruitMax < 1) problems.push_back({"totalFruitMax", "must be at least 1"});
}

GF_REGISTER_COMPONENT(FruitController);
GF_REGISTER_COMPONENT(FruitTreeController);

}  // namespace gf
