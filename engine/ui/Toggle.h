#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/ui/Selectable.h"

namespace gf {

class Graphic;

// An on/off control: a click flips isOn and runs onValueChanged (read isOn in
// the listener). `graphic` (the check mark) shows while isOn.
class Toggle : public Selectable {
  GF_COMPONENT(Toggle)

 public:
  bool isOn = true;
  Graphic* graphic = nullptr;
  BoundEvent onValueChanged;

  // Sets isOn; runs onValueChanged only when the value changes.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  bool HandlesPress() const override { return true; }
  bool HandlesClick() const override { return true; }
  void OnPointerClick(const UiPointerEvent& e) override;

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;

 private:
  void ShowGraphic();
};

}  // namespace gf
