/*
 * Plays one card of the matching game: its flips, its selection and its end. A click marks the
 * card selected, tells CardManager and turns it face up; a second click takes the choice back.
 * Three flags steer this: isAction blocks clicks during a flip, isSelected tells the two clicks
 * apart, and isComplete shuts a matched card off for good. CloseCard is shared by the opening
 * preview, a deselect and a forced close.
 */
#include "game/rewards/ItemMatching.h"

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTween.h"
#include "game/rewards/CardManager.h"
#include "game/ui/SpinObject.h"

namespace gf {

namespace {
const Color kBlush{250 / 255.f, 214 / 255.f, 214 / 255.f, 1.f};
const Color kWhite{1, 1, 1, 1};

void SetYaw(SceneObject* side, float degrees) {
  if (side) side->transform().SetLocalEulerAngles({0, degrees, 0});
}
}  // namespace

void ItemMatching::Start() {
  // The deal is shown face up for a moment; a click then would open a card
  // the preview is about to turn back, so it counts as a flip.
  isAction = true;
  TimerScheduler::Current()->After(&gameObject(), kPreviewSeconds, [this] { CloseCard(false); });
}

// The sprite name is also what picture() returns, so changing the sprite later changes the card's
// identity, not just its look.
void ItemMatching::InitCard(const std::string& picture) {
  if (imgIcon) imgIcon->sprite = picture;
}

const std::string& ItemMatching::picture() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  return imgIcon ? imgIcon->sprite : none;
}

void ItemMatching::OnPointerClick(const UiPointerEvent&) {
  OnClick();
}

void ItemMatching::OnClick() {
  if (isComplete || isAction) return;
  if (isSelected) {
    CardDeselect();
    return;
  }
  isSelected = true;
  if (CardManager::instance) CardManager::instance->SelectCard(*this);
  OpenCard();
}

void ItemMatching::CardDeselect() {
  isSelected = false;
  if (CardManager::instance) CardManager::instance->RemoveCard(*this);
  CloseCard(false);
}

// A side at 90 degrees is edge-on and cannot be seen; at 0 it faces the player.
void ItemMatching::SetAngles(float back, float face) {
  SetYaw(objLock, back);
  SetYaw(objUnlock, face);
}

void ItemMatching::OpenCard() {
  isAction = true;
  // Starts from a fixed pose, back flat and face edge-on. The back then turns away before the face
  // turns in, so the two are never seen together and the flip takes two half-flip times.
  SetAngles(0, 90);
  flip_ = tween::Sequence(&gameObject());
  if (objLock)
    flip_.Append(tween::LocalRotate(objLock->transform(), Vec3(0, 90, 0), kHalfFlipSeconds));
  if (objUnlock)
    flip_.Append(tween::LocalRotate(objUnlock->transform(), Vec3(0, 0, 0), kHalfFlipSeconds));
  flip_.OnComplete([this] { isAction = false; });
}

void ItemMatching::CloseCard(bool deselectAtEnd) {
  if (isComplete) return;
  isAction = true;
  SetAngles(90, 0);
  flip_ = tween::Sequence(&gameObject());
  if (objUnlock)
    flip_.Append(tween::LocalRotate(objUnlock->transform(), Vec3(0, 90, 0), kHalfFlipSeconds));
  if (objLock)
    flip_.Append(tween::LocalRotate(objLock->transform(), Vec3(0, 0, 0), kHalfFlipSeconds));
  // With deselectAtEnd the card stays selected until it lies face down. CardDeselect passes false
  // because it has already cleared the flag.
  flip_.OnComplete([this, deselectAtEnd] {
    isAction = false;
    if (deselectAtEnd) isSelected = false;
  });
}

void ItemMatching::ForcedClose() {
  if (isComplete) return;
  // The running flip must stop first, or it would go on turning the same two sides while the close
  // runs.
  flip_.Kill(false);
  CloseCard(true);
}

void ItemMatching::CardSame() {
  // Set before the animation, so clicks and later close calls leave the vanishing card alone.
  isComplete = true;
  if (objLock) objLock->SetActive(false);
  if (!objUnlock) return;
  if (SpinObject* spin = objUnlock->GetComponent<SpinObject>()) spin->SetEnabled(true);
  SceneObject* face = objUnlock;
  tween::Scale(face->transform(), 0.f, kVanishSeconds).OnComplete([face] {
    face->SetActive(false);
  });
}

// Only tints the picture and back again; turning the card over is left to a close call.
void ItemMatching::CardDifferent() {
  if (!imgIcon) return;
  Image* icon = imgIcon;
  tween::Color(*icon, kBlush, kBlushSeconds).OnComplete([icon] {
    tween::Color(*icon, kWhite, kBlushSeconds);
  });
}

void ItemMatching::Reflect(Reflector& r) {
  GF_FIELD(r, objLock);
  GF_FIELD(r, objUnlock);
  GF_FIELD(r, imgIcon);
}

// The methods above quietly skip a missing part, so an incomplete card shows up here rather than
// as an error in play.
void ItemMatching::Validate(std::vector<FieldProblem>& problems) const {
  if (!objLock) problems.push_back({"objLock", "a card needs its back"});
  if (!objUnlock) problems.push_back({"objUnlock", "a card needs its face"});
  if (!imgIcon) problems.push_back({"imgIcon", "a card needs the image of its face picture"});
}

GF_REGISTER_COMPONENT(ItemMatching);

}  // namespace gf
