#pragma once

#include "engine/core/Component.h"

namespace gf {

// Fades and gates a UI subtree: alpha multiplies every element under it;
// without interactable its buttons, sliders and toggles do not react (the
// pointer still stops at them); without blocksRaycasts the pointer passes
// through its graphics to whatever lies beneath. Nested groups multiply and
// AND together, up to a group with ignoreParentGroups. A disabled group has
// no effect.
class CanvasGroup : public Component {
  GF_COMPONENT(CanvasGroup)

 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;
};

}  // namespace gf
