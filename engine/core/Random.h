#pragma once

#include <cstdint>

namespace gf {

// The game's seedable random numbers (PCG32), the same sequence for the same
// seed on every platform. Int ranges exclude the upper bound; float ranges
// include both bounds.
class Random {
 public:
  static void InitState(uint64_t seed);
  // [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // [min, max], both included.
  static float Range(float min, float max);
  // [0, 1], both included.
  static float value();
  static uint32_t NextUint();

 private:
  static inline uint64_t state_ = 0x853c49e6748fea9bULL;
  static inline uint64_t inc_ = 0xda3e39cb94b95bdbULL;
};

}  // namespace gf
