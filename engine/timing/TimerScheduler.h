#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/ObjectHandle.h"
#include "engine/timing/Subscription.h"

namespace gf {

class SceneObject;
class World;

// One-shot and repeating timers, per-frame streams and timed step sequences,
// all on scaled game time. A timer bound to an owner object stops for good
// when the owner is destroyed; disabling or deactivating the owner does not
// stop it. Timers fire in the frame loop's timer phase, in due-time order,
// ties in the order they were made.
//
// The cost of a frame is what is due, not what is pending: timers wait in a
// binary heap and only its top is looked at.
//
// A scheduler serves one world: owners must be objects of it (a debug build
// asserts so), and its Subscriptions do nothing against another scheduler.
class TimerScheduler {
 public:
  struct Step {
    double delay;  // seconds after the previous step
    std::function<void()> action;
  };

  // `world` must outlive the scheduler's last Advance.
  explicit TimerScheduler(const World& world);
  ~TimerScheduler();
  TimerScheduler(const TimerScheduler&) = delete;
  TimerScheduler& operator=(const TimerScheduler&) = delete;

  static TimerScheduler* Current() { return EngineContext::Current().timers; }

  // Runs `action` once, `seconds` from now (at least on the next timer phase).
  Subscription After(SceneObject* owner, double seconds, std::function<void()> action);
  // Runs `action` every `period` seconds, first `firstDelay` from now. Period
  // must be positive; a smaller one is raised to a millisecond.
  Subscription Every(SceneObject* owner, double period, double firstDelay,
                     std::function<void()> action);
  // Runs `action` once per frame, from the next timer phase on.
  Subscription EveryFrame(SceneObject* owner, std::function<void()> action);
  // Runs the steps in order, each after its delay; with `loop`, starts over
  // after the last step until cancelled.
  Subscription Sequence(SceneObject* owner, std::vector<Step> steps, bool loop);

  // The timer phase: fires everything due at game time `now`.
  void Advance(double now);
  double now() const { return now_; }
  size_t pendingCount() const;

 private:
  friend class Subscription;
  enum class Kind : uint8_t { Once, Repeat, Frame, Steps };
  struct Entry {
    Kind kind = Kind::Once;
    bool active = false;
    bool hasOwner = false;
    uint32_t generation = 1;
    ObjectHandle owner;
    double period = 0;
    std::function<void()> action;
    std::vector<Step> steps;
    size_t nextStep = 0;
    bool loop = false;
  };
  struct Due {
    double time;
    uint64_t order;
    uint32_t slot;
    uint32_t generation;
  };

  uint32_t Allocate(SceneObject* owner, Kind kind, std::function<void()> action);
  void Push(uint32_t slot, double time);
  void Free(uint32_t slot);
  bool OwnerAlive(const Entry& e) const;
  bool IsLive(uint32_t slot, uint32_t generation) const;
  void Cancel(uint32_t slot, uint32_t generation);
  Subscription Make(uint32_t slot);
  double Start() const;

  static inline uint64_t nextEpoch_ = 1;

  const World& world_;
  uint64_t epoch_;
  double now_ = 0;
  uint64_t order_ = 0;
  std::deque<Entry> entries_;  // stable addresses: actions may add timers
  std::vector<uint32_t> free_;
  std::vector<Due> heap_;
  std::vector<uint32_t> frameStreams_;
};

namespace timing {

// Shorthands on the current engine's scheduler. Calling one with no engine
// alive is a bug (asserts in debug); release builds return an empty
// Subscription.
Subscription After(SceneObject* owner, double seconds, std::function<void()> action);
Subscription Every(SceneObject* owner, double period, std::function<void()> action);
Subscription Every(SceneObject* owner, double period, double firstDelay,
                   std::function<void()> action);
Subscription EveryFrame(SceneObject* owner, std::function<void()> action);
Subscription Sequence(SceneObject* owner, std::vector<TimerScheduler::Step> steps, bool loop);

}  // namespace timing
}  // namespace gf
