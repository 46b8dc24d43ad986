#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gf {

// Something drawn on a UI element's rectangle (Image, Text). Without a
// RectTransform on the same object it has no rectangle: it is neither drawn
// nor hit.
//
// The colour drawn is color × stateTint, with alpha further multiplied by the
// canvas groups above. stateTint belongs to the UI itself (button press and
// disabled tints, toggle check marks) so that game code and tweens may own
// `color` without fighting it.
class Graphic : public Component {
 public:
  static constexpr const char* kTypeName = "Graphic";

  Color color{1, 1, 1, 1};
  // Whether the pointer can hit this graphic. A hit graphic takes the pointer
  // for the UI; its button, slider or scroll view (on it or above it) reacts.
  bool raycastTarget = true;

  const Color& stateTint() const { return stateTint_; }
  void SetStateTint(const Color& tint) { stateTint_ = tint; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void ReflectGraphic(Reflector& r);

 private:
  Color stateTint_{1, 1, 1, 1};
};

}  // namespace gf
