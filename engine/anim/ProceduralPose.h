#pragma once

#include <array>

#include "engine/anim/Pose.h"
#include "engine/core/Reflector.h"

namespace gf {

// The procedural motions an animator state can play, by their data names.
enum class PoseMotion {
  Rest,     // the rest pose (a machine standing still, a closed door)
  Idle,     // breathing: the body swells, the head rises and falls
  Walk,     // root bob, legs and arms swing in opposition
  Run,      // a faster, larger gait (animals)
  Eat,      // the head dips and comes back up (animals at the trough)
  Produce,  // a working machine shakes and its lid bounces
  Open,     // a door leaf turned 90 degrees about its hinge
  Plant,    // sowing: the right arm throws seed, the body leans forward
  Harvest,  // both arms sweep a sickle, the body twists
  Water,    // the right arm holds a can forward and tips it
};

template <>
struct EnumNames<PoseMotion> {
  static constexpr std::array<const char*, 10> names{
      "rest", "idle", "walk", "run", "eat", "produce", "open", "plant", "harvest", "water"};
};

// What a motion is evaluated at.
struct MotionInput {
  // 0..1 through the state's cycle: wraps for looping states, holds at 1 for
  // others. Periodic motions repeat exactly once per cycle.
  float phase = 0;
  // Seconds of gait travelled, already scaled by stride (the legs stop when
  // the stride does); the motion multiplies by its own step rate.
  float gaitTime = 0;
  // 0..1: how much of a full stride the legs take (from a float parameter such
  // as "velocity", or 1 when the state names none).
  float stride = 1;
  // Scales every displacement of the motion; 1 is the house look.
  float amplitude = 1;
};

// The pose of a motion. Pure: the same input gives the same pose.
Pose EvaluateMotion(PoseMotion motion, const MotionInput& input);

// Gait cycles (a left and a right step) per second of gaitTime, per motion.
float GaitRate(PoseMotion motion);

}  // namespace gf
