/*
 * Stores all tweens and sequences and advances them once per frame. TweenCore records sit packed
 * in `tweens_`; a slot maps a stable id to the packed index and a generation, and `extras_` is
 * indexed by the same id. Update moves plain tweens inline and hands the rest to Goto or
 * DriveSequence, which places its children by calling Goto with their local time. Callbacks,
 * getters and setters may create or kill tweens, so after calling out the code checks the
 * generation and fetches the core again. Kill only marks a tween; Compact, at both ends of Update,
 * reclaims it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace gf {
namespace {

using namespace tweenflag;

// Frame steps are floats summed in doubles; a tween within this of its end
// counts as there, so 60 steps of 1/60 s finish a 1 s tween.
constexpr double kEpsilon = 1e-6;
// Far past any tween's end: completing plays to here.
constexpr double kFarFuture = 1e300;
// A frame longer than this many loops of a sequence skips the loops between.
constexpr int64_t kMaxLoopsPerStep = 1000;

// These kinds run user code on each change of value, which keeps them off Update's fast path.
bool CallsSetter(TweenKind kind) {
  return kind == TweenKind::Float || kind == TweenKind::Color;
}

}  // namespace

// Find compares the epoch, so a handle made by a manager with another epoch names nothing here.
TweenManager::TweenManager(const World& world) : world_(world), epoch_(nextEpoch_++) {}

TweenManager::~TweenManager() = default;

// Slots -------------------------------------------------------------------------

uint32_t TweenManager::Allocate(TweenKind kind, SceneObject* owner) {
  GF_ASSERT(!owner || &owner->world() == &world_,
            "tween target is an object of another engine's world");
  uint32_t id;
  // A reused slot keeps the generation that Kill raised, so handles to its former tween stay
  // stale.
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
  } else {
    id = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    extras_.emplace_back();
  }
  slots_[id].dense = static_cast<uint32_t>(tweens_.size());
  // May move the whole array: a TweenCore pointer or reference held across a creation is no longer
  // valid.
  TweenCore& c = tweens_.emplace_back();
  c.id = id;
  c.kind = kind;
  c.flags = kAlive;
  c.target = owner ? owner->handle() : ObjectHandle{};
  ++liveCount_;
  return id;
}

TweenHandle TweenManager::MakeHandle(uint32_t id) const {
  return TweenHandle(epoch_, id, slots_[id].generation);
}

TweenCore* TweenManager::Find(const TweenHandle& handle) {
  if (handle.epoch_ != epoch_ || !Alive(handle.id_, handle.generation_)) return nullptr;
  return &Core(handle.id_);
}

const TweenCore* TweenManager::Find(const TweenHandle& handle) const {
  return const_cast<TweenManager*>(this)->Find(handle);
}

bool TweenManager::Alive(uint32_t id, uint32_t generation) const {
  // The generation is compared before `dense` is followed, because a freed slot's `dense` may
  // point past the array or at another tween.
  return id < slots_.size() && slots_[id].generation == generation &&
         (tweens_[slots_[id].dense].flags & kAlive);
}

bool TweenManager::TargetAlive(const TweenCore& tween) const {
  if (tween.target.IsNull()) return true;
  return world_.IsAlive(tween.target);
}

// Ends a tween without running callbacks. The record stays in place, so loops over `tweens_` may
// go on by index, but its handles go stale at once.
void TweenManager::Kill(uint32_t id) {
  Slot& slot = slots_[id];
  TweenCore& c = tweens_[slot.dense];
  if (!(c.flags & kAlive)) return;
  c.flags &= static_cast<uint16_t>(~kAlive);
  // Skips 0 on wrap-around, the generation that marks a null handle.
  if (++slot.generation == 0) slot.generation = 1;
  --liveCount_;
  dirty_ = true;
  if (c.kind != TweenKind::Sequence) return;
  // A sequence takes its children with it. The recursion is one level deep, as AddToSequence
  // refuses sequences as children.
  for (const SequenceEntry& e : extras_[id].timeline)
    if (e.kind == SequenceEntry::Kind::Tween && Alive(e.child, e.childGeneration)) Kill(e.child);
}

// Closes the gaps left by dead tweens and keeps the order of the rest: with A dead and B and C
// alive, B moves to index 0 and C to 1. Moving records changes indices, so it must not run while
// Update walks the array.
void TweenManager::Compact() {
  if (!dirty_) return;
  size_t out = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    const TweenCore& c = tweens_[i];
    if (c.flags & kAlive) {
      if (out != i) tweens_[out] = c;
      slots_[c.id].dense = static_cast<uint32_t>(out);
      ++out;
    } else {
      // Leaves empty extras behind, so the slot's next tween inherits no callbacks, ids or
      // timeline.
      graveyard_.push_back(std::exchange(extras_[c.id], TweenExtras{}));
      freeIds_.push_back(c.id);
    }
  }
  tweens_.resize(out);
  dirty_ = false;
  // Released last: a captured object's destructor may call back into us.
  graveyard_.clear();
}

// Creation ------------------------------------------------------------------------

TweenHandle TweenManager::Create(TweenKind kind, SceneObject* owner, void* subject, const Vec4& end,
                                 float duration) {
  const uint32_t id = Allocate(kind, owner);
  TweenCore& c = Core(id);
  c.subject = subject;
  c.to = end;
  // A zero duration ends the tween in the first step after its delay.
  c.duration = std::max(0.0f, duration);
  return MakeHandle(id);
}

TweenHandle TweenManager::CreateFloat(SceneObject* owner, std::function<float()> get,
                                      std::function<void(float)> set, float from, float end,
                                      float duration) {
  TweenHandle h = Create(TweenKind::Float, owner, nullptr, Vec4(end, 0, 0, 0), duration);
  // The start value used when there is no getter: ReadTweenSubject returns `from` for this kind.
  Core(h.id_).from = Vec4(from, 0, 0, 0);
  TweenExtras& x = extras_[h.id_];
  x.getFloat = std::move(get);
  x.setFloat = std::move(set);
  return h;
}

TweenHandle TweenManager::CreateColor(SceneObject* owner, std::function<Color()> get,
                                      std::function<void(const Color&)> set, const Color& end,
                                      float duration) {
  TweenHandle h = Create(TweenKind::Color, owner, nullptr, end, duration);
  TweenExtras& x = extras_[h.id_];
  x.getColor = std::move(get);
  x.setColor = std::move(set);
  return h;
}

TweenHandle TweenManager::CreateJump(Transform& transform, bool local, const Vec3& end,
                                     float jumpPower, int numJumps, float duration) {
  TweenHandle h = Create(local ? TweenKind::LocalJump : TweenKind::Jump, &transform.gameObject(),
                         &transform, Vec4(end, 0.0f), duration);
  TweenCore& c = Core(h.id_);
  c.jumpPower = jumpPower;
  // With 0 jumps the sine term vanishes and the move is straight.
  c.numJumps = std::max(0, numJumps);
  return h;
}

SequenceHandle TweenManager::CreateSequence(SceneObject* owner) {
  return SequenceHandle(MakeHandle(Allocate(TweenKind::Sequence, owner)));
}

void TweenManager::AddToSequence(const TweenHandle& sequence, SequenceEntry entry,
                                 TweenHandle child) {
  TweenCore* s = Find(sequence);
  if (!s || s->kind != TweenKind::Sequence) return;
  // LayOut places the entries once, at the start, and DriveTimeline counts on the timeline staying
  // fixed from then on.
  if (s->flags & kStarted) {
    Log::Warning("tween: a sequence cannot change after it has started");
    return;
  }
  if (entry.kind == SequenceEntry::Kind::Tween) {
    TweenCore* c = Find(child);
    if (!c) return;  // a tween already gone adds nothing
    if (c->kind == TweenKind::Sequence || (c->flags & (kStarted | kNested))) {
      Log::Warning("tween: only a fresh tween (not started, in no sequence) can join a sequence");
      return;
    }
    // From here on Update passes over the child, and its time comes from the sequence.
    c->flags |= kNested;
    c->sequence = sequence.id_;
    entry.child = child.id_;
    // If the child is killed and its slot reused, the generation no longer matches and the entry
    // is skipped.
    entry.childGeneration = child.generation_;
  }
  extras_[sequence.id_].timeline.push_back(std::move(entry));
}

// Playing -------------------------------------------------------------------------

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  // A nested call would compact the array under the loop that is still running.
  if (updating_) {
    Log::Warning("tween: Update called from inside a tween callback; ignored");
    return;
  }
  Compact();
  updating_ = true;
  // Tweens made by callbacks land past `count` and wait for the next frame.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenCore& c = tweens_[i];
    // One comparison for alive, not nested and not paused. A paused tween's `elapsed` stands
    // still, so it resumes where it stopped.
    if ((c.flags & (kAlive | kNested | kPaused)) != kAlive) continue;
    // Checked before any access to `subject`, which points into the target. OnComplete does not
    // run.
    if (!c.target.IsNull() && !world_.IsAlive(c.target)) {
      Kill(c.id);
      continue;
    }
    c.elapsed += (c.flags & kUnscaled) ? unscaledDeltaTime : deltaTime;

    // The common case: started, one loop, no user code, mid-way.
    if ((c.flags & (kStarted | kCallsOut)) == kStarted && c.loops == 1 &&
        c.kind != TweenKind::Sequence && !CallsSetter(c.kind)) {
      const double played = c.elapsed - c.delay;
      // Only steps short of the end are handled here; the last one falls through to Goto. With
      // delay 0.5, duration 2 and elapsed 1, played is 0.5 and t is 0.25.
      if (played + kEpsilon < c.duration) {
        const float t = static_cast<float>(played / c.duration);
        if (c.kind == TweenKind::Field) {
          // Fades, fills and counters: kept free of calls.
          const float e = EvaluateEase(c.ease, t);
          *static_cast<float*>(c.subject) = c.from.x * (1.0f - e) + c.to.x * e;
        } else {
          WriteTweenValue(c, TweenValueAt(c, 0, t));
        }
        continue;
      }
    }

    // Copied because user code below may grow `tweens_` and leave `c` dangling.
    const uint32_t id = c.id;
    const uint32_t generation = slots_[id].generation;
    const double time = c.elapsed;
    const Step step = c.kind == TweenKind::Sequence ? DriveSequence(id, time) : Goto(id, time);
    // Died means the tween was killed during the step. A finished one is checked too, since its
    // last callback may have led to its end.
    if (step == Step::Finished && Alive(id, generation)) Kill(id);
  }
  updating_ = false;
  Compact();
}

// Runs one callback of a tween and returns false if the tween is dead afterwards, in which case
// the caller must stop using it.
bool TweenManager::Invoke(uint32_t id, std::function<void()> TweenExtras::*callback) {
  const uint32_t generation = slots_[id].generation;
  // Moved out while it runs, so the callback may replace itself on its own
  // handle; extras_ is a deque, so the slot stays put if tweens are made. An
  // empty slot is a callback already running further up the stack.
  if (!(extras_[id].*callback)) return Alive(id, generation);
  std::function<void()> running = std::move(extras_[id].*callback);
  extras_[id].*callback = nullptr;
  running();
  if (!Alive(id, generation)) return false;
  std::function<void()>& slot = extras_[id].*callback;
  // A replacement set by the callback itself wins over the one that just ran.
  if (!slot) slot = std::move(running);
  return true;
}

// Evaluates and delivers one value. Setters are user code, so callers must check that the tween is
// still alive.
void TweenManager::Apply(uint32_t id, int64_t loop, float t) {
  const TweenCore& c = Core(id);
  const Vec4 value = TweenValueAt(c, loop, t);
  switch (c.kind) {
    case TweenKind::Float:
      if (const auto& set = extras_[id].setFloat) set(value.x);
      break;
    case TweenKind::Color:
      if (const auto& set = extras_[id].setColor) set(value);
      break;
    default:
      WriteTweenValue(c, value);
      break;
  }
}

// Puts a tween at an absolute time, forward or back, and runs the callbacks due there. The first
// call past the delay captures the start value; after that the result depends on `time` alone,
// which lets a sequence place its children freely.
TweenManager::Step TweenManager::Goto(uint32_t id, double time) {
  const uint32_t generation = slots_[id].generation;
  TweenCore* c = &Core(id);
  c->elapsed = time;
  if (!(c->flags & kStarted)) {
    // Nothing is read during the delay, so the start value is the one the subject has when the
    // delay ends.
    if (time + kEpsilon < c->delay) return Step::Waiting;
    // Set before any getter runs, so SetDelay, SetRelative and From called from there have no
    // effect.
    c->flags |= kStarted;
    Vec4 current = ReadTweenSubject(*c);
    const TweenExtras& x = extras_[id];
    if (c->kind == TweenKind::Float && x.getFloat) current = Vec4(x.getFloat(), 0, 0, 0);
    if (c->kind == TweenKind::Color && x.getColor) current = x.getColor();
    if (!Alive(id, generation)) return Step::Died;
    c = &Core(id);  // a getter may have made tweens
    CaptureTweenStart(*c, current);
    if ((c->flags & kOnStart) && !Invoke(id, &TweenExtras::onStart)) return Step::Died;
    c = &Core(id);
  }

  const double duration = c->duration;
  // A zero-length tween cannot loop for ever: it plays once.
  const int32_t loops = c->loops < 0 && duration <= 0.0 ? 1 : c->loops;
  // Can be below zero when the start fell within kEpsilon of the delay's end, or when a sequence
  // takes the tween back into its delay.
  const double played = std::max(0.0, time - c->delay);
  int64_t loop = 0;
  float t = 1.0f;
  const bool end = loops >= 0 && played + kEpsilon >= duration * loops;
  if (end) {
    // The end is t 1 of the last loop. A Yoyo tween with 2 loops ends in loop 1, which plays
    // backward, so it rests on its start value.
    loop = loops - 1;
  } else if (loops == 1) {
    t = static_cast<float>(played / duration);
  } else {
    // Duration 0.5 and played 1.2 give loop 2 and t 0.4. Just below a boundary the epsilon already
    // picks the next loop, and the clamp keeps t from going negative.
    const double k = std::floor((played + kEpsilon) / duration);
    loop = static_cast<int64_t>(k);
    t = static_cast<float>(std::clamp((played - k * duration) / duration, 0.0, 1.0));
  }

  Apply(id, loop, t);
  if (!Alive(id, generation)) return Step::Died;
  if ((Core(id).flags & kOnUpdate) && !Invoke(id, &TweenExtras::onUpdate)) return Step::Died;
  c = &Core(id);
  if (!end) {
    // A Yoyo sequence can take a nested tween back from its end; it may then finish again.
    c->flags &= static_cast<uint16_t>(~kFinished);
    return Step::Running;
  }
  if (c->flags & kFinished) return Step::Finished;
  // Set before OnComplete runs, so completing the tween from inside that callback does not report
  // the end again.
  c->flags |= kFinished;
  if ((c->flags & kOnComplete) && !Invoke(id, &TweenExtras::onComplete)) return Step::Died;
  return Step::Finished;
}

// Plays a tween or sequence to its end and kills it. One that has not started still captures its
// start value and runs OnStart on the way.
void TweenManager::CompleteNow(uint32_t id) {
  const uint32_t generation = slots_[id].generation;
  TweenCore& c = Core(id);
  if (!TargetAlive(c)) {
    Kill(id);
    return;
  }
  if (c.kind == TweenKind::Sequence) {
    // The loop count must be finite before driving to kFarFuture, or no end would be found. In
    // loop 2 it becomes 3, so that loop is the last.
    if (c.loops < 0)
      c.loops = (c.flags & kStarted) ? static_cast<int32_t>(extras_[id].sequenceLoop + 1) : 1;
    DriveSequence(id, kFarFuture);
  } else {
    if (c.loops < 0) {
      // An endless tween ends the loop it is in.
      const double played = std::max(0.0, c.elapsed - c.delay);
      const double loop = (c.flags & kStarted) && c.duration > 0.0f
                              ? std::floor((played + kEpsilon) / c.duration)
                              : 0.0;
      // Duration 0.5 and played 1.2 give floor 2, so 3 loops. The limit keeps the conversion
      // within int32_t.
      c.loops = static_cast<int32_t>(std::min(loop + 1.0, 2147483647.0));
    }
    Goto(id, kFarFuture);
  }
  if (Alive(id, generation)) Kill(id);
}

// Sequences -------------------------------------------------------------------------

double TweenManager::LengthOf(const TweenCore& tween) const {
  // The delay counts once, not per loop: 0.5 + 1 * 3 = 3.5. An endless tween counts as one loop.
  return static_cast<double>(tween.delay) +
         static_cast<double>(tween.duration) * std::max(1, tween.loops);
}

// Gives each entry its start and span. `end` is where the next Append goes and `lastStart` where a
// Join goes. Append 1 s, Join 2 s, Interval 0.5 gives starts 0, 0 and 2 and a length of 2.5.
// Unless `starting` is set, endless children are measured but not changed.
void TweenManager::LayOut(uint32_t id, bool starting) {
  double end = 0.0;
  double lastStart = 0.0;
  for (SequenceEntry& e : extras_[id].timeline) {
    switch (e.kind) {
      case SequenceEntry::Kind::Interval:
        e.start = end;
        e.span = e.at;
        end += e.at;
        break;
      case SequenceEntry::Kind::Callback:
        e.start = e.place == SequenceEntry::Place::Insert ? e.at : end;
        e.span = 0.0;
        end = std::max(end, e.start);
        break;
      case SequenceEntry::Kind::Tween: {
        e.span = 0.0;
        // A child killed before the start takes no time, and later entries close up.
        if (Alive(e.child, e.childGeneration)) {
          TweenCore& child = Core(e.child);
          if (starting && child.loops < 0) {
            Log::Warning("tween: an endless tween inside a sequence plays once");
            child.loops = 1;
          }
          e.span = LengthOf(child);
        }
        e.start = e.place == SequenceEntry::Place::Append ? end
                  : e.place == SequenceEntry::Place::Join ? lastStart
                                                          : e.at;
        end = std::max(end, e.start + e.span);
        break;
      }
    }
    // Intervals and callbacks count too: a Join after an interval starts together with that
    // interval.
    lastStart = e.start;
  }
  extras_[id].sequenceLength = end;
}

// The counterpart of Goto for sequences: finds the loop and the position in it, then sets the
// children instead of a value. Loops passed since the last call are played out first.
TweenManager::Step TweenManager::DriveSequence(uint32_t id, double time) {
  TweenCore* c = &Core(id);
  c->elapsed = time;
  if (!(c->flags & kStarted)) {
    if (time + kEpsilon < c->delay) return Step::Waiting;
    c->flags |= kStarted;
    LayOut(id, /*starting=*/true);
    if ((c->flags & kOnStart) && !Invoke(id, &TweenExtras::onStart)) return Step::Died;
    c = &Core(id);
  }

  const double length = extras_[id].sequenceLength;
  const int32_t loops = c->loops < 0 && length <= 0.0 ? 1 : c->loops;
  const LoopType loopType = c->loopType;
  const double played = std::max(0.0, time - c->delay);
  int64_t loop = 0;
  double position = length;
  const bool end = loops >= 0 && played + kEpsilon >= length * loops;
  if (end) {
    loop = loops - 1;
  } else {
    // Length 2 and played 5 give loop 2 at position 1.
    const double k = std::floor((played + kEpsilon) / length);
    loop = static_cast<int64_t>(k);
    position = std::clamp(played - k * length, 0.0, length);
  }

  while (extras_[id].sequenceLoop < loop) {
    // Finish the loop the children are in, then set up the next one.
    if (!DriveTimeline(id, extras_[id].sequenceLoop, length)) return Step::Died;
    TweenExtras& x = extras_[id];
    // Going from loop 0 to 2 passes through 1. From 0 to 4999 is more than the limit, so it goes
    // straight to 4999.
    x.sequenceLoop = loop - x.sequenceLoop > kMaxLoopsPerStep ? loop : x.sequenceLoop + 1;
    for (SequenceEntry& e : x.timeline) e.fired = false;
    // Yoyo leaves the children at their ends, as the next loop plays back from there. Incremental
    // rewinds just as Restart does.
    if (loopType != LoopType::Yoyo && !Rewind(id)) return Step::Died;
  }
  if (!DriveTimeline(id, loop, position)) return Step::Died;
  if ((Core(id).flags & kOnUpdate) && !Invoke(id, &TweenExtras::onUpdate)) return Step::Died;
  if (!end) return Step::Running;
  c = &Core(id);
  if (c->flags & kFinished) return Step::Finished;
  c->flags |= kFinished;
  if ((c->flags & kOnComplete) && !Invoke(id, &TweenExtras::onComplete)) return Step::Died;
  return Step::Finished;
}

