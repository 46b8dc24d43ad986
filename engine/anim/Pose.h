#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace gf {

// The named parts of our low-poly models that an animator moves. A model
// names its parts with these words ("body", "armL", ...); a model need not
// have every part, and the renderer ignores the parts a model lacks.
// On four-legged animals armL/armR are the front legs, legL/legR the hind legs.
enum class PosePart : uint8_t {
  Root,  // the whole model (walk bob, machine shake), applied before the parts
  Body,
  Head,
  ArmL,
  ArmR,
  LegL,
  LegR,
  Lid,    // a machine's lid or hopper
  Hinge,  // a door leaf, turning about its hinge (local y)
};
inline constexpr int kPosePartCount = 9;

// One part's offset from its rest pose, in the model's local space (model
// units; the model faces +z with y up). Each part is modelled around its pivot
// (shoulder, hip, neck, hinge) as its local origin, and is drawn at
//   object * M(root) * rest(part) * M(part),  M = T(position) * R(rotation) * S(scale)
// so position moves the part (in its rest frame), rotation turns it about its
// pivot and scale multiplies it. Parts are independent: moving Body does not
// carry Head; Root carries everything (the Root entry itself has no mesh).
// Rotation signs: +x tips a head forward-down and swings a hanging limb back.
struct PartPose {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
};

// A full set of part offsets; a default-constructed pose is the rest pose.
struct Pose {
  std::array<PartPose, kPosePartCount> parts{};

  PartPose& operator[](PosePart part) { return parts[static_cast<size_t>(part)]; }
  const PartPose& operator[](PosePart part) const { return parts[static_cast<size_t>(part)]; }

  // "root", "body", "head", "armL", "armR", "legL", "legR", "lid", "hinge".
  static const char* PartName(PosePart part);
  // The part a model's part name stands for; -1 for a name that is not one.
  static int FindPart(std::string_view name);

  // t = 0 gives a, t = 1 gives b; rotations take the shorter way.
  static Pose Blend(const Pose& a, const Pose& b, float t);
};

}  // namespace gf
