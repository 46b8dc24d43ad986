#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace gf {

// Places its children in a column, top to bottom; see HorizontalOrVerticalLayoutGroup.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  GF_COMPONENT(VerticalLayoutGroup)

 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(/*vertical=*/true) {}
  void Reflect(Reflector& r) override { ReflectRowOrColumn(r); }
};

}  // namespace gf
