/*
 * Gives layout groups their shared arithmetic: which children take part, what size each asks for,
 * and how a position from the upper-left corner becomes anchors and offsets. SizesOf asks a nested
 * group for its CalculateSizes, so a parent's request can include needs from further down the
 * tree. Enabling or disabling a group reports a change to the UI system.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace gf {

void LayoutGroup::ReflectLayoutGroup(Reflector& r) {
  GF_FIELD(r, padding);
  GF_FIELD(r, childAlignment);
}

void LayoutGroup::Validate(std::vector<FieldProblem>& problems) const {
  if (padding.left < 0 || padding.right < 0 || padding.top < 0 || padding.bottom < 0)
    problems.push_back({"padding", "margins must not be negative"});
}

void LayoutGroup::OnEnable() {
  UiSystem::NotifyChanged();
}
void LayoutGroup::OnDisable() {
  UiSystem::NotifyChanged();
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  // The enum runs row by row, three to a row: MiddleRight is 5, so x gives 5 % 3 = 2, or 1.0, and
  // y gives 5 / 3 = 1, or 0.5.
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(const RectTransform& self, int axis,
                               float requiredSpaceWithoutPadding) const {
  const float required =
      requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  // Width 200, side paddings of 10 and children needing 100 leave 80; centred, they start at 10 +
  // 40 = 50. If children overflow, the surplus is negative and centring spills them equally past
  // both ends of the padded area.
  const float surplus = self.rect().size[axis] - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.anchorMin = Vec2(0, 1);
  child.anchorMax = Vec2(0, 1);
  if (size >= 0) child.sizeDelta[axis] = size;
  // With pos 10, size 40 and pivot.y 0.5 the y result is -10 - 20 = -30, the pivot's place below
  // the top edge.
  const float s = child.sizeDelta[axis];
  // Positions run down from the top edge; anchoredPosition runs up.
  child.anchoredPosition[axis] =
      axis == 0 ? pos + s * child.pivot.x : -pos - s * (1 - child.pivot.y);
}

bool LayoutGroup::IsLaidOut(RectTransform& child) {
  if (!child.gameObject().activeSelf()) return false;
  const LayoutElement* e = child.parts().layoutElement;
  return !(e && e->enabled() && e->ignoreLayout);
}

void LayoutGroup::CollectChildren(RectTransform& self, std::vector<RectTransform*>& out) {
  out.clear();
  for (Transform* t : self.transform().children()) {
    RectTransform* rt = t->gameObject().GetComponent<RectTransform>();
    if (rt && IsLaidOut(*rt)) out.push_back(rt);
  }
}

LayoutSizes LayoutGroup::SizesOf(RectTransform& element, int axis) {
  const RectTransform::Parts& p = element.parts();
  LayoutSizes s;
  bool havePreferred = false;
  if (p.layoutGroup && p.layoutGroup->enabled()) {
    s = p.layoutGroup->CalculateSizes(element, axis);
    havePreferred = true;
  } else if (p.text && p.text->enabled()) {
    Vec2 measured;
    UiSystem* ui = UiSystem::Current();
    // Text height depends on the wrapped width, so the width has to be resolved first; -1 is
    // passed while none is known.
    const float wrap = axis == 1 && element.laidOut() ? element.rect().size.x : -1;
    if (ui && ui->MeasureText(*p.text, wrap, measured)) {
      s.preferred = measured[axis];
      havePreferred = true;
    }
  }
  if (!havePreferred) s.preferred = element.naturalSize()[axis];
  if (const LayoutElement* e = p.layoutElement; e && e->enabled()) {
    const float mn = axis == 0 ? e->minWidth : e->minHeight;
    const float pr = axis == 0 ? e->preferredWidth : e->preferredHeight;
    const float fl = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (mn >= 0) s.min = mn;
    if (pr >= 0) s.preferred = pr;
    if (fl >= 0) s.flexible = fl;
  }
  // A minimum wins over a smaller preference: min 80 and preferred 50 ask for 80.
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

}  // namespace gf
