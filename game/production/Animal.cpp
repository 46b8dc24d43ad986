/*
 * Runs a timed state machine that turns units of one pile into units of another. Update lets one
 * step through per period, and the step acts on the current status: eat, begin the wait, do
 * nothing, or drop a unit. Walking states end on arrival, while the wait ends in a countdown
 * callback inherited from BaseFarm. Animals cooperate through a list of the enabled ones and a
 * shared ticket counter, which decide who may eat from a common pile.
 */
#include "game/production/Animal.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AgentSteering.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/production/StorageField.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraOverview.h"
#include "game/ui/EffectManager.h"
#include "game/ui/SoundId.h"
#include "game/world/DataProduct.h"
#include "game/world/GameManager.h"

namespace gf {

namespace {
constexpr float kArrival = 1.0f;

// Every enabled animal, in the order it was enabled; the line at a feed pile
// is read from it.
std::vector<Animal*>& Enabled() {
  // Built on first use, so the list exists whenever the first animal is enabled, whatever the
  // order of static initialisation.
  static std::vector<Animal*> animals;
  return animals;
}

// Raised before it is handed out, so the first ticket is 1 and 0 stays free to mean not in line.
uint64_t nextLineTicket = 0;
}  // namespace

void Animal::OnEnable() {
  Enabled().push_back(this);
  Observer::EventDispatcher::Instance()->RegisterListener(
      EventID::UpgradeStats, Observer::EventCallback::Of(this, &Animal::UpgradeStats));
}

void Animal::OnDisable() {
  std::vector<Animal*>& animals = Enabled();
  animals.erase(std::remove(animals.begin(), animals.end(), this), animals.end());
  // An animal enabled again must queue afresh, behind those that stayed.
  lineTicket_ = 0;
  Observer::EventDispatcher::Instance()->RemoveListener(
      EventID::UpgradeStats, Observer::EventCallback::Of(this, &Animal::UpgradeStats));
}

void Animal::Start() {
  startedAt = Time::time();
  // The pen's spots and piles are set per animal in the map; without them the
  // cycle cannot run, so say which one is missing and keep the animal still.
  const char* missing = !posEat          ? "posEat"
                        : !posIdle       ? "posIdle"
                        : !targetFood    ? "targetFood"
                        : !storageAnimal ? "storageAnimal"
                                         : nullptr;
  if (missing) {
    Log::Error("animal " + gameObject().Path() + ": " + missing +
               " is not set; the animal stays idle");
    broken_ = true;
  }
  if (GameManager::instance) GameManager::instance->AddAnimalUnlocked(this);
  if (!broken_) ChangeStatus(StatusAnimal::hungry);
  // Applies the levels already saved; isStart keeps the camera from visiting every animal as it
  // starts. This follows ChangeStatus, so the meal's total may change after the walk has begun.
  ApplyUpgrade({nameUpgrade, TypeActionUpgrade::Speed, true});
  ApplyUpgrade({nameUpgrade, TypeActionUpgrade::Stack, true});
  if (imgIcon && targetFood && GameManager::instance && GameManager::instance->DataProduct)
    if (const ItemProduct* food = GameManager::instance->DataProduct->Find(targetFood->idProduct))
      imgIcon->sprite = food->icon;
  RefreshCount();
  if (objFood) objFood->SetActive(true);
  if (objTimer) objTimer->SetActive(false);
}

// Asking for the state already playing does nothing, so a step may repeat its request without
// restarting the clip.
void Animal::PlayAnim(const char* state) {
  if (currentAnim == state) return;
  currentAnim = state;
  if (anim) anim->Play(state);
}

void Animal::RefreshCount() {
  if (txtCount) txtCount->SetText(std::to_string(eatCurrent) + "/" + std::to_string(totalEat));
}

// Only hungry and full have a destination. The other two statuses are entered by writing
// statusAnimal directly, which leaves the target and the running clip alone.
void Animal::ChangeStatus(StatusAnimal status) {
  statusAnimal = status;
  lineTicket_ = 0;  // a new meal, or done with this one: back of the line
  const Transform* destination = nullptr;
  if (status == StatusAnimal::hungry) {
    eatCurrent = 0;
    if (objFood) objFood->SetActive(true);
    if (objTimer) objTimer->SetActive(false);
    RefreshCount();
    destination = posEat;
  } else if (status == StatusAnimal::full) {
    destination = posIdle;
  }
  if (!destination) return;
  targetMove = destination->position();
  if (agent) agent->SetDestination(targetMove);
  PlayAnim("Run");
}

// Measured against the position copied at the last status change, so moving a spot later does not
// redirect an animal on its way.
bool Animal::Arrived() const {
  return glm::distance(transform().position(), targetMove) <= kArrival;
}

void Animal::Update() {
  SteerByTurningAngle(agent, transform());
  if (broken_) return;
  const double now = Time::time();
  // The clock moves to now rather than on by one period, so a long frame yields a single step and
  // no burst of catching up.
  if (now - timeTemp <= timeDelay) return;
  timeTemp = now;
  Step();
}

void Animal::Step() {
  switch (statusAnimal) {
    case StatusAnimal::hungry:
      if (!Arrived()) break;
      // Taken once per meal: an animal pushed off its spot keeps its ticket and regains its place
      // on return.
      if (lineTicket_ == 0) lineTicket_ = ++nextLineTicket;
      Eat();
      break;
    case StatusAnimal::full:
      if (Arrived()) StartHarvestWait();
      break;
    case StatusAnimal::waitHarvest:
      break;
    case StatusAnimal::spawnproduct:
      Drop();
      break;
  }
}

int Animal::NeededAhead() const {
  int needed = 0;
  for (const Animal* other : Enabled()) {
    // Only those standing at their spots now: one pushed away must not hold
    // the feed from the others.
    if (other == this || other->targetFood != targetFood || other->broken_ ||
        other->statusAnimal != StatusAnimal::hungry || other->lineTicket_ == 0 ||
        other->lineTicket_ > lineTicket_ || !other->Arrived())
      continue;
    // A total lowered in mid-meal can fall below what was eaten; the floor of 0 stops that from
    // cancelling another animal's need.
    needed += std::max(other->totalEat - other->eatCurrent, 0);
  }
  return needed;
}

void Animal::Eat() {
  PlayAnim("Idle");
  // With animals ahead still needing 3 and 1, a pile of 4 is all spoken for and this one waits; a
  // fifth unit would be its own.
  if (targetFood->totalCurrent <= NeededAhead()) return;
  // Idle and back again restarts the eating animation with every bite.
  PlayAnim("Eat");
  ++eatCurrent;
  RefreshCount();
  // The top slot is worked out before the unit is removed, since the flight starts from that slot.
  // A count beyond the display list only skips the effect, not the bite.
  const int top = targetFood->totalCurrent - 1;
  if (EffectManager::instance && top < static_cast<int>(targetFood->listItem.size()) &&
      targetFood->listItem[static_cast<size_t>(top)])
    EffectManager::instance->SpawnProductMove(
        targetFood->idProduct, &targetFood->listItem[static_cast<size_t>(top)]->transform(),
        &transform(), timeDelay);
  targetFood->RemoveItemStorage();
  ++GameStats::unitsConsumed;
  // At or past the total: a total lowered mid-meal must not leave it eating on.
  if (eatCurrent >= totalEat) {
    ChangeStatus(StatusAnimal::full);
    Cry();
  }
}

void Animal::StartHarvestWait() {
  PlayAnim("Idle");
  if (imgTime) imgTime->SetFillAmount(0);
  if (objFood) objFood->SetActive(false);
  if (objTimer) objTimer->SetActive(true);
  statusAnimal = StatusAnimal::waitHarvest;
  // Copied so that a Speed upgrade during the wait cannot change the ring's scale.
  harvestLength_ = timeHarvest;
  StartCountDownTime(
      timeHarvest,
      [this] {
        // Fixes the batch size now; a Stack upgrade during the dropping counts from the next
        // cycle. The dropping itself begins with the next step.
        currentHarvest = totalHarvest;
        statusAnimal = StatusAnimal::spawnproduct;
        if (objTimer) objTimer->SetActive(false);
      },
      {},
      [this] {
        if (!imgTime || harvestLength_ <= 0) return;
        // Each tick glides the ring to the share elapsed, over the second until the next one. For
        // 20 seconds the first tick leaves 19 and aims at 0.05; the last update aims at 0.95, as
        // completion hides the timer instead.
        tween::To(imgTime->gameObject(), &imgTime->fillAmount,
                  (harvestLength_ - time) / harvestLength_, 1.0f);
      });
}

// One unit per step. A full pile leaves the status and the remaining count untouched, so nothing
// is lost and the next step tries again.
void Animal::Drop() {
  if (storageAnimal->capacity - storageAnimal->totalCurrent < 1) return;
  if (currentHarvest <= 0) return;
  --currentHarvest;
  storageAnimal->AddItemInStorage();
  ++GameStats::unitsProduced;
  ++unitsDropped;
  if (currentHarvest == 0) {
    ++GameStats::animalCycles;
    ++cyclesDone;
    ChangeStatus(StatusAnimal::hungry);
    Cry();
  }
}

void Animal::Cry() {
  if (!AudioManager::instance) return;
  if (idProduct == 6)
    AudioManager::instance->PlaySound(SoundId::CowCry);
  else if (idProduct == 5)
    AudioManager::instance->PlaySound(SoundId::ChickenCry);
}

void Animal::UpgradeStats(const std::any& payload) {
  if (const auto* message = std::any_cast<MessageUpgrade>(&payload)) ApplyUpgrade(*message);
}

void Animal::ApplyUpgrade(const MessageUpgrade& message) {
  // The topic reaches each enabled animal, so the name picks those the upgrade is for.
  if (message.targetName != nameUpgrade) return;
  const GameManager* gm = GameManager::instance;
  if (!gm) return;
  const int level = PlayerPrefSave::GetLevelUpgrade(nameUpgrade, message.type);
  const float value = gm->ValueUpgrade(nameUpgrade, level, message.type);
  // The catalogue answers 0 (and says so) for a missing entry or level; an
  // animal that ate nothing per cycle or waited no time would spin, so it
  // keeps what it had.
  if (message.type == TypeActionUpgrade::Stack) {
    // Checked before the cast, which drops the fraction: 4.7 gives 4 units.
    if (std::isfinite(value) && value >= 1) {
      totalEat = static_cast<int>(value);
      totalHarvest = static_cast<int>(value);
    }
    RefreshCount();
  } else if (std::isfinite(value) && value > 0) {
    timeHarvest = value;  // a countdown under way keeps its length
  }
  if (message.isStart) return;
  CameraOverview::ShowLevelUp(gameObject());
}

// Settings only: status, counters and the line ticket are left out.
void Animal::Reflect(Reflector& r) {
  GF_FIELD(r, idProduct);
  GF_FIELD(r, totalEat);
  GF_FIELD(r, totalHarvest);
  GF_FIELD(r, timeHarvest);
  GF_FIELD(r, agent);
  GF_FIELD(r, anim);
  GF_FIELD(r, posIdle);
  GF_FIELD(r, posEat);
  GF_FIELD(r, targetFood);
  GF_FIELD(r, storageAnimal);
  GF_FIELD(r, timeDelay);
  GF_FIELD(r, nameUpgrade);
  GF_FIELD(r, txtCount);
  GF_FIELD(r, imgIcon);
  GF_FIELD(r, imgTime);
  GF_FIELD(r, objFood);
  GF_FIELD(r, objTimer);
}

void Animal::Validate(std::vector<FieldProblem>& problems) const {
  if (nameUpgrade.empty())
    problems.push_back({"nameUpgrade", "an animal needs an upgrade target name"});
  // NaN compares false with everything and would pass a plain test against 0, hence isfinite.
  if (!std::isfinite(timeDelay) || timeDelay <= 0)
    problems.push_back({"timeDelay", "the step period must be a number above 0"});
  if (!std::isfinite(timeHarvest) || timeHarvest <= 0)
    problems.push_back({"timeHarvest", "the harvest wait must be a number above 0"});
  if (totalEat < 1) problems.push_back({"totalEat", "must be at least 1"});
  if (totalHarvest < 1) problems.push_back({"totalHarvest", "must be at least 1"});
}

GF_REGISTER_COMPONENT(Animal);

}  // namespace gf
