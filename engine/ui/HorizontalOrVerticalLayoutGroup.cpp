#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace gf {

void HorizontalOrVerticalLayoutGroup::ReflectRowOrColumn(Reflector& r) {
  ReflectLayoutGroup(r);
  GF_FIELD(r, spacing);
  GF_FIELD(r, childForceExpandWidth);
  GF_FIELD(r, childForceExpandHeight);
  GF_FIELD(r, childControlWidth);
  GF_FIELD(r, childControlHeight);
  GF_FIELD(r, reverseArrangement);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  LayoutSizes s;
  if (control) {
    s = SizesOf(child, axis);
  } else {
    s.min = s.preferred = child.sizeDelta[axis];
    s.flexible = 0;
  }
  if (expand) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::CalculateSizes(RectTransform& self, int axis) {
  CollectChildren(self, children_);
  const bool along = (axis == 1) == vertical_;
  const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  LayoutSizes total;
  for (RectTransform* child : children_) {
    const LayoutSizes c = ChildSizes(*child, axis);
    if (along) {
      total.min += c.min + spacing;
      total.preferred += c.preferred + spacing;
      total.flexible += c.flexible;
    } else {
      total.min = std::max(total.min, c.min);
      total.preferred = std::max(total.preferred, c.preferred);
      total.flexible = std::max(total.flexible, c.flexible);
    }
  }
  if (along && !children_.empty()) {
    total.min -= spacing;
    total.preferred -= spacing;
  }
  total.min += pad;
  total.preferred += pad;
  return total;
}

void HorizontalOrVerticalLayoutGroup::SetChildren(RectTransform& self) {
  CollectChildren(self, children_);
  if (children_.empty()) return;
  if (reverseArrangement) std::reverse(children_.begin(), children_.end());
  SetChildrenAlongAxis(self, 0);
  SetChildrenAlongAxis(self, 1);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(RectTransform& self, int axis) {
  const float size = self.rect().size[axis];
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const float alignment = AlignmentOnAxis(axis);
  const bool along = (axis == 1) == vertical_;
  const float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());

  if (!along) {
    for (RectTransform* child : children_) {
      const LayoutSizes c = ChildSizes(*child, axis);
      const float required = std::clamp(inner, c.min, c.flexible > 0 ? size : c.preferred);
      const float start = StartOffset(self, axis, required);
      if (control) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        const float inCell = (required - child->sizeDelta[axis]) * alignment;
        SetChildAlongAxis(*child, axis, start + inCell);
      }
    }
    return;
  }

  // Totals in the order the children will be placed; the buffer already is.
  float totalMin = 0;
  float totalPreferred = 0;
  float totalFlexible = 0;
  for (RectTransform* child : children_) {
    const LayoutSizes c = ChildSizes(*child, axis);
    totalMin += c.min;
    totalPreferred += c.preferred;
    totalFlexible += c.flexible;
  }
  const float gaps = spacing * static_cast<float>(children_.size() - 1);
  const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  totalMin += gaps + pad;
  totalPreferred += gaps + pad;

  float pos = axis == 0 ? padding.left : padding.top;
  float perFlexible = 0;
  const float surplus = size - totalPreferred;
  if (surplus > 0) {
    if (totalFlexible == 0)
      pos = StartOffset(self, axis, totalPreferred - pad);
    else
      perFlexible = surplus / totalFlexible;
  }
  float minToPreferred = 0;
  if (totalMin != totalPreferred)
    minToPreferred = Clamp01((size - totalMin) / (totalPreferred - totalMin));

  for (RectTransform* child : children_) {
    const LayoutSizes c = ChildSizes(*child, axis);
    const float childSize = Lerp(c.min, c.preferred, minToPreferred) + c.flexible * perFlexible;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float inCell = (childSize - child->sizeDelta[axis]) * alignment;
      SetChildAlongAxis(*child, axis, pos + inCell);
    }
    pos += childSize + spacing;
  }
}

}  // namespace gf
