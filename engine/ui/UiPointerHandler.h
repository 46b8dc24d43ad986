#pragma once

#include "engine/core/Math.h"

namespace gf {

// What the pointer router tells a handler, in screen pixels ((0, 0) lower-left).
struct UiPointerEvent {
  Vec2 position{0, 0};       // where the pointer is now
  Vec2 pressPosition{0, 0};  // where the press began
};

// A UI component that reacts to the pointer (Button, Toggle, Slider,
// ScrollRect). The router looks for handlers on the hit graphic's object and
// then its ancestors: the nearest one that takes presses becomes the press
// target, the nearest one that takes drags the drag target. Calls come on the
// main thread, at the start of the frame, from UiSystem::RoutePointer.
class UiPointerHandler {
 public:
  virtual ~UiPointerHandler() = default;

  // Takes the press (down and up), and the click when it also HandlesClick.
  virtual bool HandlesPress() const { return false; }
  virtual bool HandlesClick() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  // False: dragging starts at the first move, not after the drag threshold.
  virtual bool UsesDragThreshold() const { return true; }

  virtual void OnPointerDown(const UiPointerEvent& e) { (void)e; }
  virtual void OnPointerUp(const UiPointerEvent& e) { (void)e; }
  // A press and release over the same press target, with no drag taken by
  // another handler in between.
  virtual void OnPointerClick(const UiPointerEvent& e) { (void)e; }
  virtual void OnInitializePotentialDrag(const UiPointerEvent& e) { (void)e; }
  virtual void OnBeginDrag(const UiPointerEvent& e) { (void)e; }
  virtual void OnDrag(const UiPointerEvent& e) { (void)e; }
  virtual void OnEndDrag(const UiPointerEvent& e) { (void)e; }
};

}  // namespace gf
