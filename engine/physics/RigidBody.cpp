#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeQueries.h"

namespace gf {
namespace {

constexpr float kMinimumMass = 1e-4f;
constexpr float kBounceThreshold = 2.0f;  // m/s of impact below which nothing bounces
constexpr float kGroundNormalY = 0.7f;    // about 45 degrees
constexpr float kSleepSpeed = 0.05f;
constexpr int kStepsBeforeSleep = 25;  // half a second of fixed steps
constexpr int kMaxSubsteps = 8;
constexpr int kContactPasses = 3;
// Deeper than resting contact: something pushes in.
constexpr float kRestingIntrusion = 0.005f;

// Scratch shared by every body; one step simulates one body at a time.
std::vector<WorldShape> shapes;
std::vector<PhysicsWorld::Obstacle> obstacles;

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float InverseMassOf(float mass) {
  return 1.0f / (mass > kMinimumMass ? mass : kMinimumMass);
}

void TranslateAll(const Vec3& delta) {
  for (WorldShape& s : shapes) s.Translate(delta);
}

Aabb BoundsOfAll(float margin) {
  Aabb area = shapes.front().bounds;
  for (const WorldShape& s : shapes) {
    area.min = glm::min(area.min, s.bounds.min);
    area.max = glm::max(area.max, s.bounds.max);
  }
  return area.Inflated(margin);
}

// Half the thinnest part of the body: the most it may move between contact
// checks without passing through a thin ground.
float SafeStepOf() {
  float thinnest = INFINITY;
  for (const WorldShape& s : shapes) {
    const float t =
        s.isBox() ? std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}) : s.radius;
    thinnest = std::min(thinnest, t);
  }
  return std::max(0.02f, thinnest);
}

}  // namespace

RigidBody::~RigidBody() {
  if (physics_) physics_->ForgetBody(*this);
}

void RigidBody::OnEnable() {
  wasKinematic_ = isKinematic;
  if (auto* world = PhysicsWorld::Current()) world->AddBody(*this);
}

void RigidBody::OnDisable() {
  if (physics_) physics_->RemoveBody(*this);
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  if (!Finite(force)) return;
  const float inverseMass = InverseMassOf(mass);
  switch (mode) {
    case ForceMode::Force:
      pendingAcceleration_ += force * inverseMass;
      break;
    case ForceMode::Acceleration:
      pendingAcceleration_ += force;
      break;
    case ForceMode::Impulse:
      pendingVelocity_ += force * inverseMass;
      break;
    case ForceMode::VelocityChange:
      pendingVelocity_ += force;
      break;
  }
  WakeUp();
}

void RigidBody::Sleep() {
  sleeping_ = true;
  velocity = Vec3(0);
  restingSteps_ = 0;
  writtenChangeCount_ = transform().changeCount();
}

void RigidBody::WakeUp() {
  sleeping_ = false;
  restingSteps_ = 0;
}

void RigidBody::Simulate(PhysicsWorld& world, float dt) {
  if (isKinematic) {
    // Moved by its owner; a kinematic body carries no velocity of its own.
    if (!wasKinematic_) velocity = Vec3(0);
    wasKinematic_ = true;
    sleeping_ = false;
    touchingGround_ = false;
    restingSteps_ = 0;
    pendingVelocity_ = pendingAcceleration_ = Vec3(0);
    return;
  }
  if (wasKinematic_) {
    wasKinematic_ = false;
    WakeUp();
  }
  if (!Finite(velocity)) velocity = Vec3(0);
  Transform& t = transform();
  if (sleeping_) {
    const bool disturbed = pendingVelocity_ != Vec3(0) || pendingAcceleration_ != Vec3(0) ||
                           velocity != Vec3(0) || t.changeCount() != writtenChangeCount_;
    if (!disturbed && StillAtRest(world)) return;
    WakeUp();
  }

  const float inverseMass = InverseMassOf(mass);
  velocity += pendingVelocity_ + pendingAcceleration_ * dt;
  pendingVelocity_ = pendingAcceleration_ = Vec3(0);
  if (useGravity) velocity += world.gravity() * dt;
  if (drag > 0) velocity *= 1.0f / (1.0f + drag * dt);
  if (!Finite(velocity)) velocity = Vec3(0);

  Vec3 position = t.position();
  // Where the last step began: a body pressed down by another resting on it
  // is moved by the other and back every step, and keeps the speed the other
  // gives it, yet from one step to the next goes nowhere.
  const bool still = hasLastStart_ && glm::length(position - lastStart_) < kSleepSpeed * dt;
  lastStart_ = position;
  hasLastStart_ = true;
  world.ShapesOf(*this, shapes);
  touchingGround_ = false;
  if (shapes.empty()) {
    position += velocity * dt;
  } else {
    const float distance = glm::length(velocity) * dt;
    const int substeps =
        std::clamp(static_cast<int>(std::ceil(distance / SafeStepOf())), 1, kMaxSubsteps);
    const float h = dt / static_cast<float>(substeps);
    for (int s = 0; s < substeps; ++s) {
      const Vec3 delta = velocity * h;
      position += delta;
      TranslateAll(delta);
      ResolveContacts(world, position, inverseMass);
    }
  }
  if (!Finite(position)) return;
  t.SetPosition(position);
  writtenChangeCount_ = t.changeCount();

  if (touchingGround_ && (speed() < kSleepSpeed || still)) {
    if (++restingSteps_ >= kStepsBeforeSleep) Sleep();
  } else {
    restingSteps_ = 0;
  }
}

