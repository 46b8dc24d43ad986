#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace gf {

// Places its children in a row, left to right; see HorizontalOrVerticalLayoutGroup.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  GF_COMPONENT(HorizontalLayoutGroup)

 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(/*vertical=*/false) {}
  void Reflect(Reflector& r) override { ReflectRowOrColumn(r); }
};

}  // namespace gf
