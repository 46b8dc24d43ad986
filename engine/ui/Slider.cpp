/*
 * Keeps a number within a range and maps it to and from a position along one axis. Pointer input
 * goes through FollowPointer, which turns a screen point into a 0..1 fraction, and then through
 * the same Set as calls from code, so clamping, visuals and notification happen in one place.
 * Right-to-left and top-to-bottom sliders differ only in flipping that fraction, once when reading
 * the pointer and once when placing the visuals.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace gf {
namespace {

RectTransform* ParentRect(RectTransform* rt) {
  if (!rt) return nullptr;
  Transform* parent = rt->transform().parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

}  // namespace

float Slider::ClampValue(float v) const {
  // NaN would pass through std::clamp and never compare equal in Set, so it becomes minValue.
  if (std::isnan(v)) v = minValue;
  // std::clamp needs its bounds in order, so sort them in case minValue is above maxValue.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  const float next = ClampValue(v);
  if (next == value) {
    // The range or direction may have changed even though the value did not, so the visuals are
    // still refreshed.
    UpdateVisuals();
    return;
  }
  value = next;
  // Value and visuals are both up to date before listeners run.
  UpdateVisuals();
  if (notify) onValueChanged.Invoke();
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero.
  if (maxValue == minValue) return 0;
  return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) {
  SetValue(Lerp(minValue, maxValue, Clamp01(n)));
}

void Slider::UpdateVisuals() {
  const int a = axis();
  const float n = normalizedValue();
  if (fillRect) {
    // A Filled image is cut by fillAmount and keeps its anchors; other fills are resized by moving
    // the anchors on the slide axis alone.
    Image* fillImage = fillRect->GetComponent<Image>();
    if (fillImage && fillImage->imageType == Image::Type::Filled) {
      fillImage->fillAmount = n;
    } else if (reversed()) {
      fillRect->anchorMin[a] = 1 - n;
      fillRect->anchorMax[a] = 1;
    } else {
      fillRect->anchorMin[a] = 0;
      fillRect->anchorMax[a] = n;
    }
  }
  if (handleRect) {
    const float at = reversed() ? 1 - n : n;
    handleRect->anchorMin[a] = at;
    handleRect->anchorMax[a] = at;
  }
}

void Slider::FollowPointer(Vec2 screen) {
  // Measure against the handle's parent, not the handle, which moves with the value.
  RectTransform* area = ParentRect(handleRect);
  if (!area) area = ParentRect(fillRect);
  if (!area) area = GetComponent<RectTransform>();
  Vec2 local;
  if (!area || !area->ScreenPointToLocal(screen, local)) return;
  const int a = axis();
  const UiRect& r = area->rect();
  if (r.size[a] <= 0) return;
  // The local frame need not start at the rectangle's edge: with min -100 and size 200, local 50
  // gives 0.75. Reversed, that becomes 0.25, and UpdateVisuals flips it back to 0.75, under the
  // pointer.
  float n = Clamp01((local[a] - r.min[a]) / r.size[a]);
  if (reversed()) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(const UiPointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnDrag(const UiPointerEvent& e) {
  if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings a loaded value into range directly, without running onValueChanged.
  value = ClampValue(value);
  UpdateVisuals();
}

void Slider::Reflect(Reflector& r) {
  ReflectSelectable(r);
  GF_FIELD(r, fillRect);
  GF_FIELD(r, handleRect);
  GF_FIELD(r, direction);
  GF_FIELD(r, minValue);
  GF_FIELD(r, maxValue);
  GF_FIELD(r, wholeNumbers);
  GF_FIELD(r, value);
  GF_FIELD(r, onValueChanged);
}

void Slider::Validate(std::vector<FieldProblem>& problems) const {
  if (minValue > maxValue) problems.push_back({"minValue", "must not be above maxValue"});
  if (value < minValue || value > maxValue)
    problems.push_back({"value", "must lie between minValue and maxValue"});
}

GF_REGISTER_COMPONENT(Slider);
GF_REGISTER_METHODS(Slider, {
  r.Method("SetValue", &Slider::SetValue);
  r.Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
  r.Method("SetInteractable", static_cast<void (Slider::*)(bool)>(&Slider::SetInteractable));
});

}  // namespace gf
