/*
 * Runs a hauler's jobs between a pile, a machine and a bin, leaving the walking logic to the
 * shared route templates. Init stores the facilities, StartRoute builds the points from them, and
 * RouteCheck then works each frame on this object's public fields. Once it returns true, EndJob
 * stops the check and reports to the game manager.
 */
#include "game/staff/MachineStaffController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timing/TimerScheduler.h"
#include "game/core/AgentSteering.h"
#include "game/core/EventDispatcher.h"
#include "game/production/MachineController.h"
#include "game/staff/HaulerRoute.h"
#include "game/staff/StaffSpeed.h"
#include "game/world/GameManager.h"

namespace gf {

void MachineStaffController::Awake() {
  if (!agent) agent = GetComponent<NavAgent>();
  if (!carrierController) carrierController = GetComponent<CarrierController>();
  // StartRoute clears and refills the list for each job; clearing keeps the capacity, so its three
  // points need no new allocation.
  listMove.reserve(3);
}

void MachineStaffController::OnEnable() {
  Observer::EventDispatcher::Instance()->RegisterListener(
      EventID::UpgradeStats,
      Observer::EventCallback::Of(this, &MachineStaffController::UpgradeStats));
}

void MachineStaffController::OnDisable() {
  Observer::EventDispatcher::Instance()->RemoveListener(
      EventID::UpgradeStats,
      Observer::EventCallback::Of(this, &MachineStaffController::UpgradeStats));
}

void MachineStaffController::Start() {
  if (GameManager::instance) GameManager::instance->AddMachineStaff(this);
  ApplyUpgrade({nameUpgrade, TypeActionUpgrade::Speed, true});
}

void MachineStaffController::Init(StorageField* _storage, MachineController* _machine,
                                  RecyleController* _recyle, int _numberMaterial) {
  // timeTemp is left as it is: it is set on arrival at each point.
  storage = _storage;
  machine = _machine;
  recyle = _recyle;
  numberMaterial = _numberMaterial;
  // storage and recyle must be set before this call, which reads them from the hauler. On failure
  // machine may be null, and EndJob passes it on as it is.
  if (!staff::StartRoute(*this, machine, "machine")) {
    EndJob();
    return;
  }
  // Captures `this` alone, so the check is stored without an allocation.
  disposable = timing::EveryFrame(&gameObject(), [this] {
    // StartRoute has refused a null machine, so the dereference holds as long as the field stays
    // set during the job. EndJob cancels the check from inside its own callback.
    if (staff::RouteCheck(*this, *machine)) EndJob();
  });
}

void MachineStaffController::EndJob() {
  disposable.Cancel();
  if (GameManager::instance)
    GameManager::instance->RemoveMachineStaff(this, machine);
  else
    isWorking = false;
}

void MachineStaffController::Update() {
  SteerByTurningAngle(agent, transform());
}

void MachineStaffController::UpgradeStats(const std::any& payload) {
  // The pointer form of any_cast yields null for a payload of another type, so such a message is
  // ignored instead of throwing.
  if (const auto* message = std::any_cast<MessageUpgrade>(&payload)) ApplyUpgrade(*message);
}

void MachineStaffController::ApplyUpgrade(const MessageUpgrade& message) {
  ApplyStaffSpeed(message, nameUpgrade, speedBase, agent, gameObject());
}

void MachineStaffController::Reflect(Reflector& r) {
  GF_FIELD(r, nameUpgrade);
  GF_FIELD(r, speedBase);
  GF_FIELD(r, anim);
  GF_FIELD(r, timeWait);
}

void MachineStaffController::Validate(std::vector<FieldProblem>& problems) const {
  staff::ValidateHauler(*this, problems);
}

GF_REGISTER_COMPONENT(MachineStaffController);

}  // namespace gf
