#include "engine/core/BoundEvent.h"

namespace gf {

void BoundEvent::Invoke() const {
  for (size_t i = 0, n = persistent_.size(); i < n; ++i) persistent_[i]();
  // A listener may add listeners (the water button does); copy each before
  // calling so a reallocation cannot pull it away mid-call.
  for (size_t i = 0, n = listeners_.size(); i < n; ++i) {
    Listener call = listeners_[i];
    call();
  }
}

}  // namespace gf
