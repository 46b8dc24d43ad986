/*
 * Lets the player leave for the other map by standing at the car. Entering the trigger starts a
 * fill, leaving cancels it, and a full fill calls Depart, which hides the player, takes control
 * away and drives the car to the target. Arrive then asks GameStateManager for the other map. Once
 * departed_ is set, the trigger is ignored for good.
 */
#include "game/world/CarChangeMap.h"

#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/core/PlayerPrefSave.h"
#include "game/ui/UIController.h"
#include "game/world/GameManager.h"
#include "game/world/GameStateManager.h"

namespace gf {

void CarChangeMap::Start() {
  GameManager* gm = GameManager::instance;
  // UIController's Start applies the same test to this button, so the result is the same whichever
  // Start runs first.
  if (gm && gm->uIController && gm->uIController->btnChangeMap)
    gm->uIController->btnChangeMap->SetActive(PlayerPrefSave::TotalMap() > 0);
  SetFill(0);
}

void CarChangeMap::SetFill(float amount) {
  if (imgFill) imgFill->SetFillAmount(amount);
}

void CarChangeMap::OnTriggerEnter(Collider& other) {
  if (departed_ || !other.CompareTag("MainPlayer")) return;
  // Ends an earlier fill first, so two tweens never write the image together and a stale one
  // cannot call Depart. Progress is not kept: each entry starts from 0.
  fill_.Kill();
  SetFill(0);
  // The fill runs on this object, so it goes with the car if the car goes.
  fill_ = tween::Value(&gameObject(), 0.0f, 1.0f, kFillSeconds, [this](float v) { SetFill(v); })
              .SetEase(Ease::Linear)
              .OnComplete([this] { Depart(); });
}

void CarChangeMap::OnTriggerExit(Collider& other) {
  if (departed_ || !other.CompareTag("MainPlayer")) return;
  fill_.Kill();  // not completed: the car stays
  SetFill(0);
}

void CarChangeMap::Depart() {
  // Set before anything else, so trigger events caused by the steps below can neither restart nor
  // cancel the fill.
  departed_ = true;
  if (Car) {
    const auto& parts = Car->children();
    // The part is picked by position, the third child, so reordering the car's children changes
    // what disappears. With fewer than three, nothing is hidden.
    if (parts.size() >= 3) parts[2]->gameObject().SetActive(false);
  }
  if (GameManager* gm = GameManager::instance) {
    // Zero scale makes the player vanish while its object stays active.
    if (gm->player) gm->player->transform().SetLocalScale(Vec3(0));
    gm->OffControl = true;
  }
  if (Car && target) {
    tween::Move(*Car, target->position(), kDriveSeconds)
        .SetEase(Ease::Linear)
        .SetDelay(kDepartDelay)
        .OnComplete([this] { Arrive(); });
  } else {
    // Nothing to drive; the map still changes after the same time.
    tween::Value(&gameObject(), 0.0f, 1.0f, kDepartDelay + kDriveSeconds, [](float) {})
        .SetEase(Ease::Linear)
        .OnComplete([this] { Arrive(); });
  }
}

void CarChangeMap::Arrive() {
  // On success the state change reaches UIController's subscription, which loads the scene:
  // leaving Map1 loads Map2, leaving Map2 loads Map1. On failure the car stays departed and only
  // the log line follows.
  if (!GameStateManager::OtherMap())
    Log::Warning("CarChangeMap: the car arrived in state " +
                 std::string(GameStateName(GameStateManager::CurrentState())) +
                 ", which has no other map");
}

void CarChangeMap::Reflect(Reflector& r) {
  GF_FIELD(r, target);
  GF_FIELD(r, Car);
  GF_FIELD(r, imgFill);
}

GF_REGISTER_COMPONENT(CarChangeMap);

}  // namespace gf
