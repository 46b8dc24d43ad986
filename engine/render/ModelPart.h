#pragma once

#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "engine/render/MeshShape.h"

namespace gf {

// How a part is lit: `lit` by the sun and the sky, `unlit` shows its colour
// as is (glows, markings), `transparent` is lit and blended by its alpha
// (zone rings, glass).
enum class PartMaterial { lit, unlit, transparent };

template <>
struct EnumNames<PartMaterial> {
  static constexpr std::array<const char*, 3> names{"lit", "unlit", "transparent"};
};

// One shape of a model, placed in the model's space (world units, y up, the
// model's origin at its feet). Editor data:
//   { "shape": "sphere", "size": [0.5, 0.45, 0.5], "position": [0, 0.25, 0],
//     "rotation": [0, 45, 0], "color": "#e53935", "pose": "head" }
struct ModelPart {
  MeshShape shape = MeshShape::box;
  Vec3 size{1, 1, 1};
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Color color{1, 1, 1, 1};
  // Corner radius of a roundedBox, wall width of a ring (world units).
  float radius = 0.1f;
  PartMaterial material = PartMaterial::lit;
  // The pose part this part moves with when the object has an Animator:
  // "body", "head", "armL", "armR", "legL", "legR", "lid" or "hinge"
  // (see Pose); empty: it moves only with the whole model.
  std::string pose;
  // Takes the renderer's tint (shirts of customers, skins).
  bool tint = false;

  void Reflect(Reflector& r) {
    GF_FIELD(r, shape);
    GF_FIELD(r, size);
    GF_FIELD(r, position);
    GF_FIELD(r, rotation);
    GF_FIELD(r, color);
    GF_FIELD(r, radius);
    GF_FIELD(r, material);
    GF_FIELD(r, pose);
    GF_FIELD(r, tint);
  }
};

// Where the parts of one pose part turn (a shoulder, a hip, a hinge), in
// model space; parts with no joint turn about their own position.
struct ModelJoint {
  std::string name;
  Vec3 pivot{0, 0, 0};

  void Reflect(Reflector& r) {
    GF_FIELD(r, name);
    GF_FIELD(r, pivot);
  }
};

// A named model: its parts, the joints its posed parts turn around, and the
// radius of the blob shadow it casts (0: from its footprint).
struct ModelDef {
  std::string name;
  std::vector<ModelPart> parts;
  std::vector<ModelJoint> joints;
  float shadowRadius = 0;

  void Reflect(Reflector& r) {
    GF_FIELD(r, name);
    GF_FIELD(r, parts);
    GF_FIELD(r, joints);
    GF_FIELD(r, shadowRadius);
  }
  const ModelJoint* FindJoint(const std::string& joint) const {
    for (const ModelJoint& j : joints)
      if (j.name == joint) return &j;
    return nullptr;
  }
};

}  // namespace gf
