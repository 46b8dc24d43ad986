/*
 * Turns a motion and its cycle inputs into part offsets, keeping no state between calls.
 * EvaluateMotion starts from the rest pose and writes only the parts the chosen motion moves.
 * Motions that step call Gait first, which drives the legs and root from gaitTime; Plant, Harvest
 * and Water then pose the upper body, moving the arms by phase. The two clocks are separate, so a
 * working arm keeps its rhythm while the stride changes.
 */
#include "engine/anim/ProceduralPose.h"

#include <cmath>

namespace gf {
namespace {

constexpr float kTwoPi = 2.0f * kPi;

Quat Euler(float x, float y, float z) {
  return EulerDegrees(Vec3(x, y, z));
}

// 0 at the start of a cycle, 1 half-way, 0 again at the end: a dip or a throw
// that starts and ends at rest, so a restarted state never jumps.
float Dip(float phase) {
  // A phase of 0.25 gives 0.5 - 0.5 * cos(90 degrees) = 0.5, half the full throw.
  return 0.5f - 0.5f * std::cos(kTwoPi * phase);
}

// Legs, counter-swinging arms and the bob of two steps per cycle.
void Gait(Pose& pose, const MotionInput& in, float rate, float legSwing, float armSwing, float bob,
          bool arms) {
  // A stride of 0 zeroes every swing and the bob, which brings the legs back to rest whatever
  // gaitTime holds.
  const float s = in.stride * in.amplitude;
  const float w = std::sin(kTwoPi * in.gaitTime * rate);
  pose[PosePart::LegL].rotation = Euler(legSwing * s * w, 0, 0);
  pose[PosePart::LegR].rotation = Euler(-legSwing * s * w, 0, 0);
  if (arms) {
    pose[PosePart::ArmL].rotation = Euler(-armSwing * s * w, 0, 0);
    pose[PosePart::ArmR].rotation = Euler(armSwing * s * w, 0, 0);
  }
  // The absolute value peaks twice per sine cycle, one rise for each step; plain w would sink the
  // model below its rest height for half the cycle.
  pose[PosePart::Root].position.y = bob * s * std::fabs(w);
}

}  // namespace

float GaitRate(PoseMotion motion) {
  switch (motion) {
    case PoseMotion::Run:
      return 2.6f;
    case PoseMotion::Walk:
    case PoseMotion::Plant:
    case PoseMotion::Harvest:
    case PoseMotion::Water:
      return 1.6f;
    default:
      return 0.0f;
  }
}

Pose EvaluateMotion(PoseMotion motion, const MotionInput& in) {
  Pose pose;
  const float a = in.amplitude;
  const float wave = std::sin(kTwoPi * in.phase);
  switch (motion) {
    case PoseMotion::Rest:
      break;

    case PoseMotion::Idle: {
      pose[PosePart::Body].scale =
          Vec3(1.0f - 0.01f * a * wave, 1.0f + 0.025f * a * wave, 1.0f - 0.01f * a * wave);
      pose[PosePart::Head].position.y = 0.015f * a * wave;
      pose[PosePart::ArmL].rotation = Euler(0, 0, -2.0f * a * wave);
      pose[PosePart::ArmR].rotation = Euler(0, 0, 2.0f * a * wave);
      break;
    }

    case PoseMotion::Walk: {
      Gait(pose, in, GaitRate(motion), 30.0f, 25.0f, 0.06f, true);
      // Same time and rate as inside Gait, so the body's roll stays locked to the legs.
      const float w = std::sin(kTwoPi * in.gaitTime * GaitRate(motion));
      pose[PosePart::Body].rotation = Euler(0, 0, 3.0f * in.stride * a * w);
      break;
    }

    case PoseMotion::Run: {
      Gait(pose, in, GaitRate(motion), 45.0f, 40.0f, 0.1f, true);
      pose[PosePart::Body].rotation = Euler(-5.0f * in.stride * a, 0, 0);
      break;
    }

    case PoseMotion::Eat: {
      const float d = Dip(in.phase);
      pose[PosePart::Head].rotation = Euler(35.0f * a * d, 0, 0);
      pose[PosePart::Head].position = Vec3(0, -0.08f * a * d, 0.05f * a * d);
      pose[PosePart::Body].rotation = Euler(8.0f * a * d, 0, 0);
      break;
    }

    case PoseMotion::Produce: {
      // Harmonics of the cycle rather than free frequencies, so the shake
      // repeats exactly once per cycle and a looping state never hitches.
      const float p = kTwoPi * in.phase;
      // The added 1.0 leaves z at about 0.017 at phase 0 for amplitude 1, but the whole-number
      // multiple brings it back there at phase 1.
      pose[PosePart::Root].position =
          Vec3(0.025f * a * std::sin(7.0f * p), 0, 0.02f * a * std::sin(11.0f * p + 1.0f));
      pose[PosePart::Root].rotation = Euler(0, 0, 1.5f * a * std::sin(9.0f * p));
      pose[PosePart::Root].scale = Vec3(1, 1.0f + 0.03f * a * std::sin(4.0f * p), 1);
      // Negative halves are cut to 0, so the lid hops twice per cycle and otherwise sits closed.
      pose[PosePart::Lid].position.y = 0.05f * a * std::fmax(0.0f, std::sin(2.0f * p));
      break;
    }

    case PoseMotion::Open:
      // Phase plays no part: the leaf stands at its full angle from the first evaluation, so a
      // gradual swing needs a blend or a changing amplitude.
      pose[PosePart::Hinge].rotation = Euler(0, 90.0f * a, 0);
      break;

    case PoseMotion::Plant: {
      Gait(pose, in, GaitRate(motion), 30.0f, 0.0f, 0.06f, false);
      pose[PosePart::ArmR].rotation = Euler(-70.0f * a * Dip(in.phase), 0, 0);
      pose[PosePart::ArmL].rotation = Euler(-20.0f * a, 0, 0);
      pose[PosePart::Body].rotation = Euler(10.0f * a, 0, 0);
      pose[PosePart::Head].rotation = Euler(10.0f * a, 0, 0);
      break;
    }

    case PoseMotion::Harvest: {
      Gait(pose, in, GaitRate(motion), 30.0f, 0.0f, 0.06f, false);
      const float d = Dip(in.phase);
      // Both arms swing between 30 and 90 degrees forward as d goes from 0 to 1, with mirrored z
      // turns.
      pose[PosePart::ArmR].rotation = Euler(-(30.0f + 60.0f * d) * a, 0, -15.0f * a * d);
      pose[PosePart::ArmL].rotation = Euler(-(30.0f + 60.0f * d) * a, 0, 15.0f * a * d);
      pose[PosePart::Body].rotation = Euler(12.0f * a, 15.0f * a * wave, 0);
      break;
    }

    case PoseMotion::Water: {
      Gait(pose, in, GaitRate(motion), 30.0f, 0.0f, 0.06f, false);
      // With amplitude 1 the arm rocks between -83 and -67 degrees.
      pose[PosePart::ArmR].rotation = Euler(-75.0f * a + 8.0f * a * wave, 0, 5.0f * a * wave);
      pose[PosePart::ArmL].rotation = Euler(-15.0f * a, 0, 0);
      pose[PosePart::Body].rotation = Euler(5.0f * a, 0, 0);
      pose[PosePart::Head].rotation = Euler(15.0f * a, 0, 0);
      break;
    }
  }
  return pose;
}

}  // namespace gf