void RigidBody::ResolveContacts(PhysicsWorld& world, Vec3& position, float inverseMass) {
  PhysicsWorld::QueryFilter filter;
  filter.ignoreBody = this;
  for (int pass = 0; pass < kContactPasses; ++pass) {
    bool touched = false;
    world.FindSolids(BoundsOfAll(0.01f), filter, obstacles);
    for (size_t k = 0; k < shapes.size(); ++k) {
      for (const PhysicsWorld::Obstacle& o : obstacles) {
        Penetration p;
        if (!PenetrationOf(shapes[k], o.shape, p) || p.depth <= 1e-5f) continue;
        touched = true;
        RigidBody* other = o.dynamicBody;
        // A sleeping body merely touched stands firm, as StillAtRest lets it
        // sleep on: else every resting contact would wake it again.
        if (other && other->sleeping_ && p.depth <= kRestingIntrusion) other = nullptr;
        const float otherInverse = other ? InverseMassOf(other->mass) : 0.0f;
        const float share = inverseMass / (inverseMass + otherInverse);
        const Vec3 correction = p.normal * p.depth;
        position += correction * share;
        TranslateAll(correction * share);
        if (other) {
          other->transform().Translate(-correction * (1.0f - share));
          // An awake one keeps its count of resting steps: whether it rests
          // is its own step's to say.
          if (other->sleeping_) other->WakeUp();
        }
        Push(p.normal, other, inverseMass, otherInverse);
        if (p.normal.y > kGroundNormalY) touchingGround_ = true;
      }
      if (world.hasGroundPlane()) {
        const float below = world.groundPlaneHeight() - shapes[k].LowestPoint();
        if (below > 1e-5f) {
          touched = true;
          position.y += below;
          TranslateAll(Vec3(0, below, 0));
          Push(Vec3(0, 1, 0), nullptr, inverseMass, 0.0f);
          touchingGround_ = true;
        }
      }
    }
    if (!touched) break;
  }
}

void RigidBody::Push(const Vec3& normal, RigidBody* other, float inverseMass,
                     float otherInverseMass) {
  const Vec3 otherVelocity = other ? other->velocity : Vec3(0);
  const float approach = glm::dot(velocity - otherVelocity, normal);
  if (approach >= 0) return;
  const float restitution =
      -approach > kBounceThreshold ? std::clamp(bounciness, 0.0f, 1.0f) : 0.0f;
  const float total = inverseMass + otherInverseMass;
  const float j = -(1.0f + restitution) * approach / total;
  velocity += normal * (j * inverseMass);
  if (other) other->velocity -= normal * (j * otherInverseMass);

  // Coulomb friction: the sliding part shrinks by at most friction × the
  // normal impulse, and never reverses.
  const Vec3 relative = velocity - (other ? other->velocity : Vec3(0));
  const Vec3 sliding = relative - normal * glm::dot(relative, normal);
  const float slide = glm::length(sliding);
  const float mu = std::isfinite(friction) ? std::max(0.0f, friction) : 0.0f;
  if (slide < 1e-6f || mu == 0) return;
  const float jt = std::min(slide / total, mu * j);
  const Vec3 direction = sliding / slide;
  velocity -= direction * (jt * inverseMass);
  if (other) other->velocity += direction * (jt * otherInverseMass);
}

bool RigidBody::StillAtRest(PhysicsWorld& world) {
  world.ShapesOf(*this, shapes);
  if (shapes.empty()) return false;
  constexpr float kProbe = 0.02f;  // how far below support is looked for
  PhysicsWorld::QueryFilter filter;
  filter.ignoreBody = this;
  world.FindSolids(BoundsOfAll(kProbe), filter, obstacles);
  for (const WorldShape& s : shapes)
    for (const PhysicsWorld::Obstacle& o : obstacles) {
      Penetration p;
      if (PenetrationOf(s, o.shape, p) && p.depth > kRestingIntrusion) return false;
    }
  TranslateAll(Vec3(0, -kProbe, 0));
  if (world.hasGroundPlane())
    for (const WorldShape& s : shapes)
      if (s.LowestPoint() <= world.groundPlaneHeight()) return true;
  for (const WorldShape& s : shapes)
    for (const PhysicsWorld::Obstacle& o : obstacles) {
      Penetration p;
      if (PenetrationOf(s, o.shape, p) && p.normal.y > kGroundNormalY) return true;
    }
  return false;
}

void RigidBody::Reflect(Reflector& r) {
  GF_FIELD(r, mass);
  GF_FIELD(r, drag);
  GF_FIELD(r, useGravity);
  GF_FIELD(r, isKinematic);
  GF_FIELD(r, bounciness);
  GF_FIELD(r, friction);
}

void RigidBody::Validate(std::vector<FieldProblem>& problems) const {
  if (!(mass > 0) || !std::isfinite(mass)) problems.push_back({"mass", "must be above 0"});
}

GF_REGISTER_COMPONENT(RigidBody);

}  // namespace gf
