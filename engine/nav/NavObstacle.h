#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "engine/nav/NavLayout.h"

namespace gf {

class NavWorld;

// Something agents must go around: a box of `size` turned with the object's
// yaw, or an upright cylinder of `radius` and `height`, centred on the object
// plus `center` (local units, scaled by the object's world scale).
//
// A carving obstacle (the default) is cut out of the navigation mesh, grown by
// the agent radius; enabling or disabling it rebuilds the mesh at the next
// navigation step, moving or resizing it once it has kept still for a quarter
// of a second. A non-carving one leaves the mesh alone and is met by
// the crowd's local avoidance as a circle that follows the object: cheap to
// move, but agents only see it within their avoidance range, so keep it for
// small or moving things.
class NavObstacle : public Component {
  GF_COMPONENT(NavObstacle)

 public:
  enum class Shape { Box, Cylinder };

  Shape shape = Shape::Box;
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};   // box
  float radius = 0.5f;  // cylinder
  float height = 2.0f;  // cylinder
  bool carve = true;

  ~NavObstacle() override;

  // The footprint in world units, from the current transform.
  NavObstacleFootprint Footprint() const;
  // Radius of the circle a non-carving obstacle is avoided as.
  float AvoidanceRadius() const;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavWorld;
  // Whether the footprint or carving may differ from when this was last
  // asked: the transform (or one above it) moved, or a field changed.
  bool TakeChange();

  struct Fields {
    Shape shape = Shape::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{0, 0, 0};
    float radius = 0;
    float height = 0;
    bool carve = false;
    bool operator==(const Fields&) const = default;
  };
  NavWorld* world_ = nullptr;
  bool seen_ = false;
  uint32_t seenChange_ = 0;
  Fields seenFields_;
  int crowdIndex_ = -1;  // slot of its avoidance circle, while not carving
  Vec3 pinnedAt_{0, 0, 0};
};

template <>
struct EnumNames<NavObstacle::Shape> {
  static constexpr std::array<const char*, 2> names{"Box", "Cylinder"};
};

}  // namespace gf
