#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"

namespace gf {

// A line or block of UI text.
class Text : public Component {
  GF_COMPONENT(Text)

 public:
  enum class Alignment { Left, Center, Right };

  std::string text;
  float fontSize = 32;
  Color color{1, 1, 1, 1};
  Alignment alignment = Alignment::Center;
  bool outline = false;

  void SetText(std::string value) { text = std::move(value); }
  void Reflect(Reflector& r) override;
};

template <>
struct EnumNames<Text::Alignment> {
  static constexpr std::array<const char*, 3> names{"Left", "Center", "Right"};
};

}  // namespace gf
