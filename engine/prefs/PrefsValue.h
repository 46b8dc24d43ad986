#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace gf {

// One stored preference. The alternative held is its kind: a 32-bit int, a
// 32-bit float or a string (any bytes).
using PrefsValue = std::variant<std::int32_t, float, std::string>;

}  // namespace gf
