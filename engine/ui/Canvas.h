#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"

namespace gf {

class CanvasScaler;
class UiSystem;

// The root of a UI tree.
//
// ScreenSpaceOverlay: drawn over the 3D view. Canvas space has its origin at
// the screen's lower-left corner, y up, and is screen pixels ÷ the scale
// factor of a CanvasScaler on the same object (1 without one). The canvas
// object's own Transform is not used; its descendants' Transforms are
// positions in canvas space. Overlay canvases draw in sortingOrder (higher on
// top; equal orders in the order the canvases were enabled) and only they
// take the pointer.
//
// WorldSpace: a rectangle in the 3D world (labels, bubbles over facilities).
// Its size and pivot are those of its RectTransform (100 × 100 around the
// centre without one) in the canvas object's own frame, so its Transform
// places, turns and scales it in the world. The renderer may turn it to face
// the camera. World-space canvases do not take the pointer.
//
// A Canvas below another enabled canvas is part of the outer one; a disabled
// Canvas hides its subtree.
class Canvas : public Component {
  GF_COMPONENT(Canvas)

 public:
  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  // Results of the last layout: canvas units per screen pixel is
  // 1 / scaleFactor(); size() is the canvas rectangle in canvas units.
  float scaleFactor() const { return Fresh().scaleFactor_; }
  Vec2 size() const { return Fresh().size_; }
  // Screen pixels to canvas units and back (overlay canvases).
  Vec2 ScreenToCanvas(Vec2 screen) const { return screen / scaleFactor(); }
  Vec2 CanvasToScreen(Vec2 canvas) const { return canvas * scaleFactor(); }

  // The scaler on the same object, if any.
  CanvasScaler* scaler();

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  // Runs a layout that was put off, then gives this canvas back.
  const Canvas& Fresh() const;
  UiSystem* registeredWith_ = nullptr;
  CanvasScaler* scaler_ = nullptr;
  size_t scalerFor_ = static_cast<size_t>(-1);
  float scaleFactor_ = 1;
  Vec2 size_{0, 0};
};

template <>
struct EnumNames<Canvas::RenderMode> {
  static constexpr std::array<const char*, 2> names{"ScreenSpaceOverlay", "WorldSpace"};
};

}  // namespace gf
