#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/ui/Selectable.h"

namespace gf {

// A control that runs onClick when the pointer is pressed and released over
// it (the release may come frames later; a release elsewhere, or a drag taken
// by a scroll view, cancels the click). Nothing happens while it does not
// react (see Selectable), but it still stops the pointer for what lies beneath.
class Button : public Selectable {
  GF_COMPONENT(Button)

 public:
  BoundEvent onClick;

  // Runs onClick as a click would, when the button reacts.
  void Click();

  bool HandlesPress() const override { return true; }
  bool HandlesClick() const override { return true; }
  void OnPointerClick(const UiPointerEvent& e) override;

  void Reflect(Reflector& r) override;
};

}  // namespace gf
