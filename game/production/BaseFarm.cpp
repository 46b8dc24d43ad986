#include "game/production/BaseFarm.h"

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/timing/TimerScheduler.h"
#include "game/core/PlayerPrefSave.h"

namespace gf {

void BaseFarm::StartCountDownTime(float _timeMax, std::function<void()> _complete,
                                  std::function<void()> _startCountdown,
                                  std::function<void()> _actionReduce) {
  if (_startCountdown) _startCountdown();
  time = _timeMax;
  // The tick needs its own subscription to end itself; share it with the timer.
  auto self = std::make_shared<Subscription>();
  *self = timing::Every(&gameObject(), 1.0, [this, self, complete = std::move(_complete),
                                             reduce = std::move(_actionReduce)] {
    time -= 1.0f;
    if (time <= 0) {
      // The last tick completes without a progress update: progress drawn
      // from a negative remainder would overshoot the full bar.
      time = 0;
      self->Cancel();
      if (complete) complete();
      return;
    }
    if (reduce) reduce();
  });
  CountDownTime = *self;
}

std::string BaseFarm::PositionKey(const std::string& key) const {
  return PlayerPrefSave::PositionKey(key, transform().position());
}

void BaseFarm::SaveFollowPosition(const std::string& key, const SavedValue& value) {
  PrefsStore& store = PlayerPrefSave::Store();
  const std::string full = PositionKey(key);
  if (auto* i = std::get_if<int>(&value)) store.SetInt(full, *i);
  else if (auto* f = std::get_if<float>(&value)) store.SetFloat(full, *f);
  else if (auto* s = std::get_if<std::string>(&value)) store.SetString(full, *s);
}

int BaseFarm::GetValueIntFollowPosition(const std::string& key, int defaultValue) const {
  return PlayerPrefSave::Store().GetInt(PositionKey(key), defaultValue);
}

float BaseFarm::GetValueFloatFollowPosition(const std::string& key, float defaultValue) const {
  return PlayerPrefSave::Store().GetFloat(PositionKey(key), defaultValue);
}

std::string BaseFarm::GetValueStringFollowPosition(const std::string& key,
                                                   const std::string& defaultValue) const {
  return PlayerPrefSave::Store().GetString(PositionKey(key), defaultValue);
}

}  // namespace gf
