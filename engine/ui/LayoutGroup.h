#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"

namespace gf {

class RectTransform;

// Inner margins of a layout group, in canvas units.
struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;

  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  void Reflect(Reflector& r) {
    GF_FIELD(r, left);
    GF_FIELD(r, right);
    GF_FIELD(r, top);
    GF_FIELD(r, bottom);
  }
};

// Where a group puts its children when they do not fill it.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::array<const char*, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                    "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                    "LowerLeft",  "LowerCenter",  "LowerRight"};
};

// The sizes an element asks of a layout group along one axis.
struct LayoutSizes {
  float min = 0;
  float preferred = 0;
  float flexible = 0;
};

// Places the children of its element. Layout calls SetChildren right after
// the element's own rectangle is resolved and before the children are: the
// group writes each laid-out child's anchors (to the upper-left corner),
// sizeDelta and anchoredPosition, so its children go where it says, whatever
// their Transforms were moved to. Laid-out children are the active ones with
// a RectTransform and no LayoutElement with ignoreLayout, in sibling order.
class LayoutGroup : public Component {
 public:
  static constexpr const char* kTypeName = "LayoutGroup";

  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  virtual void SetChildren(RectTransform& self) = 0;
  // What the group needs along an axis (0 = x, 1 = y) for its children,
  // padding included; read by ContentSizeFitter and by a parent group.
  virtual LayoutSizes CalculateSizes(RectTransform& self, int axis) = 0;

  // The sizes of an element as a layout group sees them: its LayoutElement,
  // else its own group's needs, else its text (when the renderer measures
  // text), else its size in the scene data.
  static LayoutSizes SizesOf(RectTransform& element, int axis);

  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void ReflectLayoutGroup(Reflector& r);

  // 0, 0.5 or 1: how far along the free space the children sit.
  float AlignmentOnAxis(int axis) const;
  // The offset from the upper-left edge (x right, y down) where children
  // needing `requiredSpaceWithoutPadding` start, by childAlignment.
  float StartOffset(const RectTransform& self, int axis, float requiredSpaceWithoutPadding) const;
  // Places a child `pos` from the upper-left edge (x right, y down), giving
  // it `size` along the axis, or keeping its own size when size < 0.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1);
  static bool IsLaidOut(RectTransform& child);
  // The laid-out children, in sibling order, into a reused buffer.
  static void CollectChildren(RectTransform& self, std::vector<RectTransform*>& out);
};

}  // namespace gf
