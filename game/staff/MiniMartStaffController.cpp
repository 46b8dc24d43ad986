#include "game/staff/MiniMartStaffController.h"

#include <cmath>

#include "engine/core/Log.h"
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
  isWait = false;
  timeTemp = 0;
  pointStart = 0;
  listMove.clear();
  storage = _storage;
  stall = _stall;
  recyle = _recyle;
  // A new job replaces any route check still running, so there is only ever one.
  disposable.Cancel();
  if (!storage || !stall || !carrierController) {
    Log::Warning(gameObject().name() + ": a hauling job needs a pile, a stall and a stack");
    EndJob();
    return;
  }
  listMove.push_back(staff::StandPoint(storage->posWait, storage->transform()));
  listMove.push_back(staff::StandPoint(stall->posWait, stall->transform()));
  // Without a bin the leftovers stay in hand: the job ends back at the stall.
  listMove.push_back(recyle ? staff::StandPoint(recyle->posWait, recyle->transform())
                            : listMove[1]);
  staff::LeaveFor(*this, 0);
  disposable = timing::EveryFrame(&gameObject(), [this] {
    if (staff::RouteCheck(*this, *stall)) EndJob();
  });
}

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

GF_REGISTER_COMPONENT(MiniMartStaffController);

}  // namespace gf
