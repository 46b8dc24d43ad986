#pragma once

#include <array>
#include <vector>

#include "engine/ui/LayoutGroup.h"

namespace gf {

// Places its children in a grid of equal cells (cellSize, canvas units)
// separated by spacing, inside the padding. The grid fills along startAxis
// from startCorner; with FixedColumnCount (or FixedRowCount) it has exactly
// constraintCount columns (rows), with Flexible as many as fit. A block of
// cells smaller than the rectangle sits by childAlignment.
class GridLayoutGroup : public LayoutGroup {
  GF_COMPONENT(GridLayoutGroup)

 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  // The room for cells along an axis (0 = x, 1 = y) of a rectangle that long:
  // the length without the padding of that axis.
  float InnerLength(int axis, float rectLength) const;
  // The cell length that makes `count` cells and their spacing fill a
  // rectangle that long along an axis: (length − padding − spacing ×
  // (count − 1)) ÷ count. A count below 1 gives the current cell length.
  float CellLengthToFill(int axis, float rectLength, int count) const;
  // The same with count = constraintCount (the fixed column or row count).
  float CellLengthToFill(int axis, float rectLength) const {
    return CellLengthToFill(axis, rectLength, constraintCount);
  }

  void SetChildren(RectTransform& self) override;
  LayoutSizes CalculateSizes(RectTransform& self, int axis) override;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 private:
  int FittingCells(int axis, float rectLength) const;
  std::vector<RectTransform*> children_;
};

template <>
struct EnumNames<GridLayoutGroup::Corner> {
  static constexpr std::array<const char*, 4> names{"UpperLeft", "UpperRight", "LowerLeft",
                                                    "LowerRight"};
};
template <>
struct EnumNames<GridLayoutGroup::StartAxis> {
  static constexpr std::array<const char*, 2> names{"Horizontal", "Vertical"};
};
template <>
struct EnumNames<GridLayoutGroup::Constraint> {
  static constexpr std::array<const char*, 3> names{"Flexible", "FixedColumnCount",
                                                    "FixedRowCount"};
};

}  // namespace gf
