#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Math.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenExtras.h"
#include "engine/tween/TweenHandle.h"

namespace gf {

class SceneObject;
class Transform;
class World;

// Owns every live tween and plays them once per frame in the frame loop's
// tween phase (after timers, before LateUpdate). Most code reaches it through
// the tween:: functions, which use Current().
//
// A tween is bound to its target object (held as a checked handle): when the
// object is destroyed the tween dies at its next update without completing.
// Deactivating or disabling the object does not stop it.
//
// Callbacks may make and kill tweens, their own included: tweens made during
// an update first play in the next one; killed ones stop at once and their
// memory is reclaimed after the update.
//
// A manager serves one world: targets must be objects of it (a debug build
// asserts so), and its handles do nothing against another manager.
class TweenManager {
 public:
  // `world` must outlive the manager's last Update.
  explicit TweenManager(const World& world);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  static TweenManager* Current() { return EngineContext::Current().tweens; }

  // The tween phase: advances every playing tween by deltaTime seconds (those
  // set to unscaled time by unscaledDeltaTime). A tween completes on the update
  // where its played time reaches its length (within a microsecond).
  void Update(float deltaTime, float unscaledDeltaTime);

  // Tweens and sequences alive now, nested ones included.
  size_t activeCount() const { return liveCount_; }

  // Creation; the tween:: functions wrap these. `duration` is in seconds
  // (negative counts as 0: the tween ends on its first update). `subject` must
  // stay valid while `owner` is alive: a Transform of the owner for transform
  // kinds, a float field of it for TweenKind::Field.
  TweenHandle Create(TweenKind kind, SceneObject* owner, void* subject, const Vec4& end,
                     float duration);
  TweenHandle CreateFloat(SceneObject* owner, std::function<float()> get,
                          std::function<void(float)> set, float from, float end, float duration);
  TweenHandle CreateColor(SceneObject* owner, std::function<Color()> get,
                          std::function<void(const Color&)> set, const Color& end, float duration);
  TweenHandle CreateJump(Transform& transform, bool local, const Vec3& end, float jumpPower,
                         int numJumps, float duration);
  SequenceHandle CreateSequence(SceneObject* owner);

  // Ends every tween (and sequence) whose target is `target`, including those
  // inside sequences, optionally completing each. Returns how many ended.
  int KillTweensOf(const SceneObject& target, bool complete);
  int KillById(int id, bool complete);
  int KillById(std::string_view id, bool complete);
  // Ends everything without completing (scene teardown).
  void KillAll();

 private:
  friend class TweenHandle;
  friend class SequenceHandle;

  enum class Step { Waiting, Running, Finished, Died };

  // Ends the live tweens there are now for which `matches(core)` holds
  // (completion callbacks may make new ones), optionally completing each.
  template <class Matches>
  int EndWhere(bool complete, Matches matches);
  struct Slot {
    uint32_t dense = 0;
    uint32_t generation = 1;
  };

  static inline uint64_t nextEpoch_ = 1;

  uint32_t Allocate(TweenKind kind, SceneObject* owner);
  TweenHandle MakeHandle(uint32_t id) const;
  // The core of a live tween the handle names, or null.
  TweenCore* Find(const TweenHandle& handle);
  const TweenCore* Find(const TweenHandle& handle) const;
  TweenCore& Core(uint32_t id) { return tweens_[slots_[id].dense]; }
  bool Alive(uint32_t id, uint32_t generation) const;
  bool TargetAlive(const TweenCore& tween) const;
  void Kill(uint32_t id);
  void CompleteNow(uint32_t id);
  void Compact();

  // Puts a tween at `time` seconds of its own timeline, running its
  // callbacks on the way.
  Step Goto(uint32_t id, double time);
  Step DriveSequence(uint32_t id, double time);
  bool DriveTimeline(uint32_t id, int64_t loop, double position);
  bool Rewind(uint32_t id);
  // Places the timeline's items; when starting, endless children become one loop.
  void LayOut(uint32_t id, bool starting);
  double LengthOf(const TweenCore& tween) const;
  bool Invoke(uint32_t id, std::function<void()> TweenExtras::*callback);
  void Apply(uint32_t id, int64_t loop, float t);
  void AddToSequence(const TweenHandle& sequence, SequenceEntry entry, TweenHandle child);

  const World& world_;
  uint64_t epoch_;
  std::vector<TweenCore> tweens_;   // in creation order; dead ones until Compact
  std::vector<Slot> slots_;         // by id
  std::deque<TweenExtras> extras_;  // by id; stable addresses while callbacks run
  std::vector<uint32_t> freeIds_;
  std::vector<TweenExtras> graveyard_;  // callbacks of dead tweens, released after Compact
  size_t liveCount_ = 0;
  bool dirty_ = false;  // something died since the last Compact
  bool updating_ = false;
};

}  // namespace gf
