/*
 * Runs delayed, repeating and stepped actions from a heap ordered by due time, and per-frame
 * actions from a separate list. Each timer occupies a slot in entries_; heap items and
 * Subscriptions refer to it by slot and generation, so freeing a slot makes old references
 * harmless. Cancelling only marks the entry, and Advance frees it when it next comes across it.
 * Advance is to be called with the current time, and runs due timers before frame streams. The
 * functions in `timing` pass their calls to the current scheduler.
 */
#include "engine/timing/TimerScheduler.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace gf {
namespace {

// Frame times are sums of 1/60; a due time within this of now counts as due.
constexpr double kEpsilon = 1e-6;

// The standard heap keeps the greatest item in front, so ordering by "later" puts the earliest
// there. Equal times fire in the order they were pushed.
bool Later(const auto& a, const auto& b) {
  return a.time != b.time ? a.time > b.time : a.order > b.order;
}

}  // namespace

// Each scheduler takes a new epoch, which lets a Subscription tell it from an earlier one.
TimerScheduler::TimerScheduler(const World& world) : world_(world), epoch_(nextEpoch_++) {}

TimerScheduler::~TimerScheduler() = default;

uint32_t TimerScheduler::Allocate(SceneObject* owner, Kind kind, std::function<void()> action) {
  GF_ASSERT(!owner || &owner->world() == &world_,
            "timer owner is an object of another engine's world");
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  // A reused entry still holds old values, so all of them are set again except the generation,
  // which Free has already moved on.
  Entry& e = entries_[slot];
  e.kind = kind;
  e.active = true;
  e.hasOwner = owner != nullptr;
  e.owner = owner ? owner->handle() : ObjectHandle{};
  e.action = std::move(action);
  e.steps.clear();
  e.nextStep = 0;
  e.loop = false;
  e.period = 0;
  return slot;
}

void TimerScheduler::Free(uint32_t slot) {
  Entry& e = entries_[slot];
  e.active = false;
  e.action = nullptr;
  e.steps.clear();
  // Outdates every handle and heap item of this slot. On wrap-around 0 is skipped, as a default
  // Subscription carries it.
  if (++e.generation == 0) e.generation = 1;
  free_.push_back(slot);
}

void TimerScheduler::Push(uint32_t slot, double time) {
  heap_.push_back({time, order_++, slot, entries_[slot].generation});
  std::push_heap(heap_.begin(), heap_.end(),
                 [](const Due& a, const Due& b) { return Later(a, b); });
}

double TimerScheduler::Start() const {
  // A timer made during a frame counts from that frame's time, not from the
  // last timer phase (a frame earlier).
  return std::max(now_, Time::time());
}

Subscription TimerScheduler::Make(uint32_t slot) {
  return Subscription(epoch_, slot, entries_[slot].generation);
}

bool TimerScheduler::OwnerAlive(const Entry& e) const {
  // A timer without an owner lives until it finishes or is cancelled.
  return !e.hasOwner || world_.IsAlive(e.owner);
}

bool TimerScheduler::IsLive(uint32_t slot, uint32_t generation) const {
  if (slot >= entries_.size()) return false;
  const Entry& e = entries_[slot];
  return e.generation == generation && e.active && OwnerAlive(e);
}

void TimerScheduler::Cancel(uint32_t slot, uint32_t generation) {
  if (slot >= entries_.size()) return;
  Entry& e = entries_[slot];
  // The action stays until the slot is freed: it may be the one running now.
  // The heap entry goes stale and is dropped when it surfaces; frame streams
  // are dropped at their next turn.
  if (e.generation == generation) e.active = false;
}

Subscription TimerScheduler::After(SceneObject* owner, double seconds,
                                   std::function<void()> action) {
  const uint32_t slot = Allocate(owner, Kind::Once, std::move(action));
  Push(slot, Start() + std::max(0.0, seconds));
  return Make(slot);
}

Subscription TimerScheduler::Every(SceneObject* owner, double period, double firstDelay,
                                   std::function<void()> action) {
  const uint32_t slot = Allocate(owner, Kind::Repeat, std::move(action));
  // The minimum makes each repeat move forward in time; with 0 the timer would stay due within the
  // same Advance.
  entries_[slot].period = std::max(period, 0.001);
  Push(slot, Start() + std::max(0.0, firstDelay));
  return Make(slot);
}

Subscription TimerScheduler::EveryFrame(SceneObject* owner, std::function<void()> action) {
  const uint32_t slot = Allocate(owner, Kind::Frame, std::move(action));
  frameStreams_.push_back(slot);
  return Make(slot);
}

Subscription TimerScheduler::Sequence(SceneObject* owner, std::vector<Step> steps, bool loop) {
  const uint32_t slot = Allocate(owner, Kind::Steps, nullptr);
  Entry& e = entries_[slot];
  e.steps = std::move(steps);
  e.loop = loop;
  if (e.steps.empty()) {
    // The handle is made before the slot is freed, so its generation is already outdated and it
    // reads inactive.
    Subscription s = Make(slot);
    Free(slot);
    return s;
  }
  Push(slot, Start() + std::max(0.0, e.steps[0].delay));
  return Make(slot);
}

