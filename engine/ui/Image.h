#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"

namespace gf {

// A picture on a UI rectangle: a sprite by name (icons, panels) tinted by
// colour, optionally drawn only in part (fillAmount 0..1).
class Image : public Component {
  GF_COMPONENT(Image)

 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::string sprite;
  Color color{1, 1, 1, 1};
  Type imageType = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  bool raycastTarget = true;

  void SetFillAmount(float amount);
  void Reflect(Reflector& r) override;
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
