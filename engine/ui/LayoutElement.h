#pragma once

#include "engine/core/Component.h"

namespace gf {

// Overrides the sizes a layout group reads for this element (canvas units; a
// negative value means "not set": the group falls back to the element's own
// layout group, its text, or its size in the scene data). ignoreLayout takes
// the element out of its parent's group altogether.
class LayoutElement : public Component {
  GF_COMPONENT(LayoutElement)

 public:
  bool ignoreLayout = false;
  float minWidth = -1;
  float minHeight = -1;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;

  void Reflect(Reflector& r) override;
};

}  // namespace gf
