#include "engine/physics/PhysicsWorld.h"

namespace gf {

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() {
  if (current_ == this) current_ = nullptr;
}
void PhysicsWorld::Add(Collider&) {}
void PhysicsWorld::Remove(Collider&) {}
void PhysicsWorld::Step(float) {}

}  // namespace gf
