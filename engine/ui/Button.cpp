#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"

namespace gf {

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const UiPointerEvent&) {
  Click();
}

void Button::Reflect(Reflector& r) {
  ReflectSelectable(r);
  GF_FIELD(r, onClick);
}

GF_REGISTER_COMPONENT(Button);
GF_REGISTER_METHODS(Button, {
  r.Method("SetInteractable", static_cast<void (Button::*)(bool)>(&Button::SetInteractable));
  r.Method("Click", &Button::Click);
});

}  // namespace gf
