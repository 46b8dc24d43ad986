#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace gf {

void ContentSizeFitter::Apply(RectTransform& self, const UiRect& parentRect) {
  for (int axis = 0; axis < 2; ++axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) continue;
    const LayoutSizes s = LayoutGroup::SizesOf(self, axis);
    const float size = mode == FitMode::MinSize ? s.min : s.preferred;
    // Under stretched anchors sizeDelta is what the element adds to its share
    // of the parent.
    const float share = parentRect.size[axis] * (self.anchorMax[axis] - self.anchorMin[axis]);
    self.sizeDelta[axis] = size - share;
  }
}

void ContentSizeFitter::OnEnable() {
  UiSystem::NotifyChanged();
}
void ContentSizeFitter::OnDisable() {
  UiSystem::NotifyChanged();
}

void ContentSizeFitter::Reflect(Reflector& r) {
  GF_FIELD(r, horizontalFit);
  GF_FIELD(r, verticalFit);
}

GF_REGISTER_COMPONENT(ContentSizeFitter);

}  // namespace gf
