#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"

namespace gf {

class PhysicsWorld;

// How AddForce reads its vector.
enum class ForceMode {
  Force,           // newtons, spread over the next step (mass matters)
  Acceleration,    // m/s², spread over the next step (mass ignored)
  Impulse,         // newton-seconds, at once (mass matters)
  VelocityChange,  // m/s, at once (mass ignored)
};

// Moves its object under gravity and forces once per physics step and keeps
// it out of solid colliders: it rests on grounds (boxes or the world's ground
// plane), slides with friction and comes to rest. The non-trigger colliders
// on its object and descendants give its shape and make them bodies for
// trigger volumes.
//
// The body translates only; it never rotates (rotation is left to whoever
// sets the transform). A kinematic body is not moved by physics at all but
// still sets off triggers and pushes dynamic bodies; it is how navigation
// agents take part. Clearing isKinematic lets the body fall from where it is,
// starting at rest.
class RigidBody : public Component {
  GF_COMPONENT(RigidBody)

 public:
  float mass = 1.0f;  // kilograms; values at or below zero act as a tiny mass
  float drag = 0.0f;  // linear damping, fraction of velocity per second
  bool useGravity = true;
  bool isKinematic = false;
  float bounciness = 0.0f;  // 0 (dead stop) .. 1 (full bounce) above 2 m/s of impact
  float friction = 0.6f;    // sliding friction against anything touched
  Vec3 velocity{0, 0, 0};   // m/s; may be set directly

  RigidBody() = default;
  ~RigidBody() override;

  float speed() const { return glm::length(velocity); }
  // Takes effect at the next physics step; ignored while kinematic at that
  // step. Non-finite vectors are ignored.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

  // A sleeping body does not move; forces, a new velocity, being moved, a
  // solid pressing into it or losing its support wake it. Bodies fall asleep on their own after
  // resting half a second.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const { return sleeping_; }
  // True when the last step found the body held up from below.
  bool isTouchingGround() const { return touchingGround_; }

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  // One physics step: forces, gravity, motion, contacts, sleep.
  void Simulate(PhysicsWorld& world, float dt);
  void ResolveContacts(PhysicsWorld& world, Vec3& position, float inverseMass);
  void Push(const Vec3& normal, RigidBody* other, float inverseMass, float otherInverseMass);
  // While asleep: still held up, and nothing pressing into it.
  bool StillAtRest(PhysicsWorld& world);

  static inline uint64_t nextCreationOrder_ = 1;

  PhysicsWorld* physics_ = nullptr;
  uint64_t creationOrder_ = nextCreationOrder_++;
  std::vector<uint32_t> proxies_;  // the world's proxies of colliders moving with it
  Vec3 pendingVelocity_{0, 0, 0};  // impulses and velocity changes
  Vec3 pendingAcceleration_{0, 0, 0};
  bool wasKinematic_ = false;
  bool sleeping_ = false;
  bool touchingGround_ = false;
  int restingSteps_ = 0;
  uint32_t writtenChangeCount_ = 0;  // the transform's count after physics last moved it
  Vec3 lastStart_{0, 0, 0};          // position as the last simulated step began
  bool hasLastStart_ = false;
};

template <>
struct EnumNames<ForceMode> {
  static constexpr std::array<const char*, 4> names{"Force", "Acceleration", "Impulse",
                                                    "VelocityChange"};
};

}  // namespace gf
