#pragma once

#include <cstdint>

#include "engine/core/EngineContext.h"

namespace gf {

// PCG32 state: where a sequence of draws stands.
struct RandomState {
  uint64_t state = 0x853c49e6748fea9bULL;
  uint64_t inc = 0xda3e39cb94b95bdbULL;

  // The state a sequence starts from with this seed.
  static RandomState Seeded(uint64_t seed);
};

// The game's seedable random numbers (PCG32), the same sequence for the same
// seed on every platform. Int ranges exclude the upper bound; float ranges
// include both bounds. Each engine draws from a state of its own (seeded from
// its settings); these draw from the current engine's.
class Random {
 public:
  // Restarts the current sequence from `seed`.
  static void InitState(uint64_t seed);
  // [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // [min, max], both included.
  static float Range(float min, float max);
  // [0, 1], both included.
  static float value();
  static uint32_t NextUint();

 private:
  static RandomState& state() {
    RandomState* current = EngineContext::Current().random;
    return current ? *current : detached_;
  }
  // Drawn from while no engine is alive.
  static inline RandomState detached_;
};

}  // namespace gf
