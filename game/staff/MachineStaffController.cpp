#include "game/staff/MachineStaffController.h"

#include <cmath>

#include "engine/core/Log.h"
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
  isWait = false;
  pointStart = 0;
  listMove.clear();
  storage = _storage;
  machine = _machine;
  recyle = _recyle;
  numberMaterial = _numberMaterial;
  // A new job replaces any route check still running, so there is only ever one.
  disposable.Cancel();
  if (!storage || !machine || !carrierController) {
    Log::Warning(gameObject().name() + ": a hauling job needs a pile, a machine and a stack");
    EndJob();
    return;
  }
  listMove.push_back(staff::StandPoint(storage->posWait, storage->transform()));
  listMove.push_back(staff::StandPoint(machine->posWait, machine->transform()));
  // Without a bin the leftovers stay in hand: the job ends back at the machine.
  listMove.push_back(recyle ? staff::StandPoint(recyle->posWait, recyle->transform())
                            : listMove[1]);
  staff::LeaveFor(*this, 0);
  disposable = timing::EveryFrame(&gameObject(), [this] {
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
  if (nameUpgrade.empty())
    problems.push_back({"nameUpgrade", "a hauler needs the name of its speed track"});
  if (!GetComponent<CarrierController>())
    problems.push_back({"carrierController", "a hauler needs a CarrierController on its object"});
  if (!GetComponent<NavAgent>())
    problems.push_back({"agent", "a hauler needs a NavAgent on its object"});
  if (!(speedBase > 0) || !std::isfinite(speedBase))
    problems.push_back({"speedBase", "must be a number above 0"});
  if (!(timeWait >= 0) || !std::isfinite(timeWait))
    problems.push_back({"timeWait", "must be a number of seconds, 0 or more"});
}

GF_REGISTER_COMPONENT(MachineStaffController);

}  // namespace gf
