#pragma once

#include <vector>

#include "engine/ui/LayoutGroup.h"

namespace gf {

// Places its children in one row (horizontal) or column (vertical), spacing
// apart, inside the padding, first child at the left / top (the last with
// reverseArrangement).
//
// With childControlWidth / childControlHeight the group sizes its children on
// that axis from what they ask (LayoutGroup::SizesOf: min, preferred,
// flexible): along the row the sizes blend from min to preferred when room is
// short, and room to spare goes to flexible children; across it a child fills
// the inner size when it is flexible, else takes its preferred size. Without
// control a child keeps its own size. childForceExpand makes every child
// flexible on that axis, so the children share the spare room (without
// control they keep their size and the room becomes gaps). Children that
// leave room sit by childAlignment.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool reverseArrangement = false;

  void SetChildren(RectTransform& self) override;
  LayoutSizes CalculateSizes(RectTransform& self, int axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void ReflectRowOrColumn(Reflector& r);

 private:
  LayoutSizes ChildSizes(RectTransform& child, int axis) const;
  void SetChildrenAlongAxis(RectTransform& self, int axis);
  bool vertical_;
  std::vector<RectTransform*> children_;
};

}  // namespace gf
