/*
 * Takes a message and discards it, with no output or state.
 */
#include "game/core/DebugLog.h"

namespace gf {

void DebugLog::Log(std::string_view log) {
  (void)log;
}

}  // namespace gf
