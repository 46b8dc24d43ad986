/*
 * Gives farm objects a one-second countdown and saved values keyed by where the object stands. The
 * countdown keeps its remaining time, callbacks and id in members, so an object has one at a time
 * and a new start replaces the old. Saving and loading build their key through the same cached
 * lookup, so a value is found again only from the same x and z.
 */
#include "game/production/BaseFarm.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/timing/TimerScheduler.h"
#include "game/core/PlayerPrefSave.h"

namespace gf {

// Time runs in whole ticks: 2.5 seconds leaves 1.5, then 0.5, and completes on the third tick.
void BaseFarm::StartCountDownTime(float _timeMax, std::function<void()> _complete,
                                  const std::function<void()>& _startCountdown,
                                  std::function<void()> _actionReduce) {
  if (_startCountdown) _startCountdown();
  time = _timeMax;
  countdownComplete_ = std::move(_complete);
  countdownReduce_ = std::move(_actionReduce);
  // The id tells this countdown's ticks from those of one started later.
  const uint32_t id = ++countdownId_;
  CountDownTime = timing::Every(&gameObject(), 1.0, [this, id] {
    if (id != countdownId_) return;
    time -= 1.0f;
    if (time <= 0) {
      // The last tick completes without a progress update: progress drawn
      // from a negative remainder would overshoot the full bar.
      time = 0;
      CountDownTime.Cancel();
      ++countdownId_;
      // Moved out, with the id already raised, so that the callback may start another countdown
      // without overwriting itself or having the new one cancelled.
      auto complete = std::move(countdownComplete_);
      if (complete) complete();
      return;
    }
    if (countdownReduce_) countdownReduce_();
  });
}

// Only reports; the caller does the clamping.
void BaseFarm::WarnClamped(std::string_view what, int saved, int most) const {
  std::string line = "#";
  line += gameObject().Path();
  line += ": saved ";
  line += what;
  line += ' ';
  line += std::to_string(saved);
  line += " brought within 0..";
  line += std::to_string(most);
  Log::Warning(line);
}

// The full key is rebuilt only when x or z differs from the cached one; a change in height alone
// keeps it. The reference points into keys_, so use it before another call adds or rewrites an
// entry.
const std::string& BaseFarm::PositionKey(std::string_view key) const {
  const Vec3 at = transform().position();
  for (CachedKey& k : keys_) {
    if (k.base != key) continue;
    if (k.x != at.x || k.z != at.z) {
      k.full = PlayerPrefSave::PositionKey(key, at);
      k.x = at.x;
      k.z = at.z;
    }
    return k.full;
  }
  keys_.push_back({std::string(key), PlayerPrefSave::PositionKey(key, at), at.x, at.z});
  return keys_.back().full;
}

// The type held picks the store call, so read the value back with the getter of that type.
void BaseFarm::SaveFollowPosition(std::string_view key, const SavedValue& value) {
  PrefsStore& store = PlayerPrefSave::Store();
  const std::string& full = PositionKey(key);
  if (auto* i = std::get_if<int>(&value))
    store.SetInt(full, *i);
  else if (auto* f = std::get_if<float>(&value))
    store.SetFloat(full, *f);
  else if (auto* s = std::get_if<std::string>(&value))
    store.SetString(full, *s);
}

int BaseFarm::GetValueIntFollowPosition(std::string_view key, int defaultValue) const {
  return PlayerPrefSave::Store().GetInt(PositionKey(key), defaultValue);
}

float BaseFarm::GetValueFloatFollowPosition(std::string_view key, float defaultValue) const {
  return PlayerPrefSave::Store().GetFloat(PositionKey(key), defaultValue);
}

std::string BaseFarm::GetValueStringFollowPosition(std::string_view key,
                                                   const std::string& defaultValue) const {
  return PlayerPrefSave::Store().GetString(PositionKey(key), defaultValue);
}

}  // namespace gf