void TimerScheduler::Advance(double now) {
  // Set before any action runs, so timers made by those actions count from the new time.
  now_ = now;
  auto later = [](const Due& a, const Due& b) { return Later(a, b); };
  // A timer due again within this frame (period shorter than the frame) fires
  // again; the cap keeps a huge frame from spinning forever.
  for (int guard = 0; !heap_.empty() && heap_.front().time <= now + kEpsilon && guard < 100000;
       ++guard) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    const Due due = heap_.back();
    heap_.pop_back();
    // Actions can add timers while this reference is in use, so entries_ must keep its elements in
    // place when it grows.
    Entry& e = entries_[due.slot];
    if (e.generation != due.generation) continue;  // freed and reused
    if (!e.active || !OwnerAlive(e)) {
      Free(due.slot);
      continue;
    }
    switch (e.kind) {
      case Kind::Once: {
        // The action is moved out and the slot freed first: inside its own action the timer
        // already reads inactive, and a new timer may take the slot.
        auto action = std::move(e.action);
        Free(due.slot);
        if (action) action();
        break;
      }
      case Kind::Repeat: {
        // Counts from the due time, not from now, so lateness doesn't add up: with a period of
        // 0.5, a timer due at 1.0 but run at 1.01 is next due at 1.5. If the action cancels it,
        // this heap item later frees the slot.
        Push(due.slot, due.time + e.period);
        if (e.action) e.action();
        break;
      }
      case Kind::Steps: {
        const size_t index = e.nextStep;
        const auto& action = e.steps[index].action;
        // The next step is chosen and queued before the action runs. With three looping steps,
        // index 2 gives 3, which wraps to 0; without looping, 3 means there is no more.
        e.nextStep = index + 1;
        if (e.nextStep >= e.steps.size() && e.loop) e.nextStep = 0;
        const bool more = e.nextStep < e.steps.size();
        if (more) Push(due.slot, due.time + std::max(0.0, e.steps[e.nextStep].delay));
        if (action) action();
        // Only after the call, because freeing clears the steps and with them the action being
        // run.
        if (!more) Free(due.slot);
        break;
      }
      case Kind::Frame:
        break;
    }
  }

  if (frameStreams_.empty()) return;
  // Closes the gaps in place; kept never passes the reading position, so no unread slot is
  // overwritten.
  size_t kept = 0;
  for (uint32_t slot : frameStreams_) {
    Entry& e = entries_[slot];
    if (!e.active || !OwnerAlive(e)) {
      Free(slot);
      continue;
    }
    frameStreams_[kept++] = slot;
  }
  frameStreams_.resize(kept);
  // Streams made by the actions below join from the next frame.
  for (size_t i = 0; i < kept; ++i) {
    // Indexed afresh each time because an action may append to frameStreams_ and move its storage.
    // The active test skips streams cancelled by an action earlier in this loop.
    Entry& e = entries_[frameStreams_[i]];
    if (e.active && e.action) e.action();
  }
}

size_t TimerScheduler::pendingCount() const {
  size_t n = 0;
  // Timers whose owner has died still count until Advance comes across them.
  for (const Entry& e : entries_)
    if (e.active) ++n;
  return n;
}

void Subscription::Cancel() {
  TimerScheduler* s = TimerScheduler::Current();
  // The epoch is compared first, since slot and generation numbers mean nothing in another
  // scheduler.
  if (s && s->epoch_ == epoch_) s->Cancel(slot_, generation_);
}

bool Subscription::active() const {
  const TimerScheduler* s = TimerScheduler::Current();
  return s && s->epoch_ == epoch_ && s->IsLive(slot_, generation_);
}

namespace timing {
namespace {

TimerScheduler* Scheduler() {
  TimerScheduler* s = TimerScheduler::Current();
  GF_ASSERT(s, "a timer was scheduled with no engine alive");
  return s;
}

}  // namespace

Subscription After(SceneObject* owner, double seconds, std::function<void()> action) {
  auto* s = Scheduler();
  return s ? s->After(owner, seconds, std::move(action)) : Subscription();
}

Subscription Every(SceneObject* owner, double period, std::function<void()> action) {
  auto* s = Scheduler();
  // Without a first delay of its own, the timer waits one full period before it first fires.
  return s ? s->Every(owner, period, period, std::move(action)) : Subscription();
}

Subscription Every(SceneObject* owner, double period, double firstDelay,
                   std::function<void()> action) {
  auto* s = Scheduler();
  return s ? s->Every(owner, period, firstDelay, std::move(action)) : Subscription();
}

Subscription EveryFrame(SceneObject* owner, std::function<void()> action) {
  auto* s = Scheduler();
  return s ? s->EveryFrame(owner, std::move(action)) : Subscription();
}

Subscription Sequence(SceneObject* owner, std::vector<TimerScheduler::Step> steps, bool loop) {
  auto* s = Scheduler();
  return s ? s->Sequence(owner, std::move(steps), loop) : Subscription();
}

}  // namespace timing
}  // namespace gf
