/*
 * Turns edits of offsets and size into the stored layout fields, and answers questions about the
 * last resolved rectangle. Setters such as SetOffsetMin change anchors, anchoredPosition or
 * sizeDelta, but do not recompute rect_ or the matrices. Corner and point queries go through
 * Fresh, which first asks the UI system for any pending layout, then map points with
 * canvasMatrix_. An element registers with the current UiSystem when enabled and keeps that
 * pointer until disabled.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace gf {

const RectTransform::Parts& RectTransform::parts() {
  const auto& components = gameObject().components();
  // partsFor_ starts at the largest size_t, so the first call scans. Afterwards the count alone
  // decides, which relies on objects never losing components: a swap that kept the count would
  // leave old pointers here.
  if (partsFor_ == components.size()) return parts_;
  partsFor_ = components.size();
  parts_ = {};
  for (const auto& owned : components) {
    Component* c = owned.get();
    // The first of each kind counts, as GetComponent would find it.
    if (!parts_.canvas) parts_.canvas = dynamic_cast<Canvas*>(c);
    if (!parts_.group) parts_.group = dynamic_cast<CanvasGroup*>(c);
    if (!parts_.image) parts_.image = dynamic_cast<Image*>(c);
    if (!parts_.text) parts_.text = dynamic_cast<Text*>(c);
    if (!parts_.layoutGroup) parts_.layoutGroup = dynamic_cast<LayoutGroup*>(c);
    if (!parts_.layoutElement) parts_.layoutElement = dynamic_cast<LayoutElement*>(c);
    if (!parts_.fitter) parts_.fitter = dynamic_cast<ContentSizeFitter*>(c);
    if (!parts_.mask) parts_.mask = dynamic_cast<Mask*>(c);
    if (!parts_.rectMask) parts_.rectMask = dynamic_cast<RectMask2D*>(c);
    if (!parts_.slider) parts_.slider = dynamic_cast<Slider*>(c);
    if (!parts_.scrollRect) parts_.scrollRect = dynamic_cast<ScrollRect*>(c);
  }
  return parts_;
}

Vec2 RectTransform::naturalSize() {
  if (!naturalTaken_) {
    naturalTaken_ = true;
    // The first call fixes the answer: an element already laid out gives the size it has at that
    // moment, and later changes are not seen.
    if (laidOut_) {
      naturalSize_ = rect_.size;
    } else {
      // Under stretched anchors sizeDelta is an inset, not a size.
      for (int a = 0; a < 2; ++a)
        naturalSize_[a] = anchorMin[a] == anchorMax[a] ? std::max(0.0f, sizeDelta[a]) : 0.0f;
    }
  }
  return naturalSize_;
}

void RectTransform::SetOffsetMin(Vec2 value) {
  // The upper-right corner stays put: with size 100, pivot 0.5 and position 0, moving offsetMin
  // from -50 to -30 gives size 80 and position 10, so offsetMax is still 50.
  const Vec2 offset = value - offsetMin();
  sizeDelta -= offset;
  anchoredPosition += offset * (Vec2(1) - pivot);
}

void RectTransform::SetOffsetMax(Vec2 value) {
  const Vec2 offset = value - offsetMax();
  sizeDelta += offset;
  anchoredPosition += offset * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int a = axis == Axis::Horizontal ? 0 : 1;
  float parentSize = 0;
  if (anchorMin[a] != anchorMax[a]) {
    const Transform* parent = transform().parent();
    const RectTransform* p = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    if (p && p->laidOut()) parentSize = p->rect().size[a];
  }
  // With a parent 400 wide and anchors 0.25 to 0.75, asking for 150 stores 150 - 200 = -50. With
  // no laid-out parent the size is stored as it is.
  sizeDelta[a] = size - parentSize * (anchorMax[a] - anchorMin[a]);
}

void RectTransform::StretchToParent() {
  anchorMin = Vec2(0);
  anchorMax = Vec2(1);
  anchoredPosition = Vec2(0);
  sizeDelta = Vec2(0);
}

const RectTransform& RectTransform::Fresh() const {
  if (const UiSystem* ui = registeredWith_ ? registeredWith_ : UiSystem::Current())
    ui->EnsureLaidOut();
  return *this;
}

float RectTransform::scaleFactor() const {
  const UiSystem* ui = registeredWith_ ? registeredWith_ : UiSystem::Current();
  return ui ? ui->ScaleFactorOf(*this) : scaleFactor_;
}

Canvas* RectTransform::canvas() const {
  Fresh();
  SceneObject* root = gameObject().world().Resolve(canvasObject_);
  return root ? root->GetComponent<Canvas>() : nullptr;
}

void RectTransform::GetCanvasCorners(Vec2 out[4]) const {
  Fresh();
  CanvasCorners(out);
}

void RectTransform::CanvasCorners(Vec2 out[4]) const {
  const Vec2 lo = rect_.min;
  const Vec2 hi = rect_.max();
  const Vec2 local[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
  for (int i = 0; i < 4; ++i) out[i] = Vec2(canvasMatrix_ * Vec4(local[i], 0, 1));
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  Fresh();
  Vec2 c[4];
  CanvasCorners(c);
  // Off world-space canvases the identity is used, so canvas coordinates pass through as world
  // coordinates with z 0.
  const SceneObject* root = worldSpace_ ? gameObject().world().Resolve(canvasObject_) : nullptr;
  const Mat4 toWorld = root ? root->transform().localToWorldMatrix() : Mat4(1.0f);
  for (int i = 0; i < 4; ++i) out[i] = Vec3(toWorld * Vec4(c[i], 0, 1));
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  Fresh();
  if (!laidOut_ || worldSpace_ || scaleFactor_ <= 0) return false;
  // Written as a negated comparison so that a NaN determinant is refused too, along with a matrix
  // flattened by zero scale, which has no inverse.
  if (!(std::abs(glm::determinant(canvasMatrix_)) > 1e-12f)) return false;
  // Screen pixels become canvas units before the inverse: pixel 300 at scale factor 2 is 150.
  local = Vec2(glm::inverse(canvasMatrix_) * Vec4(screen / scaleFactor_, 0, 1));
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return ScreenPointToLocal(screen, local) && rect_.Contains(local);
}

void RectTransform::Awake() {
  const Vec3& p = transform().localPosition();
  awakeLocal_ = {p.x, p.y};
  awoke_ = true;
}

void RectTransform::OnEnable() {
  registeredWith_ = UiSystem::Current();
  if (registeredWith_) registeredWith_->Register(*this);
}

void RectTransform::OnDisable() {
  // Uses the stored system, not the current one, so the element leaves the same system it joined.
  if (registeredWith_) registeredWith_->Unregister(*this);
  registeredWith_ = nullptr;
}

void RectTransform::Reflect(Reflector& r) {
  GF_FIELD(r, anchorMin);
  GF_FIELD(r, anchorMax);
  GF_FIELD(r, pivot);
  GF_FIELD(r, anchoredPosition);
  GF_FIELD(r, sizeDelta);
}

GF_REGISTER_COMPONENT(RectTransform);

}  // namespace gf
