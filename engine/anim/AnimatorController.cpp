/*
 * Finds the states and parameters of an animation controller by name, turns those names into
 * indexes, and reports mistakes in its data. Reflect fills the lists and then calls Link, while
 * code that fills the lists itself has to call Link afterwards. The indexes are positions in the
 * vectors, so they go stale when states or parameters are added, removed or reordered. Validate
 * works from names, not from the linked indexes, and collects problems without changing the
 * controller.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace gf {
namespace {

using ParamType = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// An int takes the four comparing modes, while a float gets no Equals or NotEqual. A new parameter
// type needs a case here, or it ends at the final false and fails validation.
bool ModeFits(Mode mode, ParamType type) {
  switch (type) {
    case ParamType::Bool:
    case ParamType::Trigger:
      return mode == Mode::If || mode == Mode::IfNot;
    case ParamType::Float:
      return mode == Mode::Greater || mode == Mode::Less;
    case ParamType::Int:
      return mode != Mode::If && mode != Mode::IfNot;
  }
  return false;
}

// Builds the path of a field inside a list: ("states", 1, "name") gives "states[1].name".
std::string Indexed(const char* list, size_t i, const char* field) {
  return std::string(list) + "[" + std::to_string(i) + "]." + field;
}

}  // namespace

// The first match wins, which Validate relies on to spot duplicate names.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Gives -1 both for a controller without states and for a defaultState that names none of them, so
// check before indexing.
int AnimatorController::defaultStateIndex() const {
  if (states.empty()) return -1;
  if (defaultState.empty()) return 0;
  return FindState(defaultState);
}

void AnimatorController::Link() {
  for (AnimatorState& s : states)
    s.strideIndex = s.strideParameter.empty() ? -1 : FindParameter(s.strideParameter);
  for (AnimatorTransition& t : transitions) {
    t.fromIndex = t.from == kAnyState ? -1 : FindState(t.from);
    t.toIndex = FindState(t.to);
    for (AnimatorCondition& c : t.conditions) c.parameterIndex = FindParameter(c.parameter);
  }
}

void AnimatorController::Reflect(Reflector& r) {
  GF_FIELD(r, parameters);
  GF_FIELD(r, states);
  GF_FIELD(r, transitions);
  GF_FIELD(r, defaultState);
  Link();
}

void AnimatorController::Validate(std::vector<FieldProblem>& problems) const {
  auto problem = [&](std::string field, std::string message) {
    problems.push_back({std::move(field), std::move(message)});
  };
  for (size_t i = 0; i < parameters.size(); ++i) {
    const auto& p = parameters[i];
    // The lookup returns the first parameter of a name, so the later copy is the one reported:
    // with "speed" at 0 and 2, entry 2 finds 0 and is flagged.
    if (p.name.empty())
      problem(Indexed("parameters", i, "name"), "a parameter needs a name");
    else if (FindParameter(p.name) != static_cast<int>(i))
      problem(Indexed("parameters", i, "name"), "\"" + p.name + "\" is declared twice");
  }
  if (states.empty()) problem("states", "a controller needs at least one state");
  for (size_t i = 0; i < states.size(); ++i) {
    const AnimatorState& s = states[i];
    if (s.name.empty() || s.name == kAnyState)
      problem(Indexed("states", i, "name"), "a state needs a name other than \"Any State\"");
    else if (FindState(s.name) != static_cast<int>(i))
      problem(Indexed("states", i, "name"), "\"" + s.name + "\" is declared twice");
    // Negating the comparison also catches NaN, for which length > 0 is false; isfinite then
    // rejects infinity.
    if (!(s.length > 0) || !std::isfinite(s.length))
      problem(Indexed("states", i, "length"), "must be more than 0 seconds");
    if (!(s.speed >= 0) || !std::isfinite(s.speed))
      problem(Indexed("states", i, "speed"), "must be 0 or more");
    if (!std::isfinite(s.amplitude)) problem(Indexed("states", i, "amplitude"), "must be a number");
    if (!s.strideParameter.empty()) {
      const int p = FindParameter(s.strideParameter);
      if (p < 0 || parameters[static_cast<size_t>(p)].type != ParamType::Float)
        problem(Indexed("states", i, "strideParameter"),
                "\"" + s.strideParameter + "\" is not a Float parameter");
    }
  }
  if (!defaultState.empty() && FindState(defaultState) < 0)
    problem("defaultState", "no state \"" + defaultState + "\"");
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    // Compared by name because a fromIndex of -1 means any state and could not show a missing one.
    if (t.from != kAnyState && FindState(t.from) < 0)
      problem(Indexed("transitions", i, "from"), "no state \"" + t.from + "\"");
    if (FindState(t.to) < 0) problem(Indexed("transitions", i, "to"), "no state \"" + t.to + "\"");
    if (!(t.duration >= 0) || !std::isfinite(t.duration))
      problem(Indexed("transitions", i, "duration"), "must be 0 or more seconds");
    if (t.conditions.empty() && t.from == kAnyState)
      problem(Indexed("transitions", i, "conditions"),
              "a transition from any state needs a condition, or it fires every step");
    for (size_t k = 0; k < t.conditions.size(); ++k) {
      const AnimatorCondition& c = t.conditions[k];
      const std::string where =
          Indexed("transitions", i, "conditions") + "[" + std::to_string(k) + "]";
      const int p = FindParameter(c.parameter);
      if (p < 0) {
        problem(where + ".parameter", "no parameter \"" + c.parameter + "\"");
      } else if (!ModeFits(c.mode, parameters[static_cast<size_t>(p)].type)) {
        // The enum values index the name tables, so those must stay in the enums' order. Testing a
        // float with Equals reads "Equals does not test a Float parameter".
        problem(where + ".mode", std::string(EnumNames<Mode>::names[static_cast<size_t>(c.mode)]) +
                                     " does not test a " +
                                     EnumNames<ParamType>::names[static_cast<size_t>(
                                         parameters[static_cast<size_t>(p)].type)] +
                                     " parameter");
      }
    }
  }
}

GF_REGISTER_ASSET(AnimatorController);

}  // namespace gf
