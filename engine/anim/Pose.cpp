/*
 * Converts between part names and PosePart indices and mixes two poses part by part, keeping no
 * state beyond a constant name table.
 */
#include "engine/anim/Pose.h"

namespace gf {
namespace {

// Indexed by the numeric value of PosePart, so the order must follow the enum: ArmL is 3 and finds
// "armL".
constexpr std::array<const char*, kPosePartCount> kPartNames{"root", "body", "head", "armL", "armR",
                                                             "legL", "legR", "lid",  "hinge"};

}  // namespace

const char* Pose::PartName(PosePart part) {
  const auto i = static_cast<size_t>(part);
  return i < kPartNames.size() ? kPartNames[i] : "";
}

int Pose::FindPart(std::string_view name) {
  for (size_t i = 0; i < kPartNames.size(); ++i)
    if (name == kPartNames[i]) return static_cast<int>(i);
  return -1;
}

Pose Pose::Blend(const Pose& a, const Pose& b, float t) {
  // Clamping keeps a t of 1.2 from pushing positions and scales past b.
  t = Clamp01(t);
  Pose out;
  for (size_t i = 0; i < out.parts.size(); ++i) {
    const PartPose& pa = a.parts[i];
    const PartPose& pb = b.parts[i];
    out.parts[i].position = glm::mix(pa.position, pb.position, t);
    // glm::slerp takes the short arc, so a blend never spins a part the long way.
    out.parts[i].rotation = glm::normalize(glm::slerp(pa.rotation, pb.rotation, t));
    out.parts[i].scale = glm::mix(pa.scale, pb.scale, t);
  }
  return out;
}

}  // namespace gf