// Sets each child to its local time at `position` and fires the callbacks reached. Returns false
// once the sequence itself has been killed.
bool TweenManager::DriveTimeline(uint32_t id, int64_t loop, double position) {
  const uint32_t generation = slots_[id].generation;
  const TweenCore& c = Core(id);
  const double length = extras_[id].sequenceLength;
  const bool backward = c.loopType == LoopType::Yoyo && (loop & 1);
  // In an odd Yoyo loop of length 3, position 1 is time 2 on the timeline. Entries are then
  // visited last to first, undoing them in reverse order.
  const double now = backward ? length - position : position;
  // The timeline is fixed once the sequence has started, so indices hold
  // while callbacks run.
  const size_t n = extras_[id].timeline.size();
  for (size_t step = 0; step < n; ++step) {
    SequenceEntry& e = extras_[id].timeline[backward ? n - 1 - step : step];
    if (e.kind == SequenceEntry::Kind::Tween) {
      if (!Alive(e.child, e.childGeneration)) continue;
      // For a child at 1 with span 2, now 0.5 gives 0, now 2 gives 1 and now 5 gives 2.
      const double local = std::clamp(now - e.start, 0.0, e.span);
      // An unmoved child is left alone, so one resting at its end does not overwrite a later tween
      // on the same subject.
      if (local == e.lastLocal) continue;
      if (!TargetAlive(Core(e.child))) {
        Kill(e.child);
        continue;
      }
      e.lastLocal = local;
      Goto(e.child, local);
    } else if (e.kind == SequenceEntry::Kind::Callback) {
      // Fires once per loop, forward only, even when a long frame steps well past its time.
      if (backward || e.fired || e.start > now + kEpsilon) continue;
      e.fired = true;
      if (e.callback) e.callback();
    } else {
      continue;
    }
    if (!Alive(id, generation)) return false;
  }
  return true;
}

