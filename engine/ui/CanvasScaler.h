#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"

namespace gf {

// Scales an overlay canvas (on the same object) to the screen.
//
// ScaleWithScreenSize: the canvas is laid out for referenceResolution and
// scaled to the screen. MatchWidthOrHeight blends the width and height ratios
// in log space: scale = 2^lerp(log2(screen.x / ref.x), log2(screen.y / ref.y),
// matchWidthOrHeight), so 0 keeps the reference width, 1 the reference
// height. Expand takes the smaller ratio, so the whole reference area fits
// on any screen, portrait, landscape or tiny: a layout made for the
// reference keeps every element whole (the HUD's choice). Shrink takes the
// larger, so the canvas never exceeds the reference and part of it may fall
// off the screen. ConstantPixelSize uses scaleFactor as it stands.
class CanvasScaler : public Component {
  GF_COMPONENT(CanvasScaler)

 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1;
  Vec2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;

  // Screen pixels per canvas unit for a screen of this size in pixels. A
  // degenerate screen or reference (zero, negative or not finite) gives 1.
  float ScaleFactorFor(Vec2 screenSize) const;
  // The scale of a canvas without a scaler component of its own.
  static float DefaultScaleFactorFor(Vec2 screenSize);

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;
};

template <>
struct EnumNames<CanvasScaler::ScaleMode> {
  static constexpr std::array<const char*, 2> names{"ConstantPixelSize", "ScaleWithScreenSize"};
};
template <>
struct EnumNames<CanvasScaler::ScreenMatchMode> {
  static constexpr std::array<const char*, 3> names{"MatchWidthOrHeight", "Expand", "Shrink"};
};

}  // namespace gf
