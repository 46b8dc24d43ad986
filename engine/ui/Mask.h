#pragma once

#include "engine/core/Component.h"

namespace gf {

// Clips its element's descendants (drawing and the pointer) to the element's
// rectangle, as an axis-aligned box in canvas space. Its own graphic is drawn
// only with showMaskGraphic, but still takes the pointer.
class Mask : public Component {
  GF_COMPONENT(Mask)

 public:
  bool showMaskGraphic = true;

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace gf
