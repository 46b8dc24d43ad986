/*
 * Runs one worker through a loop of three steps, advanced by Update: PickFruit gathers until the
 * carrier is full, the move step chooses a target and unloads there, and the recycle step walks
 * leftovers to the bin before picking starts over. posWait ties the steps together: null in the
 * move step means no target is chosen yet, otherwise it is the place being walked to. result
 * remembers the chosen target so that JoinTarget and LeaveTarget act on the same one, and
 * ResetWork clears both for the next round. Awake has to fill agent and carrierController before
 * Start checks them.
 */
#include "game/staff/TreeStaffController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"
#include "game/core/AgentSteering.h"
#include "game/player/CarrierController.h"
#include "game/production/FruitTreeController.h"
#include "game/production/MachineController.h"
#include "game/shop/StallController.h"
#include "game/world/GameManager.h"

namespace gf {

namespace {
constexpr float kArrival = 2.0f;
constexpr float kStillSpeed = 1.0f;  // a fruit faster than this is still falling or rolling
}  // namespace

void TreeStaffController::Awake() {
  agent = gameObject().GetComponent<NavAgent>();
  carrierController = gameObject().GetComponent<CarrierController>();
}

void TreeStaffController::Start() {
  if (GameManager::instance) recyle = GameManager::instance->recyle;
  if (agent) agent->speed = speedBase;
  // The tree is set per worker in the map; without it there is no work.
  if (!TreeController || !carrierController) {
    Log::Error("tree worker " + gameObject().Path() + ": " +
               (TreeController ? "CarrierController" : "TreeController") +
               " is not set; the worker stands still");
    // Update skips the work steps from here on, which is why they use TreeController and
    // carrierController without null checks.
    broken_ = true;
  }
}

void TreeStaffController::SetVelocity(float v) {
  if (anim) anim->SetFloat("velocity", v);
}

// hasGoal_ is needed beside goal_ because goal_ starts at the origin, which could also be a real
// first destination.
void TreeStaffController::GoTo(const Vec3& point) {
  // Only a new destination is sent: asking again every frame would replan.
  if (hasGoal_ && goal_ == point) return;
  hasGoal_ = true;
  goal_ = point;
  if (agent) agent->SetDestination(point);
}

bool TreeStaffController::Arrived(const Vec3& point) const {
  return glm::distance(transform().position(), point) < kArrival;
}

void TreeStaffController::Update() {
  if (!broken_) {
    switch (action) {
      case TypeActionTreeStaff::harvest:
        PickFruit();
        break;
      case TypeActionTreeStaff::move:
        if (!posWait)
          ChooseTarget();
        else if (Arrived(posWait->position()))
          Unload();
        break;
      case TypeActionTreeStaff::recycle:
        if (!posWait || Arrived(posWait->position())) ResetWork();
        break;
    }
  }
  // Stands outside the check above, so it runs for a broken worker too.
  SteerByTurningAngle(agent, transform());
}

void TreeStaffController::PickFruit() {
  CarrierController& carrier = *carrierController;
  // posWait is still null at this point, so the next frame's move step begins with ChooseTarget.
  if (carrier.Count() >= carrier.MaxProduct) {
    SetVelocity(0);
    action = TypeActionTreeStaff::move;
    return;
  }
  if (TreeController->listHarvest.empty()) {
    SetVelocity(0);  // waits by the tree, however little it holds
    return;
  }
  SceneObject* fruit = TreeController->listHarvest.front();
  auto* controller = fruit ? fruit->GetComponent<FruitController>() : nullptr;
  if (!controller) return;
  // Only the front fruit is considered, so while it moves the worker waits for it instead of
  // taking a later one.
  if (controller->rigid && controller->rigid->speed() >= kStillSpeed) return;
  Vec3 spot = fruit->transform().position();
  // Puts the fruit at the worker's height so that only ground distance counts. A fruit 1.9 units
  // away and 1 unit higher would otherwise measure about 2.15 and miss the 2.0 limit.
  spot.y = transform().position().y;
  GoTo(spot);
  if (Arrived(spot)) {
    if (!carrier.IsFull()) controller->PickBy(carrier);
    return;
  }
  SetVelocity(1);
}

// Lists each target that still has room, then takes the least filled. The comparison is strict and
// the stall is listed first, so it wins ties: a stall at 0.4 beats a slot at 0.4, but loses to a
// slot at 0.3.
void TreeStaffController::ChooseTarget() {
  listItem.clear();
  if (stall && stall->gameObject().activeInHierarchy() && stall->percentOfWork < 1)
    listItem.push_back({stall, nullptr, stall->percentOfWork});
  if (machine && machine->gameObject().activeInHierarchy())
    for (const ItemMaterial& slot : machine->ListMaterial)
      if (slot.percentOfWork < 1 && slot.idProduct == idProduct)
        listItem.push_back({nullptr, machine, slot.percentOfWork});
  if (listItem.empty()) return;  // keeps its load and looks again next frame
  const ItemWaitStaffTree* best = &listItem.front();
  for (const ItemWaitStaffTree& item : listItem)
    if (item.percentToDone < best->percentToDone) best = &item;
  Transform* spot = best->_stall ? best->_stall->posWait : best->_machine->posWait;
  if (!spot) {
    // Asked again every frame: say it once.
    if (!warnedNoSpot_)
      Log::Error("tree worker " + gameObject().Path() + ": its " +
                 (best->_stall ? "stall" : "machine") + " has no posWait");
    warnedNoSpot_ = true;
    return;
  }
  // Copied by value because best points into listItem, which the next choice clears.
  result = *best;
  hasResult = true;
  posWait = spot;
  GoTo(spot->position());
  SetVelocity(1);
}

void TreeStaffController::JoinTarget() {
  if (!hasResult) return;
  if (result._stall)
    result._stall->AddCarrier(carrierController);
  else if (result._machine)
    result._machine->AddCarrier(carrierController);
}

void TreeStaffController::LeaveTarget() {
  if (!hasResult) return;
  if (result._stall)
    result._stall->RemoveCarrier(carrierController);
  else if (result._machine)
    result._machine->RemoveCarrier(carrierController);
}

// Called every frame while the worker is at its target. The first call starts the clock; an empty
// carrier leads straight back to picking, while goods left after timeWait go to the bin.
void TreeStaffController::Unload() {
  SetVelocity(0);
  const double now = Time::time();
  if (!isWait) {
    isWait = true;
    timeTemp = now;
  }
  JoinTarget();
  if (carrierController->Count() > 0) {
    // With timeWait 5 and a clock started at 20.0, the worker still waits at 25.0 and leaves on
    // the first frame after it.
    if (now - timeTemp <= timeWait) return;
    isWait = false;
    LeaveTarget();
    SetVelocity(1);
    action = TypeActionTreeStaff::recycle;
    // A null posWait makes the recycle step call ResetWork on the next frame.
    posWait = recyle ? recyle->posWait : nullptr;
    if (posWait) {
      GoTo(posWait->position());
    } else if (!warnedNoBin_) {
      // Without a bin it keeps its load and tries its targets again.
      Log::Error("tree worker " + gameObject().Path() + ": the map has no recycle bin to stand at");
      warnedNoBin_ = true;
    }
    return;
  }
  // LeaveTarget reads result, so it must run before ResetWork wipes it.
  LeaveTarget();
  ResetWork();
}

void TreeStaffController::ResetWork() {
  SetVelocity(1);
  action = TypeActionTreeStaff::harvest;
  posWait = nullptr;
  result = {};
  hasResult = false;
  isWait = false;
}

void TreeStaffController::Reflect(Reflector& r) {
  GF_FIELD(r, idProduct);
  GF_FIELD(r, stall);
  GF_FIELD(r, machine);
  GF_FIELD(r, TreeController);
  GF_FIELD(r, anim);
  GF_FIELD(r, speedBase);
  GF_FIELD(r, timeWait);
}

void TreeStaffController::Validate(std::vector<FieldProblem>& problems) const {
  // NaN compares false with everything and would pass the range test alone, hence the isfinite
  // check first.
  if (!std::isfinite(speedBase) || speedBase <= 0)
    problems.push_back({"speedBase", "must be a number above 0"});
  if (!std::isfinite(timeWait) || timeWait < 0)
    problems.push_back({"timeWait", "must be a number of seconds, 0 or more"});
}

GF_REGISTER_COMPONENT(TreeStaffController);

}  // namespace gf
