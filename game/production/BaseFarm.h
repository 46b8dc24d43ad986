#pragma once

#include <functional>
#include <string>
#include <variant>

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
                          std::function<void()> _startCountdown = {},
                          std::function<void()> _actionReduce = {});

  void SaveFollowPosition(const std::string& key, const SavedValue& value);
  int GetValueIntFollowPosition(const std::string& key, int defaultValue) const;
  float GetValueFloatFollowPosition(const std::string& key, float defaultValue) const;
  std::string GetValueStringFollowPosition(const std::string& key, const std::string& defaultValue) const;
  // key + x + z of this facility's world position.
  std::string PositionKey(const std::string& key) const;

  // Seconds left of the running countdown; 0 once it finished. Subclasses may
  // overwrite it to shorten a running countdown.
  float time = 0;
  Subscription CountDownTime;
};

}  // namespace gf
