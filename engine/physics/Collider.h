#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"

namespace gf {

// A shape on a scene object: a trigger volume (reports enter / stay / exit of
// bodies once per physics step) or a solid obstacle (blocks character movers
// and rigid bodies). Sizes are in the object's local units, scaled by the
// object's world scale.
class Collider : public Component {
  GF_COMPONENT(Collider)

 public:
  enum class Shape { Box, Sphere, Capsule };

  Shape shape = Shape::Box;
  bool isTrigger = false;
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};   // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule, along local y

  bool CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }
  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

template <>
struct EnumNames<Collider::Shape> {
  static constexpr std::array<const char*, 3> names{"Box", "Sphere", "Capsule"};
};

}  // namespace gf
