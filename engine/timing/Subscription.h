#pragma once

#include <cstdint>

namespace gf {

class TimerScheduler;

// Handle of a running timer, stream or step sequence. Copyable; Cancel is safe
// to call any number of times, after the timer finished, and after the
// scheduler that made it is gone. It acts on the current engine's scheduler
// only: while another engine is current it does nothing and reads inactive.
class Subscription {
 public:
  Subscription() = default;
  void Cancel();
  // True while the timer can still fire.
  bool active() const;

 private:
  friend class TimerScheduler;
  Subscription(uint64_t schedulerEpoch, uint32_t slot, uint32_t generation)
      : epoch_(schedulerEpoch), slot_(slot), generation_(generation) {}
  uint64_t epoch_ = 0;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace gf
