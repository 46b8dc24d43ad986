#pragma once

namespace gf {

class Collider;

// Trigger volumes and solid bodies of the running world, stepped once per
// fixed step by the frame loop. (Being built: enter / stay / exit, character
// mover, rigid bodies.)
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld* Current() { return current_; }
  static void SetCurrent(PhysicsWorld* world) { current_ = world; }

  void Add(Collider& collider);
  void Remove(Collider& collider);
  // One fixed step of `dt` seconds.
  void Step(float dt);

 private:
  static inline PhysicsWorld* current_ = nullptr;
};

}  // namespace gf
