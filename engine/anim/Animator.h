#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Pose.h"
#include "engine/core/Component.h"

namespace gf {

class AnimationSystem;

// Plays the states of an AnimatorController on one model and works out the
// model's pose. AnimationSystem::Update steps every enabled animator once per
// frame (after navigation, before LateUpdate); parameters and Play calls made
// by Update code take effect in that step.
//
// Parameters keep their values until set again, except triggers, which stay
// set until a transition that tests them fires (or ResetTrigger). Names the
// controller does not declare — and calls of the wrong kind, such as SetFloat
// on a bool — are ignored with one warning per name for each animator, never
// one per frame; getters then return 0 / false. Non-finite floats are ignored.
//
// Disabling the animator forgets its state: when it is next used or enabled it
// starts over in the default state with default parameters.
class Animator : public Component {
  GF_COMPONENT(Animator)

 public:
  // Editor data: "controller": "@data/anim_character".
  const AnimatorController* controller = nullptr;
  float speed = 1;  // playback rate of every state; below 0 counts as 0

  // Starts over with another controller (or none).
  void SetController(const AnimatorController* newController);
  // Back to the default state with default parameter values.
  void Rebind();

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // True while the trigger waits for a transition to consume it.
  bool IsTriggerSet(std::string_view name) const;
  // Quiet lookups (no warning), for code that supports several controllers.
  bool HasParameter(std::string_view name) const;
  bool HasState(std::string_view name) const;

  // Jumps to the state and plays it from its start at once (no cross-fade),
  // even when it is the current state. An unknown name is ignored.
  void Play(std::string_view stateName);

  // The state playing; empty without a controller.
  const std::string& currentState() const;
  // Seconds the current state has played (scaled by the speeds).
  float stateTime() const { return static_cast<float>(stateTime_); }
  // stateTime in cycles of the state's length (1.5 = half-way through a second cycle).
  float normalizedTime() const;
  bool isInTransition() const { return blendDuration_ > 0; }

  // The model's pose after the last step or Play. For the renderer: apply
  // pose()[part] to each of the model's parts named by Pose::PartName. The
  // reference stays valid for the animator's lifetime; the values change
  // only inside AnimationSystem::Update, Play and Rebind. Worked out when
  // read: a step only notes what to evaluate, so nothing is spent on poses
  // nobody draws (headless).
  const Pose& pose() const {
    if (poseStale_) EvaluatePose();
    return pose_;
  }

  // One step of `dt` game seconds: at most one transition, then time moves
  // and the pose is worked out. AnimationSystem calls it; tests may.
  void Step(float dt);

  void Reflect(Reflector& r) override;
  // Scene data must name a controller.
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  using ParamType = AnimatorControllerParameterType;

  void EnsureBound();
  // Index of a parameter of that kind, or -1 after warning once.
  int Param(std::string_view name, ParamType type, bool typeMatters = true) const;
  void WarnOnce(std::string key, const std::string& message) const;
  double Value(std::string_view name, ParamType type) const;
  void SetValue(std::string_view name, ParamType type, double value);
  void EnterState(int index, float blendDuration);
  bool ConditionsHold(const AnimatorTransition& transition) const;
  bool TryTransitions();
  void RefreshPose();
  void EvaluatePose() const;

  const AnimatorController* bound_ = nullptr;
  bool isBound_ = false;
  std::vector<double> values_;  // one per parameter; exact for every int
  int state_ = -1;
  double stateTime_ = 0;
  float gaitTime_ = 0;
  mutable Pose pose_;
  Pose blendFrom_;
  float blendTime_ = 0;
  float blendDuration_ = 0;
  // What pose_ is to become once read: the motion, its input and the weight
  // of the fade from blendFrom_ (below 0: no fade).
  mutable bool poseStale_ = false;
  PoseMotion poseMotion_ = PoseMotion::Rest;
  MotionInput poseInput_;
  float poseBlend_ = -1;
  // Transitions depend only on the parameters and the state; until either
  // changes, one that did not fire will not fire.
  bool transitionsSettled_ = false;
  mutable std::vector<std::string> warned_;
  AnimationSystem* system_ = nullptr;
};

}  // namespace gf
