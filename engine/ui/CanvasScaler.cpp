#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace gf {
namespace {

float ScaleFor(CanvasScaler::ScreenMatchMode mode, Vec2 reference, float match, Vec2 screen) {
  // Written so that NaN fails every test: a damaged size gives 1, not NaN.
  if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1;
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || !std::isfinite(reference.x) ||
      !std::isfinite(reference.y))
    return 1;
  const float ratioX = screen.x / reference.x;
  const float ratioY = screen.y / reference.y;
  switch (mode) {
    case CanvasScaler::ScreenMatchMode::Expand:
      return std::min(ratioX, ratioY);
    case CanvasScaler::ScreenMatchMode::Shrink:
      return std::max(ratioX, ratioY);
    case CanvasScaler::ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // A plain lerp of the ratios would favour the larger one; blending the
  // logarithms makes 0.5 the geometric mean, so halving and doubling balance.
  const float t = std::isfinite(match) ? Clamp01(match) : 0.0f;
  return std::exp2(Lerp(std::log2(ratioX), std::log2(ratioY), t));
}

}  // namespace

float CanvasScaler::ScaleFactorFor(Vec2 screenSize) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize)
    return scaleFactor > 0 && std::isfinite(scaleFactor) ? scaleFactor : 1;
  return ScaleFor(screenMatchMode, referenceResolution, matchWidthOrHeight, screenSize);
}

float CanvasScaler::DefaultScaleFactorFor(Vec2 screenSize) {
  // The scenes are authored for a 1080 × 1920 portrait screen.
  return ScaleFor(ScreenMatchMode::MatchWidthOrHeight, {1080, 1920}, 0, screenSize);
}

void CanvasScaler::Reflect(Reflector& r) {
  GF_FIELD(r, uiScaleMode);
  GF_FIELD(r, scaleFactor);
  GF_FIELD(r, referenceResolution);
  GF_FIELD(r, screenMatchMode);
  GF_FIELD(r, matchWidthOrHeight);
}

void CanvasScaler::Validate(std::vector<FieldProblem>& problems) const {
  // Negated so that NaN is refused too.
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0) ||
      !std::isfinite(referenceResolution.x) || !std::isfinite(referenceResolution.y))
    problems.push_back({"referenceResolution", "both sides must be above 0"});
  if (!(matchWidthOrHeight >= 0 && matchWidthOrHeight <= 1))
    problems.push_back({"matchWidthOrHeight", "must be between 0 and 1"});
  if (!(scaleFactor > 0) || !std::isfinite(scaleFactor))
    problems.push_back({"scaleFactor", "must be above 0"});
}

GF_REGISTER_COMPONENT(CanvasScaler);

}  // namespace gf
