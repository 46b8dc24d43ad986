#pragma once

#include <array>

#include "engine/core/BoundEvent.h"
#include "engine/core/Reflector.h"
#include "engine/ui/Selectable.h"

namespace gf {

class RectTransform;

// A value between minValue and maxValue set by pressing or dragging along the
// slider. The value follows the pointer across the handle's parent rectangle
// (the slide area), else the fill's parent rectangle, else the slider's own.
//
// Visuals follow the value: the fill's anchors span 0..normalized along the
// direction (or its fillAmount, when the fill is a Filled image), and the
// handle's anchors sit at normalized.
//
// `value` is kept within the range (and whole with wholeNumbers). Write it
// through SetValue, which runs onValueChanged when the value changes (read
// `value` in the listener), or SetValueWithoutNotify. A minValue above
// maxValue is refused when the scene loads.
class Slider : public Selectable {
  GF_COMPONENT(Slider)

 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  Direction direction = Direction::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  BoundEvent onValueChanged;

  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 across the range; 0 when the range is empty.
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  // Puts the fill and handle where the value says; Layout calls it every frame.
  void UpdateVisuals();

  bool HandlesPress() const override { return true; }
  bool HandlesDrag() const override { return true; }
  bool UsesDragThreshold() const override { return false; }
  void OnPointerDown(const UiPointerEvent& e) override;
  void OnDrag(const UiPointerEvent& e) override;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void OnEnable() override;

 private:
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void FollowPointer(Vec2 screen);
  int axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  }
  bool reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  }
};

template <>
struct EnumNames<Slider::Direction> {
  static constexpr std::array<const char*, 4> names{"LeftToRight", "RightToLeft", "BottomToTop",
                                                    "TopToBottom"};
};

}  // namespace gf
