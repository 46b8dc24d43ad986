#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace gf {

class Graphic;
class Image;
class RectTransform;
class SceneObject;
class Text;

// One graphic to draw, as the last UiSystem::Layout left it. Coordinates are
// canvas units unless named screen (pixels, (0, 0) lower-left, overlay
// canvases only).
struct UiDrawItem {
  enum class Kind : uint8_t { Image, Text };

  Kind kind = Kind::Image;
  const Image* image = nullptr;  // set when kind is Image
  const Text* text = nullptr;    // set when kind is Text
  const Graphic* graphic = nullptr;
  const RectTransform* element = nullptr;

  // The element's rectangle in its own frame, and that frame in canvas space
  // (includes every Transform rotation and scale above it).
  UiRect rect;
  Mat4 canvasMatrix{1.0f};
  // rect's corners through canvasMatrix: lower-left, upper-left, upper-right,
  // lower-right.
  Vec2 corners[4];
  UiRect canvasBounds;
  UiRect screenBounds;
  // graphic colour × state tint, alpha × alpha: what to draw.
  Color color{1, 1, 1, 1};
  // The product of the canvas groups' alphas above and on the element.
  float alpha = 1;
  // False for a Mask's graphic hidden by showMaskGraphic, and when alpha or
  // colour alpha is 0: skip drawing (it may still take the pointer).
  bool visible = true;
  // When clipped, draw only inside clipRect (screenClipRect on overlay canvases).
  bool clipped = false;
  UiRect clipRect;
  UiRect screenClipRect;
};

// One canvas in draw order. Items [firstItem, firstItem + itemCount) of
// UiSystem::items() are its graphics, back to front (hierarchy order: parents
// before children, earlier siblings before later ones).
struct UiCanvasView {
  const Canvas* canvas = nullptr;  // null for elements with no Canvas above (default screen canvas)
  const SceneObject* root = nullptr;
  Canvas::RenderMode renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // Screen pixels per canvas unit (overlay); 1 on world-space canvases.
  float scaleFactor = 1;
  // The canvas rectangle in canvas space: (0, 0)–screen ÷ scale on overlay
  // canvases; around the pivot on world-space ones.
  UiRect rect;
  // Canvas space to world space (world-space canvases; identity otherwise).
  Mat4 canvasToWorld{1.0f};
  uint32_t firstItem = 0;
  uint32_t itemCount = 0;

  Vec2 CanvasToScreen(Vec2 p) const { return p * scaleFactor; }
  Vec3 CanvasToWorld(Vec2 p) const { return Vec3(canvasToWorld * Vec4(p, 0, 1)); }
};

}  // namespace gf
