#pragma once

#include <functional>

namespace gf {

// Holds the run loop to a target frame rate. Vsync, when the driver gives
// it, already blocks in the swap; the pacer then only stops a fast display
// (120 Hz) or a driver without vsync from running faster than the target:
// it sleeps until the next frame is due. A frame that runs late resets the
// schedule instead of rushing to catch up.
class FramePacer {
 public:
  using Clock = std::function<double()>;  // seconds, monotonic
  using Sleep = std::function<void(double seconds)>;

  // The steady clock and a thread sleep by default.
  FramePacer();
  FramePacer(Clock clock, Sleep sleep);

  // Frames per second; 0 or less means 60.
  void SetTargetFrameRate(int fps);
  double framePeriod() const { return period_; }

  // Call once after each frame is shown. Returns the seconds slept.
  double Pace();
  // Forgets the schedule (after a pause), so the next frame is not rushed.
  void Restart();

 private:
  Clock clock_;
  Sleep sleep_;
  double period_ = 1.0 / 60.0;
  double next_ = -1;
};

}  // namespace gf