// Puts children that have moved back to their start values for the next loop. They stay started,
// so the values captured in the first loop are used again.
bool TweenManager::Rewind(uint32_t id) {
  const uint32_t generation = slots_[id].generation;
  const size_t n = extras_[id].timeline.size();
  // Last to first, so where several tweens share a subject the first one's
  // start value is what remains.
  for (size_t step = 0; step < n; ++step) {
    SequenceEntry& e = extras_[id].timeline[n - 1 - step];
    if (e.kind != SequenceEntry::Kind::Tween || e.lastLocal <= 0.0) continue;
    e.lastLocal = 0.0;
    if (!Alive(e.child, e.childGeneration)) continue;
    TweenCore& child = Core(e.child);
    child.flags &= static_cast<uint16_t>(~kFinished);
    child.elapsed = 0.0;
    // Still in its own delay: no start value has been captured, so there is nothing to write.
    if (!(child.flags & kStarted)) continue;
    if (!TargetAlive(child)) {
      Kill(e.child);
      continue;
    }
    Apply(e.child, 0, 0.0f);
    if (!Alive(id, generation)) return false;
  }
  return true;
}

// Killing ---------------------------------------------------------------------------

template <class Matches>
int TweenManager::EndWhere(bool complete, Matches matches) {
  // The count is taken up front, so tweens made by callbacks on the way are spared. A child
  // already killed with its sequence is neither matched nor counted.
  int ended = 0;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    const TweenCore& c = tweens_[i];
    if (!(c.flags & kAlive) || !matches(c)) continue;
    ++ended;
    if (complete)
      CompleteNow(c.id);
    else
      Kill(c.id);
  }
  return ended;
}

int TweenManager::KillTweensOf(const SceneObject& target, bool complete) {
  const ObjectHandle handle = target.handle();
  return EndWhere(complete, [&](const TweenCore& c) { return c.target == handle; });
}

int TweenManager::KillById(int id, bool complete) {
  return EndWhere(complete, [&](const TweenCore& c) {
    // Spares a look into `extras_` for tweens without an id.
    if (!(c.flags & kHasId)) return false;
    const TweenExtras& x = extras_[c.id];
    return x.hasIntId && x.intId == id;
  });
}

int TweenManager::KillById(std::string_view id, bool complete) {
  return EndWhere(complete, [&](const TweenCore& c) {
    if (!(c.flags & kHasId)) return false;
    const TweenExtras& x = extras_[c.id];
    // A tween with only an int id also carries kHasId; the empty test keeps an empty `id` from
    // matching it.
    return !x.stringId.empty() && x.stringId == id;
  });
}

// Runs no callbacks. The records and what their callbacks captured are released by the next
// Compact.
void TweenManager::KillAll() {
  for (size_t i = 0; i < tweens_.size(); ++i)
    if (tweens_[i].flags & kAlive) Kill(tweens_[i].id);
}

}  // namespace gf
