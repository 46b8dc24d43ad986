#pragma once

#include <array>

#include "engine/core/Reflector.h"

namespace gf {

// The state of a character skin in the skin popup.
enum class TypeSkin { Selected = 0, Use = 1, LockMoney = 2, LockAds = 3 };

template <>
struct EnumNames<TypeSkin> {
  static constexpr std::array<const char*, 4> names{"Selected", "Use", "LockMoney", "LockAds"};
};

}  // namespace gf
