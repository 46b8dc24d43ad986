/*
 * Runs the truck's order cycle as a state machine: Off waits out the cooldown, StartOder drives
 * the model in, WaitOder accepts deliveries, and GetOut or PayOder clear the saved order and drive
 * back out to Off. Start resumes a saved order or, on the first run, schedules the first one.
 * Update polls the wall clock and the delivery ticks, while timer and tween callbacks make the
 * remaining moves through ChangeStatusCar. The lines in oderCars are written to the store as they
 * change, so a restart can pick them up.
 */
#include "game/progression/CarOder.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CurrencyManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/player/CarrierController.h"
#include "game/progression/PanelCarOder.h"
#include "game/shop/StallController.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraOverview.h"
#include "game/ui/EffectManager.h"
#include "game/ui/SoundId.h"
#include "game/ui/UIController.h"
#include "game/world/DataProduct.h"
#include "game/world/GameManager.h"
#include "game/world/GameStateManager.h"

namespace gf {
namespace {

// The stored lines ResetOder clears: as many as an order can have.
constexpr int kStoredLines = 4;

const DataProduct* Catalogue() {
  return GameManager::instance ? GameManager::instance->DataProduct : nullptr;
}

std::string Now() {
  return TextForms::FormatDateTime(Clock::Now());
}

// The stored creation time, also when an older save wrote it in the device
// culture's form; that form is rewritten in the store's own form, so every
// later reader (the panel too) finds it. Empty when absent or unreadable.
std::string ReadTimeStart() {
  // The key ends in the current state's name, which keeps the creation times of different maps
  // apart.
  const std::string key =
      std::string("TimeStartCarOder") + GameStateName(GameStateManager::CurrentState());
  const std::string text = PlayerPrefSave::Store().GetString(key, "");
  DateTime parsed;
  if (text.empty() || TextForms::ParseDateTime(text, parsed)) return text;
  if (Clock::CurrentCulture().ParseDateTime(text, parsed)) {
    const std::string fixed = TextForms::FormatDateTime(parsed);
    PlayerPrefSave::SetTimeStartCarOder(fixed);
    return fixed;
  }
  return {};
}

}  // namespace

void CarOder::Awake() {
  instance = this;
  if (!collider) collider = GetComponent<Collider>();
}

void CarOder::OnDestroy() {
  // Clears the pointer only if it is still this truck's, so destroying an old truck does not
  // unhook one that has since taken its place.
  if (instance == this) instance = nullptr;
}

void CarOder::Start() {
  EnableArea(false);
  if (objUI) objUI->SetActive(false);
  unlocked_ = PlayerPrefSave::UnlockCarOder() == 1;
  if (unlocked_) {
    Resume();
    return;
  }
  // Until the first order the truck waits off the map.
  if (modelCar) modelCar->SetActive(false);
  // Update returns early until unlocked_ is set, so the cooldown cannot start a truck ahead of
  // this timer. The stored flag is written only when the timer fires, so quitting within the 2 s
  // repeats the wait at the next start.
  startDelay_ = timing::After(&gameObject(), 2.0, [this] {
    PlayerPrefSave::SetUnlockCarOder(1);
    unlocked_ = true;
    ChangeStatusCar(StatusCarOder::StartOder, true);
  });
}

void CarOder::Resume() {
  const int total = PlayerPrefSave::TotalOderCar();
  if (total <= 0) {
    ChangeStatusCar(StatusCarOder::Off);
    return;
  }
  // Must come before the checks below, since the elapsed time of the order is measured from it.
  timeStart_ = ReadTimeStart();
  const int elapsed = CurrencyManager::Offline(timeStart_);
  // The line count is tested before LoadOder runs, so no more than kStoredLines lines are read. A
  // creation time slightly in the future is tolerated, as after a small clock change: with
  // timeWait 480, an elapsed time of -100 passes and -600 drops the order.
  if (timeStart_.empty() || total > kStoredLines || elapsed < -timeWait || !LoadOder(total)) {
    Log::Warning("truck: the saved order of " +
                 std::string(GameStateName(GameStateManager::CurrentState())) +
                 " is damaged; dropping it");
    ResetOder();
    ChangeStatusCar(StatusCarOder::Off);
    return;
  }
  // The order ran out while the game was shut. The truck does not drive at all; entering Off
  // stamps TimeCarOff, so a full cooldown starts now.
  if (elapsed >= timeWait) {
    ChangeStatusCar(StatusCarOder::Off);
    ResetOder();
    return;
  }
  SetupBoard();
  RefreshCounts();
  // Without isNewOder the loaded lines and the old creation time stay, so the truck drives in
  // again but the order's time is not extended.
  ChangeStatusCar(StatusCarOder::StartOder, false);
}

bool CarOder::LoadOder(int total) {
  const DataProduct* catalogue = Catalogue();
  oderCars.clear();
  for (int i = 0; i < total; ++i) {
    ItemOderCar line{PlayerPrefSave::GetIDProductOderCar(i),
                     PlayerPrefSave::GetTotalCurrentOderCar(i),
                     PlayerPrefSave::GetTotalNeedOderCarOderCar(i)};
    // Without a catalogue there is nothing to check the id against, so it is accepted.
    const bool known = !catalogue || catalogue->Find(line.idProduct);
    if (!known || line.totalNeed < 1 || line.totalNeed > kMaxNeed || line.totalCurrent < 0 ||
        line.totalCurrent > line.totalNeed) {
      // Drops the lines already read as well, so a damaged order never stays half loaded.
      oderCars.clear();
      return false;
    }
    oderCars.push_back(line);
  }
  return true;
}

bool CarOder::NewOder() {
  oderCars.clear();
  std::vector<StallController*> candidates;
  if (GameManager::instance) candidates = GameManager::instance->ListStallUnlocked;
  // The count is drawn first, whatever the stalls, so a seed gives one run.
  const int drawn = Random::Range(minTotalProduct, maxTotalProduct);
  // The upper bound of the draw is excluded, so the defaults 2 and 5 give 2 to 4 lines. Each line
  // uses up one stall: a draw of 4 with a single unlocked stall gives 1 line, fewer than the
  // minimum.
  const int total = std::min(drawn, static_cast<int>(candidates.size()));
  // Returns before anything is stored, so a failed draw leaves no trace in the save.
  if (total <= 0) return false;
  PlayerPrefSave::SetTotalOderCar(total);
  timeStart_ = Now();
  PlayerPrefSave::SetTimeStartCarOder(timeStart_);
  for (int i = 0; i < total; ++i) {
    const int pick = Random::Range(0, static_cast<int>(candidates.size()));
    StallController* stall = candidates[static_cast<size_t>(pick)];
    // Asks for half of what the stall holds, rounded down but at least 1: capacity 9 gives 4,
    // capacity 1 gives 1. A need of 0 would be rejected as damage by LoadOder.
    ItemOderCar line{stall->idProduct, 0, std::max(1, stall->Capacity() / 2)};
    // Removes the drawn stall so that it cannot be picked twice for the same order.
    candidates.erase(candidates.begin() + pick);
    oderCars.push_back(line);
    PlayerPrefSave::SetOder(i, line.idProduct, line.totalCurrent, line.totalNeed);
  }
  SetupBoard();
  RefreshCounts();
  return true;
}

void CarOder::ResetOder() {
  for (int i = 0; i < kStoredLines; ++i) PlayerPrefSave::ResetDataOder(i);
  PlayerPrefSave::SetTotalOderCar(0);
}

void CarOder::SetupBoard() {
  const DataProduct* catalogue = Catalogue();
  // Walks the slots rather than the lines so that spare ones are hidden: an order of 2 lines on a
  // board of 4 turns slots 2 and 3 off.
  for (size_t j = 0; j < ItemUIMaterial.size(); ++j) {
    SceneObject* slot = ItemUIMaterial[j];
    if (!slot) continue;
    const bool used = j < oderCars.size();
    slot->SetActive(used);
    if (!used || slot->transform().childCount() < 1) continue;
    Image* icon = slot->transform().GetChild(0)->gameObject().GetComponent<Image>();
    const ItemProduct* product = catalogue ? catalogue->Find(oderCars[j].idProduct) : nullptr;
    if (icon && product) icon->sprite = product->icon;
  }
}

void CarOder::RefreshCounts() {
  for (size_t i = 0; i < oderCars.size() && i < ItemUIMaterial.size(); ++i) {
    SceneObject* slot = ItemUIMaterial[i];
    if (!slot || slot->transform().childCount() < 2) continue;
    if (Text* text = slot->transform().GetChild(1)->gameObject().GetComponent<Text>())
      text->SetText(std::to_string(oderCars[i].totalCurrent) + "/" +
                    std::to_string(oderCars[i].totalNeed));
  }
  // Posted even if the board has fewer slots than the order has lines, so listeners still get the
  // complete list.
  Observer::PostEvent(this, EventID::UpdateUICarOder,
                      static_cast<const std::vector<ItemOderCar>*>(&oderCars));
}

void CarOder::ChangeStatusCar(StatusCarOder status, bool isNewOder) {
  currentStatus = status;
  // Any state change calls off a pending departure, so a DriveOut scheduled by an earlier state
  // cannot run into the new one.
  leaveDelay_.Cancel();
  switch (status) {
    case StatusCarOder::Off:
      isComplete = false;
      ShowButton(false);
      if (objUI) objUI->SetActive(false);
      EnableArea(false);
      if (modelCar) {
        // Stops a drive still in progress, which would otherwise keep moving the model away from
        // the position set below.
        tween::KillTweensOf(modelCar->transform());
        modelCar->SetActive(false);
        if (posOut) modelCar->transform().SetPosition(posOut->position());
      }
      SetYaw(rotateOut);
      // A total of 0 is what Resume reads as no open order.
      PlayerPrefSave::SetTotalOderCar(0);
      TimeCarOff = Now();
      break;
    case StatusCarOder::StartOder: {
      isComplete = false;
      if (objUI) objUI->SetActive(false);
      if (isNewOder) {
        if (!NewOder()) {
          // Nothing sold yet to order: try again after the pause.
          Log::Info("truck: no unlocked stall to order from; trying again later");
          // Off stamps TimeCarOff again, so the next attempt comes after another full cooldown
          // rather than on the next frame.
          ChangeStatusCar(StatusCarOder::Off);
          return;
        }
        if (CameraOverview::instance) CameraOverview::instance->ViewTarget(&transform());
      }
      if (!modelCar) {
        // With no model there is no drive to wait for, so the order opens at once.
        ChangeStatusCar(StatusCarOder::WaitOder);
        return;
      }
      tween::KillTweensOf(modelCar->transform());
      if (posOut) modelCar->transform().SetPosition(posOut->position());
      SetYaw(rotateArrive);
      modelCar->SetActive(true);
      Trigger("move");
      if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::TruckStart);
      // Without a waiting point the tween runs on the spot, and its completion still opens the
      // order after 4 s.
      const Vec3 target = posWait ? posWait->position() : modelCar->transform().position();
      // WaitOder is entered only from the completion, so nothing can be delivered while the truck
      // is moving.
      tween::Move(modelCar->transform(), target, 4.0f).SetEase(Ease::Linear).OnComplete([this] {
        SetYaw(rotateOut);
        if (objUI) objUI->SetActive(true);
        Trigger("idle");
        ChangeStatusCar(StatusCarOder::WaitOder);
        if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::TruckArrive);
      });
      break;
    }
    case StatusCarOder::WaitOder:
      ShowButton(true);
      EnableArea(true);
      break;
    case StatusCarOder::GetOut:
    case StatusCarOder::PayOder:
      // PayOder leaves isComplete as it is until Off clears it.
      if (status == StatusCarOder::GetOut) isComplete = false;
      ShowButton(false);
      if (objUI) objUI->SetActive(false);
      EnableArea(false);
      Trigger("move");
      SetYaw(rotateOut);
      if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::TruckStart);
      // The saved order is cleared before the drive, so quitting while the truck leaves does not
      // bring the same order back.
      ResetOder();
      leaveDelay_ = timing::After(&gameObject(), 0.5, [this] { DriveOut(); });
      break;
  }
}

