/*
 * Runs a hauler's jobs between a pile, a stall and a bin on the shared route templates. Init
 * stores the facilities and starts a per-frame check that reads and writes this object's route
 * fields, and EndJob stops it and tells the game manager. Upgrade messages change only the walking
 * speed, so they can arrive in the middle of a job.
 */
#include "game/staff/MiniMartStaffController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timing/TimerScheduler.h"
#include "game/core/AgentSteering.h"
#include "game/core/EventDispatcher.h"
#include "game/shop/StallController.h"
#include "game/staff/HaulerRoute.h"
#include "game/staff/StaffSpeed.h"
#include "game/world/GameManager.h"

namespace gf {

void MiniMartStaffController::Awake() {
  if (!agent) agent = GetComponent<NavAgent>();
  if (!carrierController) carrierController = GetComponent<CarrierController>();
  listMove.reserve(3);
}

void MiniMartStaffController::OnEnable() {
  Observer::EventDispatcher::Instance()->RegisterListener(
      EventID::UpgradeStats,
      Observer::EventCallback::Of(this, &MiniMartStaffController::UpgradeStats));
}

void MiniMartStaffController::OnDisable() {
  Observer::EventDispatcher::Instance()->RemoveListener(
      EventID::UpgradeStats,
      Observer::EventCallback::Of(this, &MiniMartStaffController::UpgradeStats));
}

void MiniMartStaffController::Start() {
  if (GameManager::instance) GameManager::instance->AddMinimartStaff(this);
  ApplyUpgrade({nameUpgrade, TypeActionUpgrade::Speed, true});
}

void MiniMartStaffController::Init(StorageField* _storage, StallController* _stall,
                                   RecyleController* _recyle) {
  // Only a clean start: RouteCheck stamps the arrival time at the pile and the stall before it
  // measures a wait there.
  timeTemp = 0;
  storage = _storage;
  stall = _stall;
  recyle = _recyle;
  if (!staff::StartRoute(*this, stall, "stall")) {
    EndJob();
    return;
  }
  // Captures `this` alone, so the check is stored without an allocation.
  disposable = timing::EveryFrame(&gameObject(), [this] {
    // With a timeWait of 3, a hauler that reaches the stall at time 10 with units in hand still
    // waits at 13 and leaves for the bin on the first later frame. If the stack empties sooner,
    // the job ends there.
    if (staff::RouteCheck(*this, *stall)) EndJob();
  });
}

// Also called when StartRoute refuses the job, so stall may be null here. isWorking is cleared
// directly only without a game manager.
void MiniMartStaffController::EndJob() {
  disposable.Cancel();
  if (GameManager::instance)
    GameManager::instance->RemoveMiniMartStaff(this, stall);
  else
    isWorking = false;
}

void MiniMartStaffController::Update() {
  SteerByTurningAngle(agent, transform());
}

void MiniMartStaffController::UpgradeStats(const std::any& payload) {
  if (const auto* message = std::any_cast<MessageUpgrade>(&payload)) ApplyUpgrade(*message);
}

void MiniMartStaffController::ApplyUpgrade(const MessageUpgrade& message) {
  ApplyStaffSpeed(message, nameUpgrade, speedBase, agent, gameObject());
}

void MiniMartStaffController::Reflect(Reflector& r) {
  GF_FIELD(r, anim);
  GF_FIELD(r, nameUpgrade);
  GF_FIELD(r, speedBase);
  GF_FIELD(r, timeWait);
}

void MiniMartStaffController::Validate(std::vector<FieldProblem>& problems) const {
  staff::ValidateHauler(*this, problems);
}

GF_REGISTER_COMPONENT(MiniMartStaffController);

}  // namespace gf
