#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/EngineContext.h"

namespace gf {

class Animator;
class LookAtConstraint;
class ParticleSystem;

// Steps the enabled animators and particle emitters once per frame, and aims
// the look-at constraints once the cameras have moved. Components add
// themselves when enabled and leave when disabled; the system owns none.
//
// Frame order: ... navigation, Update(dt), LateUpdate (cameras move),
// LateApply(), render.
class AnimationSystem {
 public:
  AnimationSystem();
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  static AnimationSystem* Current() { return EngineContext::Current().animation; }

  // Animators (transitions, time, poses), then emitters (age, move, emit),
  // each in the order they were enabled. dt: scaled game seconds.
  void Update(float dt);
  // Look-at constraints; call after LateUpdate so they see the final camera
  // pose. Aiming is idempotent: calling it twice in a frame does no harm.
  void LateApply();

  void Add(Animator& animator);
  void Remove(Animator& animator);
  void Add(ParticleSystem& emitter);
  void Remove(ParticleSystem& emitter);
  void Add(LookAtConstraint& constraint);
  void Remove(LookAtConstraint& constraint);

  size_t animatorCount() const { return animators_.size(); }
  size_t emitterCount() const { return emitters_.size(); }
  size_t constraintCount() const { return constraints_.size(); }

  // A fresh number for an emitter that has no seed of its own; the same
  // sequence in every run.
  uint64_t NextAutoSeed() { return ++seedCounter_ * 0x9E3779B97F4A7C15ULL; }

 private:
  // Nothing a step calls can enable or disable a component, so the lists do
  // not change while they are walked.
  std::vector<Animator*> animators_;
  std::vector<ParticleSystem*> emitters_;
  std::vector<LookAtConstraint*> constraints_;
  uint64_t seedCounter_ = 0;
};

}  // namespace gf