void CarOder::DriveOut() {
  // Without a model or an exit point there is nothing to animate, so the cycle goes straight on to
  // Off.
  if (!modelCar || !posOut) {
    ChangeStatusCar(StatusCarOder::Off);
    return;
  }
  tween::Move(modelCar->transform(), posOut->position(), 2.0f)
      .SetEase(Ease::Linear)
      .OnComplete([this] {
        // Triggered first, while the model is still active, because Off hides it.
        Trigger("idle");
        ChangeStatusCar(StatusCarOder::Off);
      });
}

int CarOder::ElapsedOder() const {
  return CurrencyManager::Offline(timeStart_);
}

void CarOder::Update() {
  if (!unlocked_) return;
  if (currentStatus == StatusCarOder::WaitOder) {
    const int elapsed = ElapsedOder();
    if (elapsed < timeWait) {
      if (carrier && Time::time() - timeTemp > timeDelay) {
        timeTemp = Time::time();
        DeliveryTick();
      }
    } else if (!isComplete) {
      ChangeStatusCar(StatusCarOder::GetOut);
    }
  } else if (currentStatus == StatusCarOder::Off) {
    // Strictly greater, so with a cooldown of 300 the truck starts once 301 whole seconds have
    // passed.
    if (CurrencyManager::Offline(TimeCarOff) > timeCooldown)
      ChangeStatusCar(StatusCarOder::StartOder, true);
  }
}

