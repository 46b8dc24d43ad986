#pragma once

#include <array>

#include "engine/core/Reflector.h"

namespace gf {

// The player's farm activity: which tool is in hand.
enum class StatusPlayer { none = 0, free = 1, gieohat = 2, thuhoach = 3, tuoinuoc = 4 };

template <>
struct EnumNames<StatusPlayer> {
  static constexpr std::array<const char*, 5> names{"none", "free", "gieohat", "thuhoach",
                                                    "tuoinuoc"};
};

}  // namespace gf
