#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"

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
  std::vector<std::function<void(int)>> OnEmitDone;  // live count when a particle finishes
  int numParticlesAlive = 0;
  int NumParticlesAlive = 0;  // requested since the emitter last stopped
  Vec3 targetPosition{0, 0, 0};
  Vec3 pos{0, 0, 0};

  void Emit(int count);
  void Emit(int count, const Vec3& startPosition);
  void Emit(int count, const Transform* source, const Transform* targetTransform);
  float StartLifetime() const { return startLifetime; }
  void SetStartLifetime(float seconds);
  void SetTargetTransform(Transform* t) {
    if (t) target = t;
  }

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Pulse();
};

}  // namespace gf
