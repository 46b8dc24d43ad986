/*
 * Reads the screen size once at start-up and adjusts this object's CanvasScaler through Fit, which
 * can also be called directly.
 */
#include "game/ui/CanvasReferenceScaler.h"

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasScaler.h"

namespace gf {

void CanvasReferenceScaler::Fit(CanvasScaler& scaler, Vec2 screen) {
  if (!(std::isfinite(screen.x) && std::isfinite(screen.y) && screen.x > 0 && screen.y > 0)) return;
  // The limit sits just under 16/9, so a 1080 by 1920 screen takes this branch. A reference width
  // of 1080 on a 1440 by 3200 screen gives a height of 2400.
  if (screen.y / screen.x >= 1.777f) {
    const float width = scaler.referenceResolution.x;
    scaler.referenceResolution = {width, width * screen.y / screen.x};
  } else {
    scaler.matchWidthOrHeight = 1;
  }
}

Vec2 CanvasReferenceScaler::ReferenceResolution() const {
  return cs ? cs->referenceResolution : Vec2(0, 0);
}

void CanvasReferenceScaler::Start() {
  cs = gameObject().GetComponent<CanvasScaler>();
  const Input* input = EngineContext::Current().input;
  if (cs && input) Fit(*cs, input->screenSize());
}

GF_REGISTER_COMPONENT(CanvasReferenceScaler);

}  // namespace gf
