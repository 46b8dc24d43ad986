#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gf {

class Transform;

// Steers an emitter's particles onto a target during the last part of their
// life (the HUD's money shower streaming into the money counter) and pulses
// the target as each one arrives.
class ParticleLockAt : public Component {
  GF_COMPONENT(ParticleLockAt)

 public:
  Transform* target = nullptr;
  ParticleSystem* particle = nullptr;
  float drift = 10;
  float deltaAngle = 90;
  float lockAtTime = 1;     // length of the pull phase
  float startLifetime = 5;  // taken from the emitter when enabled
  float distanceToKill = 0.025f;
  bool isRotation = false;
  float posZ = 0;
  std::vector<Particle> mParticles;
  int numParticlesAlive = 0;
  int NumParticlesAlive = 0;  // requested since the emitter last stopped
  Vec3 targetPosition{0, 0, 0};
  Vec3 pos{0, 0, 0};

  void Emit(int count);
  void Emit(int count, const Vec3& startPosition);
  void Emit(int count, const Transform* source, const Transform* targetTransform);
  float StartLifetime() const { return startLifetime; }
  // Also sets the emitter's start lifetime to that constant.
  void StartLifetime(float seconds);
  Transform& SetTransfromParticle() { return transform(); }
  // Moves the emitter to the source's x and y, as Emit with a source does.
  void SetTransfromParticle(const Transform* source);
  Vec3 SetFromPosition() const { return transform().position(); }
  Vec3 SetTargetPosition() const { return target ? target->position() : Vec3(0); }
  Transform* SetTargetTransform() const { return target; }
  void SetTargetTransform(Transform* t) {
    if (t) target = t;
  }

  // Raised when a particle finishes, with the live particle count. Add
  // returns the subscription to remove.
  using EmitDoneHandler = std::function<void(int)>;
  int AddOnEmitDone(EmitDoneHandler handler);
  void RemoveOnEmitDone(int subscription);

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Pulse();

  std::vector<std::pair<int, EmitDoneHandler>> onEmitDone_;
  int nextSubscription_ = 1;
};

}  // namespace gf
