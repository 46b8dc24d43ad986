#pragma once

#include "engine/core/Math.h"
#include "engine/core/ObjectHandle.h"
#include "engine/input/Input.h"
#include "engine/ui/UiPointerHandler.h"

namespace gf {

class SceneObject;
class UiSystem;
class World;

// The pointer's conversation with the UI, one event at a time (the commercial
// engine's event system, for one pointer):
// - Press: the top-most hit graphic (UiSystem::RaycastObject) picks the press
//   target (the nearest handler on it or above it that HandlesPress) and the
//   drag target (the nearest that HandlesDrag). Both may be null.
// - Move while pressed: past the drag threshold (at once for handlers that do
//   not use it) the drag target begins dragging; if that is not the press
//   target, the press target gets its pointer-up and loses the click.
// - Release: pointer-up to the press target, then its click when the handler
//   that would take a click at the release point is the same one, then the
//   end of the drag.
// It reads Input's events and never changes Input: code that reads the
// pointer directly (the joystick) sees every press, over the UI or not.
class UiPointerRouter {
 public:
  explicit UiPointerRouter(UiSystem& ui) : ui_(ui) {}

  void Handle(const PointerEvent& event);
  // A handler going away (disabled or destroyed) is dropped from the press.
  void Forget(const UiPointerHandler* handler);

  bool pressed() const { return pressed_; }
  bool pressStartedOverUi() const { return pressStartedOverUi_; }
  // The object of the graphic the current (or last) press started on; null
  // when it started outside the UI or the object is gone.
  SceneObject* pressedObject() const;
  UiPointerHandler* pressTarget() const { return pressHandler_; }
  UiPointerHandler* dragTarget() const { return dragHandler_; }
  bool dragging() const { return dragging_; }

 private:
  void Press(Vec2 p);
  void Move(Vec2 p);
  void Release(Vec2 p);
  void Cancel();

  UiSystem& ui_;
  UiPointerHandler* pressHandler_ = nullptr;
  UiPointerHandler* dragHandler_ = nullptr;
  World* pressWorld_ = nullptr;
  ObjectHandle pressObject_;
  Vec2 pressPosition_{0, 0};
  Vec2 lastPosition_{0, 0};
  bool pressed_ = false;
  bool pressStartedOverUi_ = false;
  bool dragging_ = false;
  bool clickEligible_ = false;
};

}  // namespace gf
