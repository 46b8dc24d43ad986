#pragma once

#include <array>
#include <string>

#include "engine/core/Reflector.h"
#include "engine/ui/Graphic.h"

namespace gf {

// A line or block of UI text inside the element's rectangle. fontSize is in
// canvas units; the renderer wraps at the rectangle's width.
class Text : public Graphic {
  GF_COMPONENT(Text)

 public:
  enum class Alignment { Left, Center, Right };

  std::string text;
  float fontSize = 32;
  Alignment alignment = Alignment::Center;
  bool outline = false;

  void SetText(std::string value) { text = std::move(value); }
  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;
};

template <>
struct EnumNames<Text::Alignment> {
  static constexpr std::array<const char*, 3> names{"Left", "Center", "Right"};
};

}  // namespace gf
