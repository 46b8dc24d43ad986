#include "game/ui/FirstRunHint.h"

#include <cmath>

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/player/CarrierController.h"
#include "game/production/FieldController.h"
#include "game/production/StorageField.h"
#include "game/shop/CashierController.h"
#include "game/shop/StallController.h"
#include "game/world/GameManager.h"

namespace gf {

void FirstRunHint::Start() {
  if (PlayerPrefSave::Store().HasKey(kDoneKey)) Finish();
}

void FirstRunHint::Finish() {
  PlayerPrefSave::Store().SetInt(kDoneKey, 1);
  if (arrow) arrow->SetActive(false);
  SetEnabled(false);
}

void FirstRunHint::Update() {
  // The first sale: the whole loop has been seen once.
  if (GameStats::customersPaid > 0) {
    Finish();
    return;
  }
  const GameManager* gm = GameManager::instance;
  const CarrierController* carrier =
      gm && gm->player ? gm->player->GetComponent<CarrierController>() : nullptr;
  const SceneObject* target = nullptr;
  if (cashier && cashier->TotalMoney > 0) {
    target = &cashier->gameObject();
  } else if (carrier && stall && carrier->CheckHasProductById(stall->idProduct)) {
    target = &stall->gameObject();
  } else if (field && field->storage && field->storage->totalCurrent > 0) {
    target = &field->storage->gameObject();
  } else if (field) {
    target = &field->gameObject();
  }
  if (!arrow) return;
  arrow->SetActive(target != nullptr);
  if (!target) return;
  const float bob = 0.3f * std::sin(static_cast<float>(Time::time()) * 4.0f);
  arrow->transform().SetPosition(target->transform().position() + Vec3(0, 3.2f + bob, 0));
}

void FirstRunHint::Reflect(Reflector& r) {
  GF_FIELD(r, arrow);
  GF_FIELD(r, field);
  GF_FIELD(r, stall);
  GF_FIELD(r, cashier);
}

GF_REGISTER_COMPONENT(FirstRunHint);

}  // namespace gf
