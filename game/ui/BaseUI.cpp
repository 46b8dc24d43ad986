/*
 * Switches a popup between shown and hidden, and keeps open_, a list shared by all popups in the
 * order they were shown. ShowPopup and HidePopup update input blocking, the fade, the sound and
 * the list, then fire their event last, so handlers see the new state. TopPopup reads the end of
 * the list, and Close acts on one popup through its button if it has one.
 */
#include "game/ui/BaseUI.h"

#include <algorithm>

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/AudioManager.h"
#include "game/ui/SoundId.h"
#include "game/world/GameManager.h"

namespace gf {

void BaseUI::Awake() {
  canvasGroup = GetComponent<CanvasGroup>();
  if (!isShow)
    HidePopup();
  else
    shown_ = true;
  // A popup that starts shown is only listed here; it does not go through ShowPopup, so eventShow
  // does not fire.
  if (shown_) open_.push_back(this);
}

void BaseUI::OnDestroy() {
  // open_ is static and holds plain pointers, so a destroyed popup must take itself out.
  open_.erase(std::remove(open_.begin(), open_.end(), this), open_.end());
}

void BaseUI::ShowPopup() {
  if (GameManager::instance) GameManager::instance->OffControl = true;
  if (canvasGroup) {
    canvasGroup->blocksRaycasts = true;
    canvasGroup->interactable = true;
    tween::To(canvasGroup->gameObject(), &canvasGroup->alpha, 1.0f, 0.5f);
  }
  if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::PopupShow);
  shown_ = true;
  // Removing before adding prevents duplicates and moves a popup shown again to the top: with A, B
  // open, showing A gives B, A.
  open_.erase(std::remove(open_.begin(), open_.end(), this), open_.end());
  open_.push_back(this);
  eventShow.Invoke();
}

void BaseUI::HidePopup() {
  if (GameManager::instance) GameManager::instance->OffControl = false;
  if (canvasGroup) {
    // Input is cut at once, while the fade still runs for 0.5 s.
    canvasGroup->blocksRaycasts = false;
    canvasGroup->interactable = false;
    tween::To(canvasGroup->gameObject(), &canvasGroup->alpha, 0.0f, 0.5f);
  }
  if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::PopupHide);
  shown_ = false;
  open_.erase(std::remove(open_.begin(), open_.end(), this), open_.end());
  eventHide.Invoke();
}

void BaseUI::Close() {
  if (!closeButton) {
    HidePopup();
    return;
  }
  if (closeButton->gameObject().activeInHierarchy() && closeButton->IsInteractable())
    closeButton->Click();
}

BaseUI* BaseUI::TopPopup() {
  return open_.empty() ? nullptr : open_.back();
}

void BaseUI::Reflect(Reflector& r) {
  GF_FIELD(r, isShow);
  GF_FIELD(r, eventShow);
  GF_FIELD(r, eventHide);
  GF_FIELD(r, closeButton);
}

GF_REGISTER_COMPONENT(BaseUI);
GF_REGISTER_METHODS(BaseUI, {
  r.Method("ShowPopup", &BaseUI::ShowPopup);
  r.Method("HidePopup", &BaseUI::HidePopup);
});

}  // namespace gf
