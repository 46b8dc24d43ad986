/*
 * Turns an obstacle's local shape into a world footprint and reports when that may have changed.
 * Enabling registers it with the current NavWorld; disabling or destroying it unregisters it
 * through world_, which NavWorld sets and clears. NavWorld polls TakeChange on each update, carves
 * with Footprint and sizes the circles of non-carving obstacles by AvoidanceRadius.
 */
#include "engine/nav/NavObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavWorld.h"

namespace gf {

NavObstacle::~NavObstacle() {
  if (world_) world_->Remove(*this);
}

NavObstacleFootprint NavObstacle::Footprint() const {
  const Transform& t = transform();
  const Vec3 c = t.TransformPoint(center);
  // Mirrored objects have negative scale, but extents must not be negative.
  const Vec3 s = glm::abs(t.lossyScale());
  NavObstacleFootprint f;
  f.center = {c.x, c.z};
  if (shape == Shape::Box) {
    f.shape = NavObstacleFootprint::Shape::Box;
    f.halfSize = {0.5f * std::fabs(size.x) * s.x, 0.5f * std::fabs(size.z) * s.z};
    f.yawDegrees = NavLayout::YawDegrees(t.rotation());
    const float halfHeight = 0.5f * std::fabs(size.y) * s.y;
    f.bottom = c.y - halfHeight;
    f.top = c.y + halfHeight;
  } else {
    f.shape = NavObstacleFootprint::Shape::Cylinder;
    // The footprint stays round, so uneven scale takes the larger axis: radius 0.5 at x 1, z 3
    // gives 1.5.
    f.radius = std::fabs(radius) * std::max(s.x, s.z);
    const float halfHeight = 0.5f * std::fabs(height) * s.y;
    f.bottom = c.y - halfHeight;
    f.top = c.y + halfHeight;
  }
  return f;
}

float NavObstacle::AvoidanceRadius() const {
  const NavObstacleFootprint f = Footprint();
  if (f.shape == NavObstacleFootprint::Shape::Cylinder) return f.radius;
  // halfSize.y is the extent along z. The circle reaches the box's corners: halves of 3 and 4 give
  // 5.
  return std::sqrt(f.halfSize.x * f.halfSize.x + f.halfSize.y * f.halfSize.y);
}

bool NavObstacle::TakeChange() {
  const uint32_t change = transform().changeCount();
  const Fields now{shape, center, size, radius, height, carve};
  // The first call reports a change even if nothing moved; a true answer also resets what later
  // calls compare with.
  if (seen_ && change == seenChange_ && now == seenFields_) return false;
  seen_ = true;
  seenChange_ = change;
  seenFields_ = now;
  return true;
}

void NavObstacle::Reflect(Reflector& r) {
  GF_FIELD(r, shape);
  GF_FIELD(r, center);
  GF_FIELD(r, size);
  GF_FIELD(r, radius);
  GF_FIELD(r, height);
  GF_FIELD(r, carve);
}

void NavObstacle::Validate(std::vector<FieldProblem>& problems) const {
  // The negated comparisons also catch NaN.
  if (shape == Shape::Box && !(size.x > 0 && size.y >= 0 && size.z > 0))
    problems.push_back({"size", "x and z must be greater than 0, y at least 0"});
  if (shape == Shape::Cylinder && !(radius > 0))
    problems.push_back({"radius", "must be greater than 0"});
  if (shape == Shape::Cylinder && !(height >= 0))
    problems.push_back({"height", "must be at least 0"});
}

void NavObstacle::OnEnable() {
  if (NavWorld* nav = NavWorld::Current()) nav->Add(*this);
}

void NavObstacle::OnDisable() {
  // Null if it never registered or the world was destroyed first.
  if (world_) world_->Remove(*this);
}

GF_REGISTER_COMPONENT(NavObstacle);

}  // namespace gf
