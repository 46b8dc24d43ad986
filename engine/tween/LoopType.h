#pragma once

#include <cstdint>

namespace gf {

// How a looping tween starts its next loop.
enum class LoopType : uint8_t {
  Restart,      // jump back to the start value and play forward again
  Yoyo,         // play backward, then forward, alternately
  Incremental,  // keep going: every loop starts where the last one ended
};

}  // namespace gf
