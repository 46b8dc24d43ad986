/*
 * Turns pointer presses and the interactable state into a tint on the target graphic. The pointer
 * methods only flip a flag; LateUpdate then asks TargetTint for the wanted colour and fades
 * towards it, so presses and state changes share one path.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace gf {

void Selectable::ReflectSelectable(Reflector& r) {
  GF_FIELD(r, interactable);
  GF_FIELD(r, targetGraphic);
  GF_FIELD(r, transition);
  GF_FIELD(r, normalColor);
  GF_FIELD(r, pressedColor);
  GF_FIELD(r, disabledColor);
  GF_FIELD(r, colorMultiplier);
  GF_FIELD(r, fadeDuration);
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && UiSystem::GroupsAllowInteraction(gameObject());
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  rect_ = GetComponent<RectTransform>();
}

void Selectable::OnEnable() {
  pressed_ = false;
  // Makes the next LateUpdate show the current state's tint at once instead of fading from a stale
  // one.
  tintStarted_ = false;
  UiSystem::NotifyChanged();
}

void Selectable::OnDisable() {
  pressed_ = false;
  if (UiSystem* ui = UiSystem::Current()) ui->ForgetHandler(this);
  UiSystem::NotifyChanged();
}

void Selectable::OnPointerDown(const UiPointerEvent&) {
  if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(const UiPointerEvent&) {
  // Not gated on IsInteractable, so a control disabled while held still lets go.
  pressed_ = false;
}

Color Selectable::TargetTint() const {
  // The groups' state from the last layout is enough for a tint, and saves
  // walking the hierarchy every frame (or laying out a frame nothing draws).
  const bool groups = !rect_ || rect_->groupsInteractableAsLastLaidOut();
  // Disabled wins over pressed, so a held control that stops being interactable shows the disabled
  // tint.
  if (!interactable || !groups) return disabledColor * colorMultiplier;
  if (pressed_) return pressedColor * colorMultiplier;
  return normalColor * colorMultiplier;
}

void Selectable::LateUpdate() {
  if (transition != Transition::ColorTint || !targetGraphic) return;
  const Color target = TargetTint();
  if (!tintStarted_) {
    tintStarted_ = true;
    tintFrom_ = tintTo_ = target;
    tintElapsed_ = fadeDuration;
    targetGraphic->SetStateTint(target);
    return;
  }
  if (target != tintTo_) {
    // Start from the tint now showing, so a change in mid-fade doesn't jump.
    tintFrom_ = targetGraphic->stateTint();
    tintTo_ = target;
    tintElapsed_ = 0;
  }
  if (tintElapsed_ >= fadeDuration) {
    targetGraphic->SetStateTint(tintTo_);
    return;
  }
  tintElapsed_ += Time::unscaledDeltaTime();
  // With fadeDuration 0.1 and 0.025 s elapsed, t is 0.25: a channel going from 1 to 0.784 shows
  // 0.946.
  const float t = fadeDuration > 0 ? Clamp01(tintElapsed_ / fadeDuration) : 1.0f;
  targetGraphic->SetStateTint(glm::mix(tintFrom_, tintTo_, t));
}

}  // namespace gf
