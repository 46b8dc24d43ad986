#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gf {

// The rectangle of a UI element inside its parent rectangle, in canvas units
// (reference pixels of the canvas scaler). Anchors and pivot are 0..1 of the
// parent and of the element; y points up.
class RectTransform : public Component {
  GF_COMPONENT(RectTransform)

 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  void Reflect(Reflector& r) override;
};

}  // namespace gf
