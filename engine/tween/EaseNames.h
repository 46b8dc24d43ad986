/*
 * Gives the reflection code a table of curve names in which each name's index is the enumerator's
 * value.
 */
#pragma once

#include <array>

#include "engine/core/Reflector.h"
#include "engine/tween/Ease.h"

namespace gf {

// Lets scene data name an easing curve ("ease": "OutBack").
template <>
struct EnumNames<Ease> {
  // Holds the same spellings in the same order as kNames in Ease.cpp; a new curve needs its name
  // at the matching position in both.
  static constexpr std::array<const char*, 31> names{
      "Linear",     "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
      "InOutQuad",  "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
      "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
      "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
      "InOutBack",  "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
      "InOutBounce"};
};
static_assert(static_cast<int>(Ease::InOutBounce) == 30, "keep the names in step with the curves");

}  // namespace gf