void CarOder::DeliveryTick() {
  // Stays true only if no line was short when this pass reached it. The pass that delivers the
  // last unit therefore still ends with false, and completion is noticed on the next tick, with
  // the player still at the truck.
  bool allFull = true;
  for (size_t i = 0; i < oderCars.size(); ++i) {
    ItemOderCar& line = oderCars[i];
    if (line.totalCurrent >= line.totalNeed) continue;
    allFull = false;
    const int index = static_cast<int>(i);
    // Asks once per unfinished line and tick. The callback holds the line's index and looks the
    // line up when it runs, so it keeps no reference into oderCars.
    carrier->RemoveProductById(
        line.idProduct,
        [this, index] {
          ItemOderCar& l = oderCars[static_cast<size_t>(index)];
          ++l.totalCurrent;
          if (EffectManager::instance && carrier && modelCar)
            EffectManager::instance->SpawnProductMove(l.idProduct, &carrier->transform(),
                                                      &modelCar->transform(), 0.3f);
          RefreshCounts();
          PlayerPrefSave::SetOder(index, l.idProduct, l.totalCurrent, l.totalNeed);
        },
        {}, index);
  }
  if (allFull && !isComplete) {
    // Set before the panel is told, so later ticks do not announce the same order again.
    isComplete = true;
    PanelCarOder* panel = nullptr;
    if (GameManager::instance && GameManager::instance->uIController)
      panel = GameManager::instance->uIController->panelCarOder;
    if (panel) panel->CompleteOder();
  }
}

