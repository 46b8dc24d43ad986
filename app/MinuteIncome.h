#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace gf {

// Money collected per whole game minute, for pacing.
class MinuteIncome {
 public:
  void Reset() {
    closedTotals_.clear();
    closedTotals_.reserve(256);
    lastTotal_ = 0;
  }
  // After a frame that ended at game second `time` with `total` collected so
  // far. A frame's money counts in the minute its end falls in; a frame that
  // ends exactly on a boundary still belongs to the minute before.
  void Sample(double time, double total) {
    const double minute = std::floor(std::max(0.0, time - 1e-9) / 60.0);
    while (static_cast<double>(closedTotals_.size()) < minute) closedTotals_.push_back(lastTotal_);
    lastTotal_ = total;
  }
  // One entry per minute begun, the last one still open; they add up to `total`.
  std::vector<double> PerMinute(double total) const {
    std::vector<double> out;
    out.reserve(closedTotals_.size() + 1);
    double before = 0;
    for (double closed : closedTotals_) {
      out.push_back(closed - before);
      before = closed;
    }
    out.push_back(total - before);
    return out;
  }

 private:
  std::vector<double> closedTotals_;  // collected by the end of each finished minute
  double lastTotal_ = 0;
};

}  // namespace gf
