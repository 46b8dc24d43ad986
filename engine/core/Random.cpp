/*
 * Every draw advances one linear congruential state and scrambles its previous value into 32 bits.
 * Seeding, integer ranges and floats all go through that step, so any draw shifts what later calls
 * get. An integer range may take several draws, or none when it is empty.
 */
#include "engine/core/Random.h"

namespace gf {
namespace {

uint32_t Next(RandomState& s) {
  const uint64_t old = s.state;
  s.state = old * 6364136223846793005ULL + s.inc;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  // Masking keeps rot 0 from becoming a shift by 32, which is undefined.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace

RandomState RandomState::Seeded(uint64_t seed) {
  RandomState s;
  s.state = 0;
  s.inc = (seed << 1u) | 1u;
  Next(s);
  s.state += 0x853c49e6748fea9bULL ^ seed;
  Next(s);
  return s;
}

void Random::InitState(uint64_t seed) {
  state() = RandomState::Seeded(seed);
}

uint32_t Random::NextUint() {
  return Next(state());
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, since max - min can overflow an int.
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
