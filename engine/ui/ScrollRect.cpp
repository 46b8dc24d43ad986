/*
 * Moves a content rectangle behind a view by drag, inertia, spring or code. UpdateBounds puts both
 * rectangles in the view's frame, CalculateOffset measures the shift that would close a gap at an
 * edge, and SetContentAnchoredPosition applies a move and raises onValueChanged. Drag events work
 * from the state saved by OnBeginDrag, while LateUpdate measures the drag's speed and, after
 * release, coasts or springs back. The two bounds are shared state, so UpdateBounds has to succeed
 * before the others read them.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace gf {
namespace {

// Resistance when pulled past the edge: the content follows less and less,
// never more than a view's length.
float RubberDelta(float overStretching, float viewSize) {
  // A view of 100 pulled 100 too far gives 1 - 1 / 1.55 of the view, about 35.5; the early return
  // avoids dividing by a zero length.
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  return viewport ? viewport : GetComponent<RectTransform>();
}

bool ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  if (!content || !view || !content->laidOut() || !view->laidOut()) return false;
  viewBounds_ = view->rect();
  // Goes from the content's frame to canvas space, then back into the view's frame; min and max
  // over the four corners keep the box right when the content is rotated.
  const Mat4 toView = glm::inverse(view->canvasMatrix()) * content->canvasMatrix();
  const UiRect& r = content->rect();
  const Vec2 corners[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
  Vec2 lo(std::numeric_limits<float>::max());
  Vec2 hi(std::numeric_limits<float>::lowest());
  for (const Vec2& c : corners) {
    const Vec2 p = Vec2(toView * Vec4(c, 0, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Moves made since the last layout (this frame's drag) are not in the
  // matrices yet.
  const Vec2 pending = content->anchoredPosition - content->layoutAnchoredPosition();
  Vec2 size = hi - lo;
  Vec2 center = (lo + hi) * 0.5f + pending;
  // Content smaller than the view is treated as filling it, pinned at the
  // side of its pivot, so it neither drifts nor springs to the middle.
  for (int a = 0; a < 2; ++a) {
    // View 0..100, content 0..60 with pivot.x 0: excess is 40, the centre goes from 30 to 50 and
    // the box becomes 0..100, so no gap is seen on the right.
    const float excess = viewBounds_.size[a] - size[a];
    if (excess > 0) {
      center[a] -= excess * (content->pivot[a] - 0.5f);
      size[a] = viewBounds_.size[a];
    }
  }
  contentBounds_ = {center - size * 0.5f, size};
  return true;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset(0);
  if (movementType == MovementType::Unrestricted) return offset;
  const Vec2 lo = contentBounds_.min + delta;
  const Vec2 hi = contentBounds_.max() + delta;
  if (horizontal) {
    const float maxOffset = viewBounds_.max().x - hi.x;
    const float minOffset = viewBounds_.min.x - lo.x;
    // A negative minOffset is a gap at the left: content starting at 10 in a view starting at 0
    // gives -10. The 0.001 margin keeps rounding from counting as a gap.
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    const float maxOffset = viewBounds_.max().y - hi.y;
    const float minOffset = viewBounds_.min.y - lo.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
  if (!horizontal) position.x = content->anchoredPosition.x;
  if (!vertical) position.y = content->anchoredPosition.y;
  if (position == content->anchoredPosition) return;
  const Vec2 moved = position - content->anchoredPosition;
  content->anchoredPosition = position;
  // The cached box moves along, so CalculateOffset stays right without another UpdateBounds.
  contentBounds_.min += moved;
  onValueChanged.Invoke();
}

void ScrollRect::OnInitializePotentialDrag(const UiPointerEvent&) {
  velocity_ = Vec2(0);
}

void ScrollRect::OnBeginDrag(const UiPointerEvent& e) {
  RectTransform* view = viewRect();
  if (!content || !view || !UpdateBounds()) return;
  // From the press, not from where the threshold was crossed, so the content
  // stays under the finger.
  if (!view->ScreenPointToLocal(e.pressPosition, pointerStart_)) return;
  contentStart_ = content->anchoredPosition;
  prevPosition_ = contentStart_;
  dragging_ = true;
}

void ScrollRect::OnDrag(const UiPointerEvent& e) {
  RectTransform* view = viewRect();
  Vec2 local;
  if (!dragging_ || !content || !view || !view->ScreenPointToLocal(e.position, local)) return;
  if (!UpdateBounds()) return;
  // Measured from the saved start, not added up per event, so edge corrections do not build up
  // during a drag.
  Vec2 position = contentStart_ + (local - pointerStart_);
  const Vec2 offset = CalculateOffset(position - content->anchoredPosition);
  // This lands on the edge; Elastic then gives part of the overshoot back, while Clamped stays
  // there.
  position += offset;
  if (movementType == MovementType::Elastic) {
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], viewBounds_.size[a]);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const UiPointerEvent&) {
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  // At rest, with no layout since the last look (a headless frame nobody
  // drew or read), nothing can have moved: reading the bounds would lay the
  // whole UI out for nothing.
  const UiSystem* ui = UiSystem::Current();
  if (resting_ && !dragging_ && ui && ui->layoutPending()) return;
  if (!content || !UpdateBounds()) return;
  const float dt = Time::unscaledDeltaTime();
  // A zero dt would divide by zero in the drag velocity below.
  if (dt <= 0) return;
  const Vec2 offset = CalculateOffset(Vec2(0));
  resting_ = offset == Vec2(0) && velocity_ == Vec2(0);
  if (!dragging_ && (offset != Vec2(0) || velocity_ != Vec2(0))) {
    Vec2 position = content->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        // The target is the edge itself, current position plus offset; the speed carries over
        // between frames through velocity_.
        position[a] = SmoothDamp(content->anchoredPosition[a],
                                 content->anchoredPosition[a] + offset[a], speed, elasticity, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of frame rate: at 0.25, half a second
        // halves the speed, in one step or in many.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped)
      position += CalculateOffset(position - content->anchoredPosition);
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia) {
    const Vec2 newVelocity = (content->anchoredPosition - prevPosition_) / dt;
    // Smooths the release speed: at dt 0.02 the weight is 0.2, so going from 0 towards 500 gives
    // 100. The cap stops long frames from overshooting.
    velocity_ = glm::mix(velocity_, newVelocity, std::min(1.0f, dt * 10));
  }
  prevPosition_ = content->anchoredPosition;
}

float ScrollRect::NormalizedPosition(int axis) {
  if (!UpdateBounds()) return 0;
  const float hidden = contentBounds_.size[axis] - viewBounds_.size[axis];
  // UpdateBounds widens small content to the view, so hidden is 0 when everything fits and the
  // division must be skipped.
  if (hidden <= 0) return viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.0f : 0.0f;
  return (viewBounds_.min[axis] - contentBounds_.min[axis]) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() {
  return NormalizedPosition(0);
}
float ScrollRect::verticalNormalizedPosition() {
  return NormalizedPosition(1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  if (!content || !UpdateBounds()) return;
  const float hidden = contentBounds_.size[axis] - viewBounds_.size[axis];
  // The inverse of NormalizedPosition: with view 100 and content 300, hidden is 200, so 0.25 puts
  // the content's min edge 50 before the view's.
  const float wantedMin = viewBounds_.min[axis] - value * hidden;
  Vec2 position = content->anchoredPosition;
  position[axis] += wantedMin - contentBounds_.min[axis];
  if (std::abs(position[axis] - content->anchoredPosition[axis]) > 0.01f) {
    const bool wasEnabled = axis == 0 ? horizontal : vertical;
    // Code may place an axis the user cannot drag.
    if (axis == 0)
      horizontal = true;
    else
      vertical = true;
    SetContentAnchoredPosition(position);
    if (axis == 0)
      horizontal = wasEnabled;
    else
      vertical = wasEnabled;
    // Leftover speed would carry the content off the place just set.
    velocity_[axis] = 0;
  }
}

void ScrollRect::OnEnable() {
  UiSystem::NotifyChanged();
}

void ScrollRect::OnDisable() {
  // OnDrag ignores events until a new drag begins, and no old speed resumes on enabling.
  dragging_ = false;
  velocity_ = Vec2(0);
  if (UiSystem* ui = UiSystem::Current()) ui->ForgetHandler(this);
  UiSystem::NotifyChanged();
}

void ScrollRect::Reflect(Reflector& r) {
  GF_FIELD(r, content);
  GF_FIELD(r, viewport);
  GF_FIELD(r, horizontal);
  GF_FIELD(r, vertical);
  GF_FIELD(r, movementType);
  GF_FIELD(r, elasticity);
  GF_FIELD(r, inertia);
  GF_FIELD(r, decelerationRate);
  GF_FIELD(r, onValueChanged);
}

void ScrollRect::Validate(std::vector<FieldProblem>& problems) const {
  if (!content) problems.push_back({"content", "a scroll view needs the element it moves"});
  if (elasticity < 0) problems.push_back({"elasticity", "must not be negative"});
  // A rate above 1 would make LateUpdate speed coasting content up each frame instead of slowing
  // it.
  if (decelerationRate < 0 || decelerationRate > 1)
    problems.push_back({"decelerationRate", "must be between 0 and 1"});
}

GF_REGISTER_COMPONENT(ScrollRect);
GF_REGISTER_METHODS(ScrollRect, {
  r.Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
  r.Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
  r.Method("StopMovement", &ScrollRect::StopMovement);
});

}  // namespace gf
