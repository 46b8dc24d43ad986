#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "engine/nav/NavLayout.h"

namespace gf {

class NavWorld;

// Marks ground that agents may walk on: a rectangle of `size` (x by z, in the
// object's local units, scaled by its world scale) centred on the object,
// turned with its yaw, whose walkable top lies at the object's world y.
// Enabling or disabling it rebuilds the navigation mesh at the next
// navigation step; moving or resizing it, once it has kept still for a
// quarter of a second.
class NavSurface : public Component {
  GF_COMPONENT(NavSurface)

 public:
  Vec3 size{10, 0, 10};  // y unused

  ~NavSurface() override;

  // The footprint in world units, from the current transform.
  NavSurfaceFootprint Footprint() const;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavWorld;
  // Whether the footprint may differ from when this was last asked: the
  // transform (or one above it) moved, or `size` changed.
  bool TakeChange();

  NavWorld* world_ = nullptr;  // the world it is registered with
  bool seen_ = false;
  uint32_t seenChange_ = 0;
  Vec3 seenSize_{0, 0, 0};
};

}  // namespace gf
