#pragma once

#include <cstdint>

namespace gf {

// A checked reference to a scene object: the world it lives in, an index into
// that world's slot table and the generation the slot had when the handle was
// taken. Once the object is destroyed the slot's generation moves on and the
// handle stops resolving; in any other world (a later engine's, whose slots
// start over) it never resolves.
// Handles are what timers, tweens and anything else that can outlive an
// object keep; plain pointers are for references inside one scene.
struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  uint32_t world = 0;       // World::id() of the world that made it

  bool IsNull() const { return generation == 0; }
  friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

}  // namespace gf
