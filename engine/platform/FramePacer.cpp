/*
 * Keeps a schedule of due times in next_ and sleeps until the next one, using a clock and sleep
 * that can be replaced.
 */
#include "engine/platform/FramePacer.h"

#include <chrono>
#include <thread>

namespace gf {

FramePacer::FramePacer()
    : FramePacer(
          [] {
            return std::chrono::duration<double>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
          },
          [](double seconds) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
          }) {}

FramePacer::FramePacer(Clock clock, Sleep sleep)
    : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

void FramePacer::SetTargetFrameRate(int fps) {
  period_ = 1.0 / (fps > 0 ? fps : 60);
}

void FramePacer::Restart() {
  next_ = -1;
}

double FramePacer::Pace() {
  const double now = clock_();
  if (next_ < 0 || now > next_ + period_) {
    // First frame, or more than a frame late: start the schedule from now.
    next_ = now + period_;
    return 0;
  }
  const double wait = next_ - now;
  // Steps from the due time, not the wake-up time, so oversleeping does not add up. With a 10 ms
  // period and 100 due, arriving at 105 skips the sleep and leaves 110 due.
  next_ += period_;
  if (wait <= 0) return 0;
  sleep_(wait);
  return wait;
}

}  // namespace gf
