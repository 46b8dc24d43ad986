#include "engine/physics/Collider.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"

namespace gf {

Collider::Collider() : creationOrder_(nextCreationOrder_++) {}

Collider::~Collider() {
  // Objects thrown away unwoken never registered; anything else left
  // registered must not leave the world pointing at freed memory.
  if (physics_) physics_->Forget(*this);
}

RigidBody* Collider::attachedRigidBody() const {
  return physics_ ? physics_->AttachedBodyOf(*this) : nullptr;
}

void Collider::OnEnable() {
  if (auto* physics = PhysicsWorld::Current()) physics->Add(*this);
}

void Collider::OnDisable() {
  // Overlaps end here without exit callbacks.
  if (physics_) physics_->Remove(*this);
}

void Collider::Reflect(Reflector& r) {
  GF_FIELD(r, shape);
  GF_FIELD(r, isTrigger);
  GF_FIELD(r, center);
  GF_FIELD(r, size);
  GF_FIELD(r, radius);
  GF_FIELD(r, height);
}

GF_REGISTER_COMPONENT(Collider);

}  // namespace gf
