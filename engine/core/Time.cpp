/*
 * Overwrites the whole current time state with its default values.
 */
#include "engine/core/Time.h"

namespace gf {

void Time::Reset() {
  state() = TimeState{};
}

}  // namespace gf
