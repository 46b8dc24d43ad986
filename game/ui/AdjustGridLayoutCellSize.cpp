/*
 * Computes the cell length that fills the panel along one axis and writes it back to the grid's
 * cellSize. Awake looks up both components and subscribes to size changes; Start does the first
 * pass, and each later size change repeats it while the component is active.
 */
#include "game/ui/AdjustGridLayoutCellSize.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace gf {

void AdjustGridLayoutCellSize::Awake() {
  rectTransform = gameObject().GetComponent<RectTransform>();
  grid = gameObject().GetComponent<GridLayoutGroup>();
  // Runs inside the layout, before the grid places its cells, so a resized
  // panel is filled in the same frame.
  if (rectTransform)
    rectTransform->AddSizeListener([this] {
      if (isActiveAndEnabled()) UpdateCellSize();
    });
}

void AdjustGridLayoutCellSize::Start() {
  UpdateCellSize();
}

void AdjustGridLayoutCellSize::UpdateCellSize() {
  if (!rectTransform || !grid) return;
  const int axis = expand == Axis::X ? 0 : 1;
  const Vec2 size = rectTransform->rect().size;
  // Clamped at 0 so that a negative length never reaches the grid.
  const float side = std::max(0.0f, grid->CellLengthToFill(axis, size[axis]));
  Vec2 cell = grid->cellSize;
  cell[axis] = side;
  // 1 - axis is the other side: with expand X, a side of 120 and a cellRatio of 0.5, cells become
  // 120 by 60. In Free mode that side keeps its old value.
  if (ratioMode == RatioMode::Fixed) cell[1 - axis] = side * cellRatio;
  grid->cellSize = cell;
}

void AdjustGridLayoutCellSize::Reflect(Reflector& r) {
  GF_FIELD(r, expand);
  GF_FIELD(r, ratioMode);
  GF_FIELD(r, cellRatio);
}

void AdjustGridLayoutCellSize::Validate(std::vector<FieldProblem>& problems) const {
  if (!std::isfinite(cellRatio) || cellRatio < 0 || cellRatio > 100)
    problems.push_back({"cellRatio", "must be from 0 to 100"});
}

GF_REGISTER_COMPONENT(AdjustGridLayoutCellSize);

}  // namespace gf
