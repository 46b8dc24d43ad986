#include "engine/core/Time.h"

namespace gf {

void Time::Reset() {
  s_ = TimeState{};
}

}  // namespace gf
