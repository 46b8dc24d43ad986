#pragma once

#include "engine/core/Component.h"

namespace gf {

// Fades and gates a UI subtree: alpha multiplies every element under it;
// without interactable its buttons do not react; without blocksRaycasts the
// pointer passes through it.
class CanvasGroup : public Component {
  GF_COMPONENT(CanvasGroup)

 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  void Reflect(Reflector& r) override;
};

}  // namespace gf
