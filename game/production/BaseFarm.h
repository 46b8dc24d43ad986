#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/timing/Subscription.h"

namespace gf {

// The base of every facility: a whole-second countdown for producers and the
// save functions keyed by the facility's own position in the world.
class BaseFarm : public Component {
 public:
  // A value for SaveFollowPosition; any other kind stores nothing.
  using SavedValue = std::variant<std::monostate, int, float, std::string>;

  // Runs `_startCountdown` (if any), sets `time` to `_timeMax`, then ticks once a
  // second: `time` drops by 1; once it is 0 or less it becomes 0, `_complete`
  // runs and the countdown ends, otherwise `_actionReduce` runs (if any). So
  // a countdown of 2.5 s reports progress at 1 s and 2 s and completes at 3 s;
  // any _timeMax <= 1 completes after 1 s. The timer dies with the object
  // (not when it is disabled). Callers start one only while none is running.
  void StartCountDownTime(float _timeMax, std::function<void()> _complete,
                          const std::function<void()>& _startCountdown = {},
                          std::function<void()> _actionReduce = {});

  void SaveFollowPosition(std::string_view key, const SavedValue& value);
  int GetValueIntFollowPosition(std::string_view key, int defaultValue) const;
  float GetValueFloatFollowPosition(std::string_view key, float defaultValue) const;
  std::string GetValueStringFollowPosition(std::string_view key,
                                           const std::string& defaultValue) const;
  // Logs that a saved count did not fit this facility's layout and was
  // brought within 0..most.
  void WarnClamped(std::string_view what, int saved, int most) const;
  // key + x + z of this facility's world position. Kept per key and rebuilt
  // only when the facility moves, so saving on every change costs no
  // allocation.
  const std::string& PositionKey(std::string_view key) const;

  // Seconds left of the running countdown; 0 once it finished. Subclasses may
  // overwrite it to shorten a running countdown.
  float time = 0;
  Subscription CountDownTime;

 private:
  struct CachedKey {
    std::string base;
    std::string full;
    float x, z;
  };
  mutable std::vector<CachedKey> keys_;
  // The running countdown's actions; the timer itself only holds `this`.
  std::function<void()> countdownComplete_;
  std::function<void()> countdownReduce_;
  uint32_t countdownId_ = 0;
};

}  // namespace gf
