#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "engine/ui/UiPointerHandler.h"

namespace gf {

class Graphic;
class RectTransform;

// The shared part of the controls (Button, Toggle, Slider): whether they
// react, and the tint of their target graphic for the normal, pressed and
// disabled states. A control reacts when it is interactable, enabled, its
// object active and every canvas group above it interactable.
class Selectable : public Component, public UiPointerHandler {
 public:
  static constexpr const char* kTypeName = "Selectable";

  enum class Transition { None, ColorTint };

  bool interactable = true;
  // The graphic the state tint goes to; the graphic on the same object when
  // the data leaves it unset.
  Graphic* targetGraphic = nullptr;
  Transition transition = Transition::ColorTint;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
  // Seconds (unscaled) to blend from one state tint to the next.
  float fadeDuration = 0.1f;

  void SetInteractable(bool value) { interactable = value; }
  // Checked now, walking the canvas groups above.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  void OnPointerDown(const UiPointerEvent& e) override;
  void OnPointerUp(const UiPointerEvent& e) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void ReflectSelectable(Reflector& r);

 private:
  Color TargetTint() const;
  const RectTransform* rect_ = nullptr;
  bool pressed_ = false;
  bool tintStarted_ = false;
  Color tintFrom_{1, 1, 1, 1};
  Color tintTo_{1, 1, 1, 1};
  float tintElapsed_ = 0;
};

template <>
struct EnumNames<Selectable::Transition> {
  static constexpr std::array<const char*, 2> names{"None", "ColorTint"};
};

}  // namespace gf
