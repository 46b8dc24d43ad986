#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ProceduralPose.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflector.h"

namespace gf {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
template <>
struct EnumNames<AnimatorControllerParameterType> {
  static constexpr std::array<const char*, 4> names{"Float", "Int", "Bool", "Trigger"};
};

// If / IfNot test a bool or trigger; Greater / Less a float or int against
// the threshold; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
template <>
struct EnumNames<AnimatorConditionMode> {
  static constexpr std::array<const char*, 6> names{"If",   "IfNot",  "Greater",
                                                    "Less", "Equals", "NotEqual"};
};

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultValue = 0;  // bools and triggers: non-zero is set

  void Reflect(Reflector& r) {
    GF_FIELD(r, name);
    GF_FIELD(r, type);
    GF_FIELD(r, defaultValue);
  }
};

// One state: which procedural motion it plays and how.
struct AnimatorState {
  std::string name;
  PoseMotion motion = PoseMotion::Rest;
  float length = 1;  // seconds of one cycle (breath, nod, throw)
  bool loop = true;
  float speed = 1;  // playback rate of this state
  float amplitude = 1;
  // A float parameter (0..1) that sets the legs' stride, e.g. "velocity";
  // empty means a full stride whenever the motion has a gait.
  std::string strideParameter;

  int strideIndex = -1;  // linked: index of strideParameter, -1 for none

  void Reflect(Reflector& r) {
    GF_FIELD(r, name);
    GF_FIELD(r, motion);
    GF_FIELD(r, length);
    GF_FIELD(r, loop);
    GF_FIELD(r, speed);
    GF_FIELD(r, amplitude);
    GF_FIELD(r, strideParameter);
  }
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;

  int parameterIndex = -1;  // linked

  void Reflect(Reflector& r) {
    GF_FIELD(r, parameter);
    GF_FIELD(r, mode);
    GF_FIELD(r, threshold);
  }
};

// Goes from `from` (a state name, or "Any State") to `to` when every
// condition holds; the triggers among the conditions are then consumed. The
// pose cross-fades from where it was over `duration` seconds.
struct AnimatorTransition {
  std::string from = "Any State";
  std::string to;
  float duration = 0.1f;
  // Only for "Any State": may it restart the state it leads to?
  bool canTransitionToSelf = true;
  std::vector<AnimatorCondition> conditions;

  int fromIndex = -1;  // linked: -1 for any state
  int toIndex = -1;

  void Reflect(Reflector& r) {
    GF_FIELD(r, from);
    GF_FIELD(r, to);
    GF_FIELD(r, duration);
    GF_FIELD(r, canTransitionToSelf);
    GF_FIELD(r, conditions);
  }
};

// The states, parameters and transitions of one kind of model, shared
// read-only by every animator that uses it (content/data/anim_*.json).
// Transitions are tried in order, "Any State" ones first; at most one fires
// per animator step.
class AnimatorController : public Asset {
  GF_ASSET(AnimatorController)

 public:
  static constexpr const char* kAnyState = "Any State";

  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state

  // Index by name, or -1.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  int defaultStateIndex() const;

  // Resolves the names in states and transitions to indexes. Reading from data
  // does it; code that builds a controller calls it once it is complete.
  void Link();

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;
};

}  // namespace gf
