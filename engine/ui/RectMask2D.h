#pragma once

#include "engine/core/Component.h"

namespace gf {

// Clips its element's descendants (drawing and the pointer) to the element's
// rectangle, as an axis-aligned box in canvas space; the usual viewport of a
// scroll view. Nested clips intersect.
class RectMask2D : public Component {
  GF_COMPONENT(RectMask2D)

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace gf
