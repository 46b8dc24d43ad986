#pragma once

#include <cstdint>

namespace gf {

// A checked reference to a scene object: an index into the world's slot table
// and the generation the slot had when the handle was taken. Once the object
// is destroyed the slot's generation moves on and the handle stops resolving.
// Handles are what timers, tweens and anything else that can outlive an
// object keep; plain pointers are for references inside one scene.
struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object

  bool IsNull() const { return generation == 0; }
  friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

}  // namespace gf
