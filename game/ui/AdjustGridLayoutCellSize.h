#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Reflector.h"

namespace gf {

class GridLayoutGroup;
class RectTransform;

// Sizes a grid's cells so its fixed columns (or rows) fill the panel along
// one axis; the other side keeps its size or follows at a fixed ratio.
// Recomputed at start-up and whenever the panel changes size.
class AdjustGridLayoutCellSize : public Component {
  GF_COMPONENT(AdjustGridLayoutCellSize)

 public:
  enum class Axis { X = 0, Y = 1 };
  enum class RatioMode { Free = 0, Fixed = 1 };

  Axis expand = Axis::X;
  RatioMode ratioMode = RatioMode::Free;
  float cellRatio = 1;
  // Both taken from this object when it wakes ("transform" in scene data is
  // the panel's rectangle, which is always this object's).
  RectTransform* rectTransform = nullptr;
  GridLayoutGroup* grid = nullptr;

  // Sets the grid's cell size from the panel's current rectangle.
  void UpdateCellSize();

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Awake() override;
  void Start() override;
};

template <>
struct EnumNames<AdjustGridLayoutCellSize::Axis> {
  static constexpr std::array<const char*, 2> names{"X", "Y"};
};
template <>
struct EnumNames<AdjustGridLayoutCellSize::RatioMode> {
  static constexpr std::array<const char*, 2> names{"Free", "Fixed"};
};

}  // namespace gf