void CarOder::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("MainPlayer"))
    carrier = other.gameObject().GetComponent<CarrierController>();
}

void CarOder::OnTriggerExit(Collider& other) {
  if (other.CompareTag("MainPlayer")) carrier = nullptr;
}

void CarOder::EnableArea(bool enable) {
  if (collider) collider->SetEnabled(enable);
  // A disabled area ends its overlaps without an exit call.
  if (!enable) carrier = nullptr;
}

void CarOder::ShowButton(bool show) {
  if (GameManager::instance && GameManager::instance->uIController &&
      GameManager::instance->uIController->btnCarOder)
    GameManager::instance->uIController->btnCarOder->SetActive(show);
}

void CarOder::SetYaw(float degrees) {
  if (modelCar) modelCar->transform().SetEulerAngles({0, degrees, 0});
}

void CarOder::Trigger(const char* name) {
  if (!modelCar) return;
  if (Animator* anim = modelCar->GetComponent<Animator>()) anim->SetTrigger(name);
}

void CarOder::Reflect(Reflector& r) {
  GF_FIELD(r, modelCar);
  GF_FIELD(r, rotateArrive);
  GF_FIELD(r, rotateOut);
  GF_FIELD(r, posWait);
  GF_FIELD(r, posOut);
  GF_FIELD(r, objUI);
  GF_FIELD(r, ItemUIMaterial);
  GF_FIELD(r, timeDelay);
  GF_FIELD(r, minTotalProduct);
  GF_FIELD(r, maxTotalProduct);
}

void CarOder::Validate(std::vector<FieldProblem>& problems) const {
  if (!std::isfinite(timeDelay) || timeDelay < 0)
    problems.push_back({"timeDelay", "must be a number of at least 0"});
  // The maximum is excluded, so 5 means at most 4 lines, as many as ResetOder clears. Equal bounds
  // would leave nothing to draw from.
  if (minTotalProduct < 1 || maxTotalProduct <= minTotalProduct ||
      maxTotalProduct - 1 > kStoredLines)
    problems.push_back({"maxTotalProduct", "an order has 1 to 4 lines: need 1 <= min < max <= 5"});
  if (!std::isfinite(rotateArrive) || !std::isfinite(rotateOut))
    problems.push_back({"rotateOut", "yaw angles must be numbers"});
}

GF_REGISTER_COMPONENT(CarOder);

}  // namespace gf
