#pragma once

#include <string_view>

namespace gf {

// The facilities' refusal sink ("full storage", " storage empty", ...). It
// accepts the text and drops it: refusals are normal play, not diagnostics.
class DebugLog {
 public:
  static void Log(std::string_view log);
};

}  // namespace gf
