/*
 * Flips an on/off state on click and shows it through the graphic's alpha. Clicks go through
 * SetIsOn, so they notify just as calls from code do.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace gf {

void Toggle::SetIsOn(bool value) {
  // Stopping here also ends the loop when a listener sets the same value again.
  if (value == isOn) return;
  isOn = value;
  ShowGraphic();
  onValueChanged.Invoke();
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn = value;
  ShowGraphic();
}

void Toggle::OnPointerClick(const UiPointerEvent&) {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  // Alpha 0 hides the mark while its object stays active.
  if (graphic) graphic->SetStateTint({1, 1, 1, isOn ? 1.0f : 0.0f});
}

void Toggle::Reflect(Reflector& r) {
  ReflectSelectable(r);
  GF_FIELD(r, isOn);
  GF_FIELD(r, graphic);
  GF_FIELD(r, onValueChanged);
}

GF_REGISTER_COMPONENT(Toggle);
GF_REGISTER_METHODS(Toggle, {
  r.Method("SetIsOn", &Toggle::SetIsOn);
  r.Method("SetInteractable", static_cast<void (Toggle::*)(bool)>(&Toggle::SetInteractable));
});

}  // namespace gf
