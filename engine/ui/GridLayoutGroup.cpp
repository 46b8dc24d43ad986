#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace gf {
namespace {

// Written to survive d = INT_MAX (a grid with no room limit).
int CeilDiv(int n, int d) {
  return d <= 0 ? n : (n <= 0 ? 0 : 1 + (n - 1) / d);
}

}  // namespace

float GridLayoutGroup::InnerLength(int axis, float rectLength) const {
  return rectLength - (axis == 0 ? padding.horizontal() : padding.vertical());
}

float GridLayoutGroup::CellLengthToFill(int axis, float rectLength, int count) const {
  if (count < 1) return cellSize[axis];
  return (InnerLength(axis, rectLength) - spacing[axis] * static_cast<float>(count - 1)) /
         static_cast<float>(count);
}

int GridLayoutGroup::FittingCells(int axis, float rectLength) const {
  const float step = cellSize[axis] + spacing[axis];
  if (step <= 0) return INT_MAX;
  // The small slack keeps a rectangle that fits exactly from losing a cell to rounding.
  return std::max(1, static_cast<int>(std::floor(
                         (InnerLength(axis, rectLength) + spacing[axis] + 0.001f) / step)));
}

void GridLayoutGroup::SetChildren(RectTransform& self) {
  CollectChildren(self, children_);
  const int n = static_cast<int>(children_.size());
  if (n == 0) return;
  const Vec2 size = self.rect().size;

  int countX = 1;
  int countY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    countX = std::max(1, constraintCount);
    countY = CeilDiv(n, countX);
  } else if (constraint == Constraint::FixedRowCount) {
    countY = std::max(1, constraintCount);
    countX = CeilDiv(n, countY);
  } else {
    countX = FittingCells(0, size.x);
    countY = FittingCells(1, size.y);
  }

  const bool horizontal = startAxis == StartAxis::Horizontal;
  const int perMainAxis = horizontal ? countX : countY;
  int actualX;
  int actualY;
  if (horizontal) {
    actualX = std::clamp(countX, 1, n);
    actualY = std::clamp(countY, 1, CeilDiv(n, perMainAxis));
  } else {
    actualY = std::clamp(countY, 1, n);
    actualX = std::clamp(countX, 1, CeilDiv(n, perMainAxis));
  }

  const Vec2 required(actualX * cellSize.x + (actualX - 1) * spacing.x,
                      actualY * cellSize.y + (actualY - 1) * spacing.y);
  const Vec2 start(StartOffset(self, 0, required.x), StartOffset(self, 1, required.y));
  const int corner = static_cast<int>(startCorner);
  const bool fromRight = corner % 2 == 1;
  const bool fromBottom = corner / 2 == 1;

  for (int i = 0; i < n; ++i) {
    int x = horizontal ? i % perMainAxis : i / perMainAxis;
    int y = horizontal ? i / perMainAxis : i % perMainAxis;
    if (fromRight) x = actualX - 1 - x;
    if (fromBottom) y = actualY - 1 - y;
    SetChildAlongAxis(*children_[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
    SetChildAlongAxis(*children_[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
  }
}

LayoutSizes GridLayoutGroup::CalculateSizes(RectTransform& self, int axis) {
  CollectChildren(self, children_);
  const int n = static_cast<int>(children_.size());
  int cells;
  if (axis == 0) {
    if (constraint == Constraint::FixedColumnCount)
      cells = std::max(1, constraintCount);
    else if (constraint == Constraint::FixedRowCount)
      cells = CeilDiv(n, std::max(1, constraintCount));
    else
      cells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  } else {
    if (constraint == Constraint::FixedColumnCount)
      cells = CeilDiv(n, std::max(1, constraintCount));
    else if (constraint == Constraint::FixedRowCount)
      cells = std::max(1, constraintCount);
    else {
      const float width = self.laidOut() ? self.rect().size.x : self.sizeDelta.x;
      cells = CeilDiv(n, FittingCells(0, width));
    }
  }
  cells = std::max(cells, 0);
  const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  LayoutSizes s;
  s.preferred = pad + std::max(0.0f, (cellSize[axis] + spacing[axis]) * cells - spacing[axis]);
  s.min = s.preferred;
  return s;
}

void GridLayoutGroup::Reflect(Reflector& r) {
  ReflectLayoutGroup(r);
  GF_FIELD(r, cellSize);
  GF_FIELD(r, spacing);
  GF_FIELD(r, startCorner);
  GF_FIELD(r, startAxis);
  GF_FIELD(r, constraint);
  GF_FIELD(r, constraintCount);
}

void GridLayoutGroup::Validate(std::vector<FieldProblem>& problems) const {
  LayoutGroup::Validate(problems);
  if (cellSize.x < 0 || cellSize.y < 0) problems.push_back({"cellSize", "must not be negative"});
  if (constraint != Constraint::Flexible && constraintCount < 1)
    problems.push_back({"constraintCount", "must be at least 1 with a fixed column or row count"});
}

GF_REGISTER_COMPONENT(GridLayoutGroup);

}  // namespace gf
