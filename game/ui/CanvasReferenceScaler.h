#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gf {

class CanvasScaler;

// Fits a canvas laid out for a 16:9 phone to taller screens: on a screen at
// least 1.777 times as tall as wide the reference grows to the screen's
// shape at the reference width; on a squatter one the canvas matches height.
class CanvasReferenceScaler : public Component {
  GF_COMPONENT(CanvasReferenceScaler)

 public:
  CanvasScaler* cs = nullptr;  // taken at start-up from this object

  // The rule itself, for a screen of this size in pixels. A screen without
  // a positive, finite size leaves the scaler as it is.
  static void Fit(CanvasScaler& scaler, Vec2 screen);
  // The scaler's reference resolution (0, 0 without a scaler).
  Vec2 ReferenceResolution() const;

 protected:
  void Start() override;
};

}  // namespace gf
