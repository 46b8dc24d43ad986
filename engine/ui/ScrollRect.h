#pragma once

#include <array>

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Reflector.h"
#include "engine/ui/UiPointerHandler.h"
#include "engine/ui/UiRect.h"

namespace gf {

class RectTransform;

// A scroll view: dragging the pointer over it (past the drag threshold) moves
// `content` inside `viewport` (its own rectangle when unset) on the enabled
// axes, by changing content's anchoredPosition. A drag that starts on a
// button inside cancels that button's click.
//
// Clamped keeps the content covering the viewport (content smaller than the
// viewport stays put at its pivot's side); Elastic lets it be pulled past the
// edge with growing resistance and springs back over about `elasticity`
// seconds; Unrestricted lets it go anywhere. With inertia a released drag
// coasts, its speed falling to decelerationRate of itself each second.
// Movement runs on unscaled time in LateUpdate. Put a RectMask2D on the
// viewport so rows outside it are neither drawn nor hit.
class ScrollRect : public Component, public UiPointerHandler {
  GF_COMPONENT(ScrollRect)

 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  // Runs whenever the content moves.
  BoundEvent onValueChanged;

  // Canvas units per second.
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = Vec2(0); }
  bool isDragging() const { return dragging_; }
  // 0 = left / bottom edge of the content showing, 1 = right / top edge;
  // as of the last layout. Setting moves the content at once.
  float horizontalNormalizedPosition();
  float verticalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

  bool HandlesDrag() const override { return true; }
  void OnInitializePotentialDrag(const UiPointerEvent& e) override;
  void OnBeginDrag(const UiPointerEvent& e) override;
  void OnDrag(const UiPointerEvent& e) override;
  void OnEndDrag(const UiPointerEvent& e) override;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  RectTransform* viewRect() const;
  // The viewport's rectangle and the content's bounds, both in the viewport's
  // frame; false until both have been laid out.
  bool UpdateBounds();
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 position);
  float NormalizedPosition(int axis);
  void SetNormalizedPosition(float value, int axis);

  UiRect viewBounds_;
  UiRect contentBounds_;
  Vec2 velocity_{0, 0};
  Vec2 pointerStart_{0, 0};
  Vec2 contentStart_{0, 0};
  Vec2 prevPosition_{0, 0};
  bool dragging_ = false;
  bool resting_ = false;  // the last look found it still and inside its bounds
};

template <>
struct EnumNames<ScrollRect::MovementType> {
  static constexpr std::array<const char*, 3> names{"Unrestricted", "Elastic", "Clamped"};
};

}  // namespace gf
