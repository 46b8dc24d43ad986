#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/SimFixture.h"

namespace gf::physics_test {

// Counts trigger callbacks and keeps them in order as "Enter:Walker".
class TriggerRecorder : public Component {
  GF_COMPONENT(TriggerRecorder)

 public:
  int enters = 0, stays = 0, exits = 0;
  std::vector<std::string> journal;
  std::vector<Collider*> others;

  int total() const { return enters + stays + exits; }
  void Clear() {
    enters = stays = exits = 0;
    journal.clear();
    others.clear();
  }

 protected:
  void OnTriggerEnter(Collider& other) override {
    ++enters;
    Note("Enter", other);
  }
  void OnTriggerStay(Collider& other) override {
    ++stays;
    others.push_back(&other);
  }
  void OnTriggerExit(Collider& other) override {
    ++exits;
    Note("Exit", other);
  }

 private:
  void Note(const char* what, Collider& other) {
    journal.push_back(std::string(what) + ":" + other.gameObject().name());
    others.push_back(&other);
  }
};

// Moves its object at a constant velocity every frame, like an agent.
class Walker : public Component {
  GF_COMPONENT(Walker)

 public:
  Vec3 velocity{0, 0, 0};

 protected:
  void Update() override { transform().Translate(velocity * Time::deltaTime()); }
};

// The helpers below build an object inactive and switch it on once its
// fields are set, as a scene load does.

// A trigger volume: a box of `size` at `position`.
inline SceneObject* MakeZone(SimFixture& sim, const std::string& name, const Vec3& position,
                             const Vec3& size = Vec3(2, 2, 2)) {
  SceneObject* zone = sim.Create(name);
  zone->SetActive(false);
  zone->transform().SetPosition(position);
  auto& c = zone->AddComponent<Collider>();
  c.isTrigger = true;
  c.size = size;
  zone->SetActive(true);
  return zone;
}

// A navigation-agent-like body: a kinematic rigid body with an upright
// capsule (radius 0.5, height 2) centred on its position.
inline SceneObject* MakeAgent(SimFixture& sim, const std::string& name, const Vec3& position) {
  SceneObject* agent = sim.Create(name);
  agent->SetActive(false);
  agent->transform().SetPosition(position);
  agent->AddComponent<RigidBody>().isKinematic = true;
  auto& c = agent->AddComponent<Collider>();
  c.shape = Collider::Shape::Capsule;
  c.radius = 0.5f;
  c.height = 2.0f;
  agent->SetActive(true);
  return agent;
}

// A solid, static box.
inline SceneObject* MakeSolid(SimFixture& sim, const std::string& name, const Vec3& position,
                              const Vec3& size, const Vec3& eulerDegrees = Vec3(0)) {
  SceneObject* solid = sim.Create(name);
  solid->SetActive(false);
  solid->transform().SetPosition(position);
  solid->transform().SetEulerAngles(eulerDegrees);
  solid->AddComponent<Collider>().size = size;
  solid->SetActive(true);
  return solid;
}

// Walks like the player controller: a horizontal velocity, plus gravity
// that builds up while airborne; one Move per frame.
inline void Walk(SimFixture& sim, CharacterMover& mover, const Vec3& horizontalVelocity,
                 double seconds) {
  float fall = 0;
  for (long i = 0; i < std::lround(seconds * 60); ++i) {
    const float dt = static_cast<float>(SimFixture::kFrame);
    if (mover.isGrounded()) fall = 0;
    fall -= 9.81f * dt;
    mover.Move(horizontalVelocity * dt + Vec3(0, fall * dt, 0));
    sim.Frame();
  }
}

// Runs frames until the physics world has taken `steps` more steps.
inline void Steps(SimFixture& sim, int steps) {
  const uint64_t target = sim.engine().physics().stats().steps + static_cast<uint64_t>(steps);
  while (sim.engine().physics().stats().steps < target) sim.Frame();
}

}  // namespace gf::physics_test
