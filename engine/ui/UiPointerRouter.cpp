/*
 * Follows one pointer from press to release and turns its raw events into handler calls. Press
 * picks the press and drag targets, which then stay fixed for the gesture; Move may hand the
 * gesture from the press target to the drag target; Release or Cancel ends it and clears the
 * state. Handlers can be forgotten during any callback, so the members are checked again before
 * each call.
 */
#include "engine/ui/UiPointerRouter.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace gf {

SceneObject* UiPointerRouter::pressedObject() const {
  return pressWorld_ ? pressWorld_->Resolve(pressObject_) : nullptr;
}

// Drops the handler without calling it. pressed_ stays set, so the other target, if there is one,
// still gets the rest of the gesture.
void UiPointerRouter::Forget(const UiPointerHandler* handler) {
  if (!handler) return;
  if (pressHandler_ == handler) {
    pressHandler_ = nullptr;
    clickEligible_ = false;
  }
  if (dragHandler_ == handler) {
    dragHandler_ = nullptr;
    dragging_ = false;
  }
}

void UiPointerRouter::Handle(const PointerEvent& event) {
  switch (event.type) {
    case PointerEvent::Type::Press:
      Press(event.position);
      break;
    case PointerEvent::Type::Move:
      Move(event.position);
      break;
    case PointerEvent::Type::Release:
      Release(event.position);
      break;
  }
}

void UiPointerRouter::Press(Vec2 p) {
  // A second press without a release (a lost touch-up) ends the first
  // without a click.
  if (pressed_) Cancel();
  pressed_ = true;
  pressPosition_ = lastPosition_ = p;
  dragging_ = false;
  clickEligible_ = true;

  SceneObject* hit = ui_.RaycastObject(p);
  pressStartedOverUi_ = hit != nullptr;
  pressWorld_ = hit ? &hit->world() : nullptr;
  pressObject_ = hit ? hit->handle() : ObjectHandle{};
  pressHandler_ = UiSystem::FindHandler(hit, UiSystem::HandlerNeed::Press);
  dragHandler_ = UiSystem::FindHandler(hit, UiSystem::HandlerNeed::Drag);

  const UiPointerEvent e{p, pressPosition_};
  if (pressHandler_) pressHandler_->OnPointerDown(e);
  if (dragHandler_) dragHandler_->OnInitializePotentialDrag(e);
}

void UiPointerRouter::Move(Vec2 p) {
  if (!pressed_) return;
  lastPosition_ = p;
  const UiPointerEvent e{p, pressPosition_};
  if (dragHandler_ && !dragging_) {
    // With a threshold of 10, a press at (100, 100) moved to (106, 108) is exactly 10 away and
    // starts the drag.
    const bool far = glm::length(p - pressPosition_) >= ui_.dragThreshold;
    if (far || !dragHandler_->UsesDragThreshold()) {
      dragging_ = true;
      // A separate press target loses the gesture to the drag: it gets its up now and no click
      // later. A handler that is both, such as a slider, keeps its press.
      if (pressHandler_ && pressHandler_ != dragHandler_) {
        UiPointerHandler* press = pressHandler_;
        // Cleared before the call so that Release cannot send a second up.
        pressHandler_ = nullptr;
        clickEligible_ = false;
        press->OnPointerUp(e);
      }
      // The up call above may have led to the drag handler being forgotten.
      if (dragHandler_) dragHandler_->OnBeginDrag(e);
    }
  }
  // Each call may end in a handler being forgotten; read the members afresh.
  if (dragging_ && dragHandler_) dragHandler_->OnDrag(e);
}

void UiPointerRouter::Release(Vec2 p) {
  if (!pressed_) return;
  // Deliver the final position first; this step can itself start a drag and so rule out the click.
  if (p != lastPosition_) Move(p);
  const UiPointerEvent e{p, pressPosition_};
  if (pressHandler_) pressHandler_->OnPointerUp(e);
  if (pressHandler_ && clickEligible_) {
    UiPointerHandler* clickTarget =
        UiSystem::FindHandler(ui_.RaycastObject(p), UiSystem::HandlerNeed::Click);
    // Releasing over something else gives an up but no click.
    if (clickTarget && clickTarget == pressHandler_) clickTarget->OnPointerClick(e);
  }
  if (dragging_ && dragHandler_) dragHandler_->OnEndDrag(e);
  pressed_ = false;
  dragging_ = false;
  clickEligible_ = false;
  pressHandler_ = nullptr;
  dragHandler_ = nullptr;
}

void UiPointerRouter::Cancel() {
  // There is no new event here, so the last known position stands in for the end point.
  const UiPointerEvent e{lastPosition_, pressPosition_};
  if (pressHandler_) pressHandler_->OnPointerUp(e);
  if (dragging_ && dragHandler_) dragHandler_->OnEndDrag(e);
  pressed_ = false;
  dragging_ = false;
  clickEligible_ = false;
  pressHandler_ = nullptr;
  dragHandler_ = nullptr;
}

}  // namespace gf
