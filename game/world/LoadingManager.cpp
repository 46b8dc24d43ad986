#include "game/world/LoadingManager.h"

#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/world/GameStateManager.h"

namespace gf {

void LoadingManager::Awake() {
  Time::SetTargetFrameRate(60);
}

void LoadingManager::OnEnable() {
  GameStateManager::Subscribe(
      this, [this](GameState current, GameState, const std::any&) { OnStateChanged(current); });
}

void LoadingManager::OnDisable() {
  GameStateManager::Unsubscribe(this);
}

void LoadingManager::OnStateChanged(GameState current) {
  switch (current) {
    case GameState::MiniGame:
      SceneController::Load(SceneIndex::kMiniGame);
      break;
    case GameState::Map1:
      SceneController::Load(SceneIndex::kMap1);
      break;
    default:
      break;
  }
}

void LoadingManager::Start() {
  GameStateManager::LoadMain();

  if (icon && iconMoveTarget) {
    // The bar is placed by its anchors at the first layout, after this: a
    // world position read now would be stale. Where the end point shares the
    // icon's parent, the move is made in that parent's frame, which the bar
    // carries along wherever the layout puts it.
    Transform& moved = icon->transform();
    Transform* parent = moved.parent();
    if (parent && iconMoveTarget->parent() == parent)
      tween::LocalMove(moved, iconMoveTarget->localPosition(), kLoadSeconds).SetEase(Ease::Linear);
    else
      tween::Move(moved, iconMoveTarget->position(), kLoadSeconds).SetEase(Ease::Linear);
  }

  if (imgFill) {
    Image* fill = imgFill;
    Text* progress = txtProgress;
    tween::To(fill->gameObject(), &fill->fillAmount, 1.0f, kLoadSeconds)
        .SetEase(Ease::Linear)
        .OnUpdate([fill, progress] {
          if (progress)
            progress->SetText(
                std::to_string(static_cast<int>(RoundHalfEven(fill->fillAmount * 100.0))) + "%");
        })
        .OnComplete([] { GameStateManager::Map1(); });
  } else {
    // Without a bar there is nothing to watch; keep the same timing.
    tween::Value(&gameObject(), 0.f, 1.f, kLoadSeconds, [](float) {})
        .SetEase(Ease::Linear)
        .OnComplete([] { GameStateManager::Map1(); });
  }

  if (Logo)
    tween::Scale(*Logo, Vec3(1.3f), 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void LoadingManager::Reflect(Reflector& r) {
  GF_FIELD(r, imgFill);
  GF_FIELD(r, icon);
  GF_FIELD(r, txtProgress);
  GF_FIELD(r, iconMoveTarget);
  GF_FIELD(r, Logo);
}

GF_REGISTER_COMPONENT(LoadingManager);

}  // namespace gf
