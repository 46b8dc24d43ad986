/*
 * Runs a controller's state machine and turns the current state into a pose. Rebind copies the
 * parameter defaults into values_, index for index with controller->parameters, and enters the
 * default state. Setters change values_; Step then takes at most one transition, advances the
 * clocks and calls RefreshPose. RefreshPose only records what the pose depends on and marks it
 * stale, leaving the computation to EvaluatePose. State and parameter indices belong to the
 * controller in bound_, so code that uses them first binds or compares it with `controller`.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace gf {
namespace {

// 5 s holds a whole number of cycles of every gait rate (1.6 and 2.6 per
// second), so wrapping the gait clock there never makes the legs jump and
// keeps its float precision over a long session.
constexpr float kGaitWrap = 5.0f;

// currentState() returns a reference, so its answer for "no state" must outlive the call.
const std::string kNoState;

// Eases in and out of a fade: 0.25 gives 0.15625, 0.5 stays 0.5, and inputs outside 0 to 1 are
// clamped.
float SmoothStep(float t) {
  t = Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

const char* ParamTypeName(AnimatorControllerParameterType type) {
  return EnumNames<AnimatorControllerParameterType>::names[static_cast<size_t>(type)];
}

}  // namespace

void Animator::OnEnable() {
  EnsureBound();
  if (auto* system = AnimationSystem::Current()) {
    system->Add(*this);
    system_ = system;
  }
}

void Animator::OnDisable() {
  // Leaves the system it joined, even if Current() has become another one since.
  if (system_) system_->Remove(*this);
  system_ = nullptr;
  // Makes the next use rebind, so a re-enabled animator starts again from the default state and
  // default parameter values.
  isBound_ = false;
}

void Animator::SetController(const AnimatorController* newController) {
  controller = newController;
  // Rebinds even for the same controller, which restarts it.
  Rebind();
}

void Animator::Rebind() {
  bound_ = controller;
  isBound_ = true;
  values_.clear();
  state_ = -1;
  stateTime_ = 0;
  gaitTime_ = 0;
  blendTime_ = blendDuration_ = 0;
  pose_ = Pose{};
  poseStale_ = false;
  transitionsSettled_ = false;
  if (!controller) return;
  values_.reserve(controller->parameters.size());
  for (const auto& p : controller->parameters) values_.push_back(p.defaultValue);
  // The values must be filled before this: EnterState refreshes the pose, which reads the stride
  // parameter from them.
  const int first = controller->defaultStateIndex();
  if (first >= 0) EnterState(first, 0);
}

void Animator::EnsureBound() {
  // A controller assigned straight to the field (scene data, code) is picked
  // up at the next use.
  if (!isBound_ || bound_ != controller) Rebind();
}

// The key decides, not the message. Missing controller, missing parameter and wrong type share the
// "p:" key, so one name gets one such warning, and Rebind does not clear the list.
void Animator::WarnOnce(std::string key, const std::string& message) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(std::move(key));
  Log::Warning("Animator on '" + gameObject().Path() + "': " + message);
}

// Returns the parameter's index, or -1 after warning; setters then do nothing and getters return
// 0.
int Animator::Param(std::string_view name, ParamType type, bool typeMatters) const {
  if (!controller) {
    WarnOnce("p:" + std::string(name),
             "no controller, parameter \"" + std::string(name) + "\" is ignored");
    return -1;
  }
  const int index = controller->FindParameter(name);
  if (index < 0) {
    WarnOnce("p:" + std::string(name), "no parameter \"" + std::string(name) + "\" in " +
                                           controller->assetPath() + ", ignored");
    return -1;
  }
  const ParamType actual = controller->parameters[static_cast<size_t>(index)].type;
  if (typeMatters && actual != type) {
    WarnOnce("p:" + std::string(name), "parameter \"" + std::string(name) + "\" is a " +
                                           ParamTypeName(actual) + ", not a " +
                                           ParamTypeName(type) + ", ignored");
    return -1;
  }
  return index;
}

double Animator::Value(std::string_view name, ParamType type) const {
  const int index = Param(name, type);
  if (index < 0) return 0;
  // A const read cannot rebind, and values_ may still belong to another controller. The default is
  // what Rebind would store.
  if (!isBound_ || bound_ != controller)
    return controller->parameters[static_cast<size_t>(index)].defaultValue;
  return values_[static_cast<size_t>(index)];
}

void Animator::SetValue(std::string_view name, ParamType type, double value) {
  // Must come before the write: a later Rebind would put the default back over the new value.
  EnsureBound();
  const int index = Param(name, type);
  if (index < 0) return;
  double& slot = values_[static_cast<size_t>(index)];
  // Code that sets a parameter every frame to what it already is (a standing
  // worker's speed) leaves the transitions settled.
  if (slot != value) transitionsSettled_ = false;
  slot = value;
}

void Animator::SetFloat(std::string_view name, float value) {
  // A NaN would also differ from itself in SetValue and so unsettle the transitions at every call.
  if (!std::isfinite(value)) {
    WarnOnce("nan:" + std::string(name),
             "a non-finite value for \"" + std::string(name) + "\" is ignored");
    return;
  }
  SetValue(name, ParamType::Float, value);
}
float Animator::GetFloat(std::string_view name) const {
  return static_cast<float>(Value(name, ParamType::Float));
}
void Animator::SetBool(std::string_view name, bool value) {
  SetValue(name, ParamType::Bool, value ? 1 : 0);
}
bool Animator::GetBool(std::string_view name) const {
  return Value(name, ParamType::Bool) != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
  SetValue(name, ParamType::Int, value);
}
int Animator::GetInteger(std::string_view name) const {
  return static_cast<int>(Value(name, ParamType::Int));
}
void Animator::SetTrigger(std::string_view name) {
  // Stays set until a transition that tests it is taken, ResetTrigger is called or the animator is
  // rebound.
  SetValue(name, ParamType::Trigger, 1);
}
void Animator::ResetTrigger(std::string_view name) {
  SetValue(name, ParamType::Trigger, 0);
}
bool Animator::IsTriggerSet(std::string_view name) const {
  return Value(name, ParamType::Trigger) != 0;
}

bool Animator::HasParameter(std::string_view name) const {
  return controller && controller->FindParameter(name) >= 0;
}
bool Animator::HasState(std::string_view name) const {
  return controller && controller->FindState(name) >= 0;
}

void Animator::Play(std::string_view stateName) {
  EnsureBound();
  const int index = controller ? controller->FindState(stateName) : -1;
  if (index < 0) {
    WarnOnce("s:" + std::string(stateName),
             controller ? "no state \"" + std::string(stateName) + "\" in " +
                              controller->assetPath() + ", ignored"
                        : "no controller, state \"" + std::string(stateName) + "\" is ignored");
    return;
  }
  // Cuts over without a fade, and restarts the state if it is already current.
  EnterState(index, 0);
}

const std::string& Animator::currentState() const {
  if (!controller || bound_ != controller || state_ < 0) return kNoState;
  return controller->states[static_cast<size_t>(state_)].name;
}

float Animator::normalizedTime() const {
  if (!controller || bound_ != controller || state_ < 0) return 0;
  // Not wrapped for loops: 5 s into a state of length 2 gives 2.5.
  return static_cast<float>(stateTime_ / controller->states[static_cast<size_t>(state_)].length);
}

void Animator::EnterState(int index, float blendDuration) {
  // Fade from the pose as shown, so an interrupted fade does not pop.
  if (blendDuration > 0) blendFrom_ = pose();
  state_ = index;
  // gaitTime_ is deliberately not reset here, so the gait continues across a change of state.
  stateTime_ = 0;
  // The new state has transitions of its own, which must be tried even if no parameter changes.
  transitionsSettled_ = false;
  if (blendDuration > 0) {
    blendTime_ = 0;
    blendDuration_ = blendDuration;
  } else {
    blendTime_ = blendDuration_ = 0;
  }
  // Overwrites the recorded pose inputs, so blendFrom_ has to be taken before this.
  RefreshPose();
}

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
  using Mode = AnimatorConditionMode;
  // All conditions must hold; a transition without conditions holds at once. One with an index
  // outside values_ can never be taken.
  for (const AnimatorCondition& c : transition.conditions) {
    if (c.parameterIndex < 0 || c.parameterIndex >= static_cast<int>(values_.size())) return false;
    const double v = values_[static_cast<size_t>(c.parameterIndex)];
    const double threshold = c.threshold;
    bool holds = false;
    switch (c.mode) {
      case Mode::If:
        holds = v != 0;
        break;
      case Mode::IfNot:
        holds = v == 0;
        break;
      case Mode::Greater:
        holds = v > threshold;
        break;
      case Mode::Less:
        holds = v < threshold;
        break;
      case Mode::Equals:
        // Values compare with a whole number: a threshold of 2.4 matches 2.
        holds = v == std::round(threshold);
        break;
      case Mode::NotEqual:
        holds = v != std::round(threshold);
        break;
    }
    if (!holds) return false;
  }
  return true;
}

bool Animator::TryTransitions() {
  const auto& transitions = controller->transitions;
  const int stateCount = static_cast<int>(controller->states.size());
  // Any-state transitions are tried before the current state's own.
  for (int pass = 0; pass < 2; ++pass) {
    // Within a pass the first match in list order wins, so the order of the controller's
    // transitions is their priority.
    for (const AnimatorTransition& t : transitions) {
      const bool fromAny = t.fromIndex < 0;
      if (fromAny != (pass == 0)) continue;
      if (!fromAny && t.fromIndex != state_) continue;
      if (t.toIndex < 0 || t.toIndex >= stateCount) continue;
      // Otherwise an any-state transition whose condition stays true would restart its target at
      // every step.
      if (fromAny && t.toIndex == state_ && !t.canTransitionToSelf) continue;
      if (!ConditionsHold(t)) continue;
      // Triggers are used up only by the transition taken; those tested by a refused one stay set.
      // ConditionsHold has already checked the indices.
      for (const AnimatorCondition& c : t.conditions)
        if (controller->parameters[static_cast<size_t>(c.parameterIndex)].type ==
            ParamType::Trigger)
          values_[static_cast<size_t>(c.parameterIndex)] = 0;
      EnterState(t.toIndex, t.duration);
      return true;
    }
  }
  return false;
}

void Animator::Step(float dt) {
  EnsureBound();
  if (!controller || state_ < 0) return;
  // Negative time or speed counts as zero, so the clocks never run backwards.
  dt = std::max(dt, 0.0f) * std::max(speed, 0.0f);
  // Conditions depend only on the state and the parameters, not on time, so after a failed try
  // nothing can change until SetValue or EnterState clears the flag. A chain of transitions
  // advances one state per step.
  if (!transitionsSettled_ && !TryTransitions()) transitionsSettled_ = true;
  // Looked up after the transitions, which may have changed state_.
  const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
  const float rate = dt * s.speed;
  stateTime_ += rate;
  float stride = 1;
  if (s.strideIndex >= 0 && s.strideIndex < static_cast<int>(values_.size()))
    stride = Clamp01(static_cast<float>(values_[static_cast<size_t>(s.strideIndex)]));
  // Stride slows the gait clock but not stateTime_; at stride 0 the gait stands still. 4.75 plus
  // 0.5 wraps to 0.25.
  gaitTime_ = std::fmod(gaitTime_ + rate * stride, kGaitWrap);
  if (blendDuration_ > 0) {
    // Uses dt without the state's own speed, so a slow state does not stretch the fade.
    blendTime_ += dt;
    if (blendTime_ >= blendDuration_) blendTime_ = blendDuration_ = 0;
  }
  RefreshPose();
}

void Animator::RefreshPose() {
  if (!controller || state_ < 0) {
    pose_ = Pose{};
    poseStale_ = false;
    return;
  }
  const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
  MotionInput in;
  const double cycles = stateTime_ / s.length;
  // At 2.5 cycles a looping state has phase 0.5, while one that does not loop holds its end at 1.
  in.phase = s.loop ? static_cast<float>(cycles - std::floor(cycles))
                    : static_cast<float>(std::min(cycles, 1.0));
  in.gaitTime = gaitTime_;
  in.stride = 1;
  if (s.strideIndex >= 0 && s.strideIndex < static_cast<int>(values_.size()))
    in.stride = Clamp01(static_cast<float>(values_[static_cast<size_t>(s.strideIndex)]));
  in.amplitude = s.amplitude;
  poseMotion_ = s.motion;
  poseInput_ = in;
  // -1 means no fade; 0 cannot serve, as it is the valid first moment of one, showing blendFrom_
  // alone.
  poseBlend_ = blendDuration_ > 0 ? SmoothStep(blendTime_ / blendDuration_) : -1.0f;
  poseStale_ = true;
}

void Animator::EvaluatePose() const {
  // Works from the recorded inputs, not the live parameters, so a value set after Step shows only
  // at the next RefreshPose.
  const Pose target = EvaluateMotion(poseMotion_, poseInput_);
  pose_ = poseBlend_ >= 0 ? Pose::Blend(blendFrom_, target, poseBlend_) : target;
  poseStale_ = false;
}

// Only the setup is reflected; the running state is rebuilt by Rebind.
void Animator::Reflect(Reflector& r) {
  GF_FIELD(r, controller);
  GF_FIELD(r, speed);
}

void Animator::Validate(std::vector<FieldProblem>& problems) const {
  if (!controller)
    problems.push_back(
        {"controller", "an animator needs a controller, e.g. \"@data/anim_character\""});
}

GF_REGISTER_COMPONENT(Animator);

}  // namespace gf
