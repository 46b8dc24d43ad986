#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Reflector.h"

namespace gf {

class RectTransform;
struct UiRect;

// Sizes its element to what it needs (LayoutGroup::SizesOf: its layout
// group's children plus padding, its LayoutElement, or its text) on the
// fitted axes; Layout applies it just before resolving the element. The usual
// use: the content of a scroll view grows with its rows.
class ContentSizeFitter : public Component {
  GF_COMPONENT(ContentSizeFitter)

 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // Writes the fitted sizes into the element's sizeDelta.
  void Apply(RectTransform& self, const UiRect& parentRect);

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

template <>
struct EnumNames<ContentSizeFitter::FitMode> {
  static constexpr std::array<const char*, 3> names{"Unconstrained", "MinSize", "PreferredSize"};
};

}  // namespace gf
