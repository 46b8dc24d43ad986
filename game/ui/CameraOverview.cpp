/*
 * Moves a follow point from the player to a target while the overview rig is active. Both
 * ViewTarget forms set isViewing, start Glide and let its arrival callback start ReleaseAfter,
 * which clears the flag and turns the rig off. ShowTarget uses the same glide without the flag or
 * a timer, so the rig stays on until something switches it off.
 */
#include "game/ui/CameraOverview.h"

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "game/core/DebugLog.h"
#include "game/ui/AudioManager.h"
#include "game/ui/EffectManager.h"
#include "game/ui/FxId.h"
#include "game/ui/SoundId.h"
#include "game/world/GameManager.h"

namespace gf {

void CameraOverview::Awake() {
  instance = this;
  if (virtualCamera) virtualCamera->SetActive(false);
}

void CameraOverview::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CameraOverview::Glide(const Transform* target, std::function<void()> arrived) {
  if (virtualCamera) virtualCamera->SetActive(true);
  if (!posCameraFollow || !target) {
    // With nothing to glide, arrival is reported at once; otherwise ViewTarget would never release
    // isViewing.
    if (arrived) arrived();
    return;
  }
  // Starts the glide from the player's position instead of where the last showing ended.
  if (GameManager::instance && GameManager::instance->player)
    posCameraFollow->SetPosition(GameManager::instance->player->transform().position());
  auto glide = tween::Move(*posCameraFollow, target->position(), 1.0f).SetEase(Ease::Linear);
  if (arrived) glide.OnComplete(std::move(arrived));
}

void CameraOverview::ReleaseAfter(double seconds) {
  disposable = timing::After(&gameObject(), seconds, [this] {
    isViewing = false;
    if (virtualCamera) virtualCamera->SetActive(false);
  });
}

void CameraOverview::ViewTarget(const Transform* target) {
  if (isViewing) return;
  // Set before Glide, which may call the callback before it returns.
  isViewing = true;
  Glide(target, [this] { ReleaseAfter(2.0); });
}

void CameraOverview::ViewTarget(const Transform* target, std::function<void()> show) {
  DebugLog::Log("show view");
  if (isViewing) return;
  isViewing = true;
  Glide(target, [this, show = std::move(show)] {
    if (show) show();
    ReleaseAfter(1.0);
    if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::CameraFocus);
  });
}

void CameraOverview::ShowTarget(const Transform* target) {
  DebugLog::Log("show complete");
  Glide(target, {});
}

void CameraOverview::HideTarget() {
  if (virtualCamera) virtualCamera->SetActive(false);
}

// The sparkle starts on arrival at 1 s and lasts until 4 s, while the rig is released at 2 s. The
// null parent places the effect under the effect manager.
void CameraOverview::ShowLevelUp(SceneObject& upgraded) {
  if (!instance) return;
  SceneObject* target = &upgraded;
  instance->ViewTarget(&upgraded.transform(), [target] {
    if (EffectManager::instance)
      EffectManager::instance->SpawnFx(FxId::LevelUpSparkle, &target->transform(), 3.0f, nullptr);
  });
}

void CameraOverview::Reflect(Reflector& r) {
  GF_FIELD(r, virtualCamera);
  GF_FIELD(r, posCameraFollow);
}

GF_REGISTER_COMPONENT(CameraOverview);

}  // namespace gf
