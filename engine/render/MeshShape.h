#pragma once

#include <array>

#include "engine/core/Reflector.h"

namespace gf {

// The procedural shapes models are built from. Each spans -0.5..0.5 on every
// axis before its part's size is applied (cylinder, cone, capsule and ring
// stand along y; a plane lies in xz facing up; a wedge is a roof whose ridge
// runs along x at the top).
enum class MeshShape { box, roundedBox, cylinder, cone, sphere, capsule, plane, ring, wedge };

template <>
struct EnumNames<MeshShape> {
  static constexpr std::array<const char*, 9> names{
      "box", "roundedBox", "cylinder", "cone", "sphere", "capsule", "plane", "ring", "wedge"};
};

}  // namespace gf
