#include "engine/core/Random.h"

namespace gf {

void Random::InitState(uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  NextUint();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  NextUint();
}

uint32_t Random::NextUint() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps the draw unbiased for spans that do not divide 2^32.
  const uint32_t threshold = (0u - span) % span;
  uint32_t r;
  do r = NextUint();
  while (r < threshold);
  return static_cast<int>(static_cast<int64_t>(min) + r % span);
}

float Random::value() {
  // 24 random bits over 2^24 - 1 reaches both 0 and 1.
  return static_cast<float>(NextUint() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
  return min + (max - min) * value();
}

}  // namespace gf
