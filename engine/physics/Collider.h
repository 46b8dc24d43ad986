#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"

namespace gf {

class PhysicsWorld;
class RigidBody;

// A shape on a scene object: a trigger volume (reports enter / stay / exit of
// bodies once per physics step) or a solid obstacle (blocks character movers
// and rigid bodies). Sizes are in the object's local units, scaled by the
// object's world scale; negative sizes count as zero.
//
// A non-trigger collider is a *body* when it moves with a RigidBody (on its
// object or an ancestor) or is a CharacterMover; only bodies set off
// triggers. Static solids never do, and two triggers never meet.
//
// Fields may change at run time; the next physics step reads them. Turning
// isTrigger on or off ends the collider's overlaps without exit callbacks.
class Collider : public Component {
  GF_COMPONENT(Collider)

 public:
  enum class Shape { Box, Sphere, Capsule };

  Shape shape = Shape::Box;
  bool isTrigger = false;
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};   // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule, along local y, end caps included

  Collider();
  ~Collider() override;

  bool CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }
  // The enabled rigid body this collider moves with, if any: the nearest on
  // its object or an ancestor, looked up when either of them is enabled.
  RigidBody* attachedRigidBody() const;
  // Creation order; physics reports callbacks in this order.
  uint64_t creationOrder() const { return creationOrder_; }
  bool isCharacterMover() const { return isCharacterMover_; }

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

  // The world this collider is registered with, while enabled.
  PhysicsWorld* physicsWorld() const { return physics_; }

  bool isCharacterMover_ = false;

 private:
  friend class PhysicsWorld;
  static constexpr uint32_t kNoProxy = UINT32_MAX;
  static inline uint64_t nextCreationOrder_ = 1;

  PhysicsWorld* physics_ = nullptr;  // the world it is registered with
  uint32_t proxy_ = kNoProxy;
  uint64_t creationOrder_;
};

template <>
struct EnumNames<Collider::Shape> {
  static constexpr std::array<const char*, 3> names{"Box", "Sphere", "Capsule"};
};

}  // namespace gf
