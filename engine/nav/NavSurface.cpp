/*
 * Gives NavWorld a flat walkable rectangle in world units and reports when it may have changed.
 * NavWorld sets and clears world_ as the component registers and unregisters, and polls TakeChange
 * before it collects footprints into a layout.
 */
#include "engine/nav/NavSurface.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavWorld.h"

namespace gf {

NavSurface::~NavSurface() {
  if (world_) world_->Remove(*this);
}

NavSurfaceFootprint NavSurface::Footprint() const {
  const Transform& t = transform();
  const Vec3 p = t.position();
  const Vec3 s = t.lossyScale();
  NavSurfaceFootprint f;
  f.center = {p.x, p.z};
  // Absolute, as scale can be negative: size 10 at scale -2 gives a half extent of 10.
  f.halfSize = {0.5f * std::fabs(size.x * s.x), 0.5f * std::fabs(size.z * s.z)};
  f.yawDegrees = NavLayout::YawDegrees(t.rotation());
  f.top = p.y;
  return f;
}

bool NavSurface::TakeChange() {
  const uint32_t change = transform().changeCount();
  // Asking consumes the change: a second call with nothing altered in between returns false.
  if (seen_ && change == seenChange_ && size == seenSize_) return false;
  seen_ = true;
  seenChange_ = change;
  seenSize_ = size;
  return true;
}

void NavSurface::Reflect(Reflector& r) {
  GF_FIELD(r, size);
}

void NavSurface::Validate(std::vector<FieldProblem>& problems) const {
  if (!(size.x > 0 && size.z > 0)) problems.push_back({"size", "x and z must be greater than 0"});
}

void NavSurface::OnEnable() {
  // Without a current world the surface stays unregistered.
  if (NavWorld* nav = NavWorld::Current()) nav->Add(*this);
}

void NavSurface::OnDisable() {
  if (world_) world_->Remove(*this);
}

GF_REGISTER_COMPONENT(NavSurface);

}  // namespace gf
