/*
 * Walks a worker over the cells of one field and switches its tool and animation to suit the
 * field's state. Init copies the cell positions and starts a per-frame check. CheckArrival then
 * asks ReachedCell, which joins distance with the touch flag that the trigger callbacks set
 * through NoteCell, and either heads for the next cell or closes the job. pointStart indexes
 * listMove and cells_ alike, so the two must be filled together. The walking speed is separate: it
 * follows upgrade messages heard while the component is enabled.
 */
#include "game/staff/FarmStaffController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/timing/TimerScheduler.h"
#include "game/core/AgentSteering.h"
#include "game/core/AnimatorParams.h"
#include "game/core/EventDispatcher.h"
#include "game/production/FieldController.h"
#include "game/staff/StaffSpeed.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {
constexpr float kArrival = 1.0f;  // straight-line distance to a cell, world units
}

void FarmStaffController::Awake() {
  if (!agent) agent = GetComponent<NavAgent>();
}

void FarmStaffController::OnEnable() {
  Observer::EventDispatcher::Instance()->RegisterListener(
      EventID::UpgradeStats, Observer::EventCallback::Of(this, &FarmStaffController::UpgradeStats));
}

void FarmStaffController::OnDisable() {
  Observer::EventDispatcher::Instance()->RemoveListener(
      EventID::UpgradeStats, Observer::EventCallback::Of(this, &FarmStaffController::UpgradeStats));
}

void FarmStaffController::Start() {
  // The worker sends itself a start message under its own track name, so the saved level sets its
  // speed without the level-up view.
  ApplyUpgrade({nameUpgrade, TypeActionUpgrade::Speed, true});
  if (GameManager::instance) GameManager::instance->AddFarmStaff(this);
}

void FarmStaffController::Init(FieldController* _field) {
  listMove.clear();
  cells_.clear();
  field = _field;
  pointStart = 0;
  checkComplete.Cancel();  // never two arrival checks
  if (field)
    for (const ItemOnField* cell : field->ListItemOnField)
      if (cell) {
        // Null cells are skipped in both lists, so one index still finds a position and its cell.
        listMove.push_back(cell->transform().position());
        cells_.push_back(cell);
      }
  // A null field also arrives here with an empty list, so the code below can use field and
  // listMove[0] unchecked.
  if (listMove.empty()) {
    Log::Warning(gameObject().name() + ": a farm job needs a field with cells");
    EndJob();
    return;
  }
  if (anim) anim->SetFloat(anim_param::kVelocity, 1);
  touchedCell_ = false;
  if (agent) agent->SetDestination(listMove[0]);
  checkComplete = timing::EveryFrame(&gameObject(), [this] { CheckArrival(); });
  field->ActionFarmerAuto();
}

bool FarmStaffController::ReachedCell() const {
  const Vec3& cell = listMove[static_cast<size_t>(pointStart)];
  if (glm::distance(transform().position(), cell) >= kArrival) return false;
  // Cells a little over a unit apart can be passed within a unit without the
  // body setting off the cell, which would then stay unplanted for good. So a
  // cell counts once the body has touched it, or once the worker has stopped
  // by it (a cell without a trigger, or one it cannot walk onto).
  return touchedCell_ || !agent || !agent->hasPath();
}

void FarmStaffController::NoteCell(const Collider& other) {
  if (!checkComplete.active() || static_cast<size_t>(pointStart) >= cells_.size()) return;
  // Compared by pointer, so neighbouring cells crossed on the way do not count. cells_ holds no
  // null, so a collider without an ItemOnField never matches.
  if (other.gameObject().GetComponent<ItemOnField>() == cells_[static_cast<size_t>(pointStart)])
    touchedCell_ = true;
}

void FarmStaffController::OnTriggerEnter(Collider& other) {
  NoteCell(other);
}

// Stay is needed besides Enter: the body may already stand in a cell's trigger when that cell
// becomes the target, and Enter would not fire again.
void FarmStaffController::OnTriggerStay(Collider& other) {
  NoteCell(other);
}

void FarmStaffController::CheckArrival() {
  if (!ReachedCell()) return;
  // The state is read anew at each cell reached. In a state other than these two, the worker keeps
  // its tool and animation.
  if (field->currentStatus == StatusField::havest) {
    HoldTool(1);
    SetAnimation(anim_param::kHarvesting);
  }
  if (field->currentStatus == StatusField::free) {
    HoldTool(0);
    SetAnimation(anim_param::kSowing);
  }
  // With three cells, leaving index 2 gives 3, which is not below the size, so the job closes.
  ++pointStart;
  if (static_cast<size_t>(pointStart) < listMove.size()) {
    // Cleared before setting off, or the touch of the cell just left would count for the next one.
    touchedCell_ = false;
    if (agent) agent->SetDestination(listMove[static_cast<size_t>(pointStart)]);
    return;
  }
  // Every cell is visited, even when the field changed state on the way.
  field->TurnOffAutoFarmer();
  EndJob();
  if (anim) anim->SetFloat(anim_param::kVelocity, 0);
  if (field->currentStatus == StatusField::growing) {
    HoldTool(-1);
    SetAnimation(anim_param::kFree);
  }
}

// isWorking is cleared here only when there is no game manager; otherwise the end of the job is
// handed to RemoveFarmerStaff.
void FarmStaffController::EndJob() {
  checkComplete.Cancel();
  if (GameManager::instance)
    GameManager::instance->RemoveFarmerStaff(this, field);
  else
    isWorking = false;
}

void FarmStaffController::HoldTool(int index) {
  for (size_t i = 0; i < FarmTools.size(); ++i)
    if (FarmTools[i]) FarmTools[i]->SetActive(static_cast<int>(i) == index);
}

void FarmStaffController::SetAnimation(const char* name) {
  // The name outlives the job, so ten harvest cells in a row, even over two jobs, fire the trigger
  // once.
  if (tempAnim == name) return;
  tempAnim = name;
  if (anim) anim->SetTrigger(name);
}

void FarmStaffController::Update() {
  SteerByTurningAngle(agent, transform());
}

void FarmStaffController::UpgradeStats(const std::any& payload) {
  if (const auto* message = std::any_cast<MessageUpgrade>(&payload)) ApplyUpgrade(*message);
}

void FarmStaffController::ApplyUpgrade(const MessageUpgrade& message) {
  ApplyStaffSpeed(message, nameUpgrade, speedBase, agent, gameObject());
}

void FarmStaffController::Reflect(Reflector& r) {
  GF_FIELD(r, anim);
  GF_FIELD(r, FarmTools);
  GF_FIELD(r, nameUpgrade);
  GF_FIELD(r, speedBase);
}

void FarmStaffController::Validate(std::vector<FieldProblem>& problems) const {
  if (nameUpgrade.empty())
    problems.push_back({"nameUpgrade", "a farm worker needs the name of its speed track"});
  if (!GetComponent<NavAgent>())
    problems.push_back({"agent", "a farm worker needs a NavAgent on its object"});
  // Written as a negated comparison so that NaN is reported too; isfinite catches infinity.
  if (!(speedBase > 0) || !std::isfinite(speedBase))
    problems.push_back({"speedBase", "must be a number above 0"});
}

GF_REGISTER_COMPONENT(FarmStaffController);

}  // namespace gf
