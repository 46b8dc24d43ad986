#pragma once

#include <array>
#include <string>

#include "engine/core/Reflector.h"
#include "engine/ui/Graphic.h"

namespace gf {

// A picture on a UI rectangle: a sprite by name (icons, panels) tinted by
// colour, optionally drawn only in part.
//
// Filled images show fillAmount (0..1) of the sprite: Horizontal and Vertical
// grow from fillOrigin (0 = left / bottom, 1 = right / top); Radial360 sweeps
// a ring from fillOrigin (0 bottom, 1 right, 2 top, 3 left), clockwise unless
// fillClockwise is false. Sliced images stretch the sprite's middle and keep
// its borders (the renderer knows the borders of its sprites).
class Image : public Graphic {
  GF_COMPONENT(Image)

 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::string sprite;
  Type imageType = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Clamps to 0..1.
  void SetFillAmount(float amount);
  // Sizes the element to the sprite's own size, when the renderer has told the
  // UI how big its sprites are (UiSystem::SetSpriteSizeProvider); otherwise
  // leaves it alone.
  void SetNativeSize();

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;
};

template <>
struct EnumNames<Image::Type> {
  static constexpr std::array<const char*, 3> names{"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<Image::FillMethod> {
  static constexpr std::array<const char*, 3> names{"Horizontal", "Vertical", "Radial360"};
};

}  // namespace gf
