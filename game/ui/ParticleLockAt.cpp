/*
 * Pulls an emitter's live particles onto a target late in their life and tells handlers when each
 * one ends. Emit starts the emitter; from then on LateUpdate copies the particles into a buffer,
 * moves and ends them there, and writes the buffer back if something changed. Without a target, or
 * while the emitter is stopped, no particle is steered and no handler is called.
 */
#include "game/ui/ParticleLockAt.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

namespace gf {

void ParticleLockAt::OnEnable() {
  if (!particle) particle = GetComponent<ParticleSystem>();
  if (!particle) return;
  const size_t most = static_cast<size_t>(std::max(particle->main.maxParticles, 0));
  if (mParticles.size() < most) mParticles.resize(most);
  // Writing the multiplier back as a constant gives new particles the same lifetime, which the
  // threshold in LateUpdate relies on.
  StartLifetime(particle->main.startLifetimeMultiplier());
}

void ParticleLockAt::StartLifetime(float seconds) {
  startLifetime = seconds;
  if (particle) particle->main.startLifetime = MinMaxCurve(seconds);
}

void ParticleLockAt::SetTransfromParticle(const Transform* source) {
  if (!source) return;
  const Vec3 at = source->position();
  transform().SetPosition({at.x, at.y, transform().position().z});
}

// Ids count up and are not reused, so an old id cannot remove a newer handler. LateUpdate calls a
// copy of each handler, since adding one during the call may reallocate the list.
int ParticleLockAt::AddOnEmitDone(EmitDoneHandler handler) {
  const int subscription = nextSubscription_++;
  onEmitDone_.emplace_back(subscription, std::move(handler));
  return subscription;
}

void ParticleLockAt::RemoveOnEmitDone(int subscription) {
  // Emptied now, erased before the next pass: a handler may unsubscribe
  // itself or another while the pass runs.
  for (auto& [id, handler] : onEmitDone_)
    if (id == subscription) handler = nullptr;
}

// The count becomes the emission rate, replacing the last one, while NumParticlesAlive adds up:
// Emit(5) then Emit(3) before a stop leaves rate 3 and total 8.
void ParticleLockAt::Emit(int count) {
  if (!particle) return;
  particle->emission.rateOverTime = MinMaxCurve(static_cast<float>(count));
  NumParticlesAlive += count;
  particle->Play();
}

void ParticleLockAt::Emit(int count, const Vec3& startPosition) {
  transform().SetPosition(startPosition);
  Emit(count);
}

void ParticleLockAt::Emit(int count, const Transform* source, const Transform* targetTransform) {
  if (targetTransform) transform().LookAt(targetTransform->position());
  SetTransfromParticle(source);
  // A null target keeps the previous one. The const is cast away because Pulse scales the target.
  if (targetTransform) target = const_cast<Transform*>(targetTransform);
  Emit(count);
}

// The end scales are absolute, so pulses in quick succession do not add up; the target is assumed
// to rest at scale 1.
void ParticleLockAt::Pulse() {
  if (!target) return;
  Transform* t = target;
  tween::Scale(*t, Vec3(1.1f), 0.1f).OnComplete([t] { tween::Scale(*t, Vec3(1.0f), 0.1f); });
}

void ParticleLockAt::LateUpdate() {
  std::erase_if(onEmitDone_, [](const auto& s) { return !s.second; });
  if (!particle) return;
  if (particle->isStopped()) NumParticlesAlive = 0;
  if (!target || particle->isStopped()) return;
  const Vec3 targetWorld = target->position();
  targetPosition = {targetWorld.x, targetWorld.y, posZ};
  pos = transform().localPosition();
  transform().SetLocalPosition({pos.x, pos.y, targetWorld.z});

  const size_t most = static_cast<size_t>(std::max(particle->main.maxParticles, 0));
  if (mParticles.size() < most) mParticles.resize(most);
  numParticlesAlive =
      particle->GetParticles(mParticles.data(), static_cast<int>(mParticles.size()));
  if (numParticlesAlive <= 0) return;

  const float dt = Time::deltaTime();
  const Vec3 emitterWorld = transform().position();
  bool changed = false;
  for (int i = 0; i < numParticlesAlive; ++i) {
    Particle& p = mParticles[static_cast<size_t>(i)];
    const float r = p.remainingLifetime;
    if (r < lockAtTime * startLifetime && lockAtTime > 0) {
      // With lockAtTime 1 and startLifetime 5, 3 seconds left gives t = -2, clamped to no
      // movement; 0.25 left gives 0.75, closing three quarters of the gap in this frame.
      const float t = (lockAtTime - r) / lockAtTime;
      p.position += (targetPosition - p.position) * std::clamp(t, 0.0f, 1.0f);
      if (isRotation) {
        const Vec3 d = (targetWorld - emitterWorld) - p.position;
        // Negating y makes the angle grow clockwise: with deltaAngle 90, a target to the right
        // gives 90 and one straight above gives 0.
        const float wanted = std::atan2(-d.y, d.x) * kRadToDeg + deltaAngle;
        // A lerp does not run past its ends: while t is still negative (free
        // flight) the rotation stays, it is not pushed away.
        p.rotation = Lerp(p.rotation, wanted, std::clamp(t * dt * drift, 0.0f, 1.0f));
      }
      // Zeroing the lifetime makes an arrival pass the check below in this same frame, so arrival
      // and old age end a particle the same way.
      if (glm::distance(p.position, targetWorld) < distanceToKill) p.remainingLifetime = 0;
      changed = true;
    }
    if (p.remainingLifetime <= 0.1f) {
      p.remainingLifetime = 0;
      changed = true;
      // Those added by a handler first hear the next particle.
      for (size_t k = 0, n = onEmitDone_.size(); k < n; ++k)
        if (const EmitDoneHandler handler = onEmitDone_[k].second) handler(numParticlesAlive);
      Pulse();
    }
  }
  if (changed) particle->SetParticles(mParticles.data(), numParticlesAlive);
}

void ParticleLockAt::Reflect(Reflector& r) {
  GF_FIELD(r, target);
  GF_FIELD(r, particle);
  GF_FIELD(r, drift);
  GF_FIELD(r, deltaAngle);
  GF_FIELD(r, lockAtTime);
  GF_FIELD(r, distanceToKill);
  GF_FIELD(r, isRotation);
  GF_FIELD(r, posZ);
}

GF_REGISTER_COMPONENT(ParticleLockAt);

}  // namespace gf
