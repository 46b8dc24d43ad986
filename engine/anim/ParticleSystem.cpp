/*
 * Emits particles from a shape and moves them until their lifetime runs out. The live ones fill
 * the first count_ slots of buffer_, with new ones added at the end, and Step ages, moves and
 * removes them before it emits more. Rate emission, bursts and Emit go through Spawn, which fills
 * the free slots and drops what does not fit. Play and Stop switch emission and reset its clock,
 * so particles already out keep moving unless they are cleared. EnsureCapacity sizes the buffer
 * from maxParticles and has to run before particles are written.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace gf {
namespace {

// Step uses this as a floor so that wrapping by fmod has a divisor above 0. Validate's message
// spells out 0.05, so change both together.
constexpr float kMinDuration = 0.05f;
// Bounds the buffer and also the number a single step may owe, which keeps the cast to int in
// range.
constexpr int kMaxCapacity = 100000;
constexpr float kGravity = 9.81f;
// See Particle::remainingLifetime.
constexpr float kDeathTolerance = 1e-3f;
// A rate that owes 0.9999 of a particle pays it now: frame steps are floats
// and "10 per second for 1 s" must give 10, not 9.
constexpr double kEmissionTolerance = 1e-4;

constexpr float kTwoPi = 2.0f * kPi;

}  // namespace

// ---- MinMaxCurve ------------------------------------------------------------

MinMaxCurve MinMaxCurve::Between(float min, float max) {
  MinMaxCurve c;
  c.mode = Mode::TwoConstants;
  c.constantMin = min;
  c.constantMax = max;
  return c;
}

float MinMaxCurve::Evaluate(float random01) const {
  if (mode == Mode::Constant) return constant;
  return constantMin + (constantMax - constantMin) * Clamp01(random01);
}

float MinMaxCurve::multiplier() const {
  return mode == Mode::Constant ? constant : std::max(constantMin, constantMax);
}

// Scales both ends by one factor, so that the end multiplier() reports becomes value: 2 to 4 set
// to 8 has factor 2 and becomes 4 to 8. When that end is 0 there is nothing to scale, so both ends
// take value.
void MinMaxCurve::SetMultiplier(float value) {
  if (mode == Mode::Constant) {
    constant = value;
    return;
  }
  const float current = multiplier();
  if (current == 0) {
    constantMin = constantMax = value;
    return;
  }
  const float factor = value / current;
  constantMin *= factor;
  constantMax *= factor;
}

void MinMaxCurve::Reflect(Reflector& r) {
  GF_FIELD(r, mode);
  GF_FIELD(r, constant);
  GF_FIELD(r, constantMin);
  GF_FIELD(r, constantMax);
}

// ---- Modules ----------------------------------------------------------------

void ParticleSystem::MainModule::Reflect(Reflector& r) {
  GF_FIELD(r, duration);
  GF_FIELD(r, loop);
  GF_FIELD(r, startLifetime);
  GF_FIELD(r, startSpeed);
  GF_FIELD(r, startSize);
  GF_FIELD(r, startRotation);
  GF_FIELD(r, startColor);
  GF_FIELD(r, gravityModifier);
  GF_FIELD(r, simulationSpace);
  GF_FIELD(r, playOnAwake);
  GF_FIELD(r, maxParticles);
}

void ParticleSystem::EmissionModule::Reflect(Reflector& r) {
  GF_FIELD(r, enabled);
  GF_FIELD(r, rateOverTime);
  GF_FIELD(r, bursts);
}

void ParticleSystem::ShapeModule::Reflect(Reflector& r) {
  GF_FIELD(r, enabled);
  GF_FIELD(r, shapeType);
  GF_FIELD(r, radius);
  GF_FIELD(r, angle);
  GF_FIELD(r, boxSize);
}

// ---- Lifecycle --------------------------------------------------------------

void ParticleSystem::Awake() {
  if (randomSeed != 0) {
    rng_ = static_cast<uint32_t>(randomSeed);
  } else {
    // FNV-1a of the name, mixed with a per-run counter: copies of one effect
    // differ, and a run with the same seed and script looks the same.
    uint64_t h = 1469598103934665603ULL;
    for (char c : gameObject().name()) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    if (auto* system = AnimationSystem::Current()) h ^= system->NextAutoSeed();
    rng_ = h;
  }
  EnsureCapacity();
}

void ParticleSystem::OnEnable() {
  if (auto* system = AnimationSystem::Current()) {
    system->Add(*this);
    system_ = system;
  }
  if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  if (system_) system_->Remove(*this);
  system_ = nullptr;
  Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
}

// ---- Control ----------------------------------------------------------------

void ParticleSystem::Play() {
  // Play while emitting does not restart the cycle; call Stop first for that. After a one-shot
  // ends, emitting_ is already false and Play starts anew.
  if (emitting_) return;
  emitting_ = true;
  time_ = 0;
  emissionDebt_ = 0;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
  emitting_ = false;
  time_ = 0;
  emissionDebt_ = 0;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Clear() {
  count_ = 0;
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  EnsureCapacity();
  Spawn(count);
}

int ParticleSystem::GetParticles(Particle* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  const int n = std::min(size, count_);
  std::copy_n(buffer_.begin(), n, buffer);
  return n;
}

void ParticleSystem::SetParticles(const Particle* particles, int count) {
  EnsureCapacity();
  // Null particles or a negative count give 0, which empties the system; entries beyond the
  // capacity are left out.
  const int n = particles ? std::clamp(count, 0, static_cast<int>(buffer_.size())) : 0;
  // The source may be our own buffer (particles().data()); copy handles that.
  if (particles != buffer_.data()) std::copy_n(particles, n, buffer_.begin());
  count_ = n;
}

void ParticleSystem::EnsureCapacity() {
  const int capacity = std::clamp(main.maxParticles, 0, kMaxCapacity);
  if (static_cast<int>(buffer_.size()) == capacity) return;
  // Shrinking cuts from the end, so the particles added last are lost. count_ has to fall too, or
  // it would reach past the buffer.
  count_ = std::min(count_, capacity);
  buffer_.resize(static_cast<size_t>(capacity));
}

// ---- Simulation -------------------------------------------------------------

float ParticleSystem::NextRandom() {
  // splitmix64: tiny, and every seed (0 included) gives a good sequence.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // Keeps the top 24 bits, which a float holds exactly, and scales by the largest such value, so
  // the result runs from 0 to 1 with both ends possible.
  return static_cast<float>(z >> 40) * (1.0f / 16777215.0f);
}

void ParticleSystem::Spawn(int count) {
  const int room = static_cast<int>(buffer_.size()) - count_;
  count = std::min(count, room);
  if (count <= 0) return;
  const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
  const Transform& t = transform();
  const Quat worldRotation = world ? t.rotation() : Quat(1, 0, 0, 0);
  const ParticleSystemShapeType type =
      shape.enabled ? shape.shapeType : ParticleSystemShapeType::Point;
  for (int i = 0; i < count; ++i) {
    Vec3 position(0), direction(0, 0, 1);
    switch (type) {
      case ParticleSystemShapeType::Point:
        break;
      case ParticleSystemShapeType::Sphere: {
        // A uniform height and a uniform angle spread directions evenly over the sphere. The max
        // below keeps rounding from giving sqrt a negative value.
        const float z = 2.0f * NextRandom() - 1.0f;
        const float a = kTwoPi * NextRandom();
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = Vec3(ring * std::cos(a), ring * std::sin(a), z);
        // The cube root spreads positions evenly through the volume: an eighth of it lies within
        // half the radius, and 0.125 gives 0.5.
        position = direction * (shape.radius * std::cbrt(NextRandom()));
        break;
      }
      case ParticleSystemShapeType::Cone: {
        const float a = kTwoPi * NextRandom();
        const float spread = std::clamp(shape.angle, 0.0f, 90.0f) * kDegToRad;
        float tilt;
        if (shape.radius > 0) {
          // Uniform over the disc; the edge leans out by the full angle.
          const float fraction = std::sqrt(NextRandom());
          position = Vec3(std::cos(a), std::sin(a), 0) * (shape.radius * fraction);
          tilt = spread * fraction;
        } else {
          // Picks the cosine uniformly, which covers the cap evenly instead of crowding its axis:
          // with a spread of 90 degrees, 0.5 gives acos(0.5), or 60 degrees.
          tilt = std::acos(1.0f - NextRandom() * (1.0f - std::cos(spread)));
        }
        direction =
            Vec3(std::sin(tilt) * std::cos(a), std::sin(tilt) * std::sin(a), std::cos(tilt));
        break;
      }
      case ParticleSystemShapeType::Box:
        position =
            Vec3(NextRandom() - 0.5f, NextRandom() - 0.5f, NextRandom() - 0.5f) * shape.boxSize;
        break;
      case ParticleSystemShapeType::Circle: {
        const float a = kTwoPi * NextRandom();
        direction = Vec3(std::cos(a), std::sin(a), 0);
        position = direction * (shape.radius * std::sqrt(NextRandom()));
        break;
      }
    }
    Particle& p = buffer_[static_cast<size_t>(count_++)];
    // The curves are given a random number even when constant, so changing a curve's mode does not
    // shift the sequence for later particles.
    const float speed = main.startSpeed.Evaluate(NextRandom());
    if (world) {
      p.position = t.TransformPoint(position);
      p.velocity = worldRotation * direction * speed;
    } else {
      p.position = position;
      p.velocity = direction * speed;
    }
    p.startLifetime = main.startLifetime.Evaluate(NextRandom());
    p.remainingLifetime = p.startLifetime;
    p.size = main.startSize.Evaluate(NextRandom());
    p.rotation = main.startRotation.Evaluate(NextRandom());
    p.color = main.startColor;
  }
}

void ParticleSystem::FireBursts(float from, float to) {
  for (const ParticleBurst& b : emission.bursts)
    if (b.time >= from && b.time < to) Spawn(b.count);
}

void ParticleSystem::Step(float dt) {
  if (!(dt > 0)) return;
  EnsureCapacity();

  // 1. Age, move and remove, keeping the order (oldest first).
  Vec3 gravity(0);
  if (main.gravityModifier != 0) {
    gravity = Vec3(0, -kGravity * main.gravityModifier, 0);
    // Local velocities are in the object's space, so world down is turned into that space to keep
    // particles falling down however the object is rotated.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
      gravity = glm::inverse(transform().rotation()) * gravity;
  }
  int live = 0;
  for (int i = 0; i < count_; ++i) {
    // Survivors are packed toward the front in place; live never passes i, so no unread particle
    // is overwritten.
    Particle p = buffer_[static_cast<size_t>(i)];
    p.remainingLifetime -= dt;
    // Written so that a NaN lifetime (bad SetParticles data) dies too.
    if (!(p.remainingLifetime > kDeathTolerance)) continue;
    // Velocity changes first and then carries the position: from rest at 9.81 over 0.1 s, speed
    // becomes 0.981 and the particle drops 0.0981.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    buffer_[static_cast<size_t>(live++)] = p;
  }
  count_ = live;

  // 2. Emit for the part of this step that lies inside the cycle.
  if (!emitting_) return;
  const float duration = std::max(main.duration, kMinDuration);
  const float start = time_;
  const float end = time_ + dt;
  const bool wraps = end >= duration;
  if (emission.enabled) {
    const float span = main.loop ? dt : std::max(0.0f, std::min(end, duration) - start);
    const float rate = std::max(0.0f, emission.rateOverTime.mode == MinMaxCurve::Mode::Constant
                                          ? emission.rateOverTime.constant
                                          : emission.rateOverTime.Evaluate(NextRandom()));
    // The fraction left over is carried to the next step: 10 per second at 0.25 s owes 2.5 and
    // pays 2, and the next step pays 3. Particles that find no room still count as paid, so they
    // do not pile up.
    emissionDebt_ += static_cast<double>(rate) * span;
    const double due = std::floor(emissionDebt_ + kEmissionTolerance);
    // The tolerance can pay slightly early, which would leave the debt below 0.
    emissionDebt_ = std::max(0.0, emissionDebt_ - due);
    Spawn(static_cast<int>(std::min(due, static_cast<double>(kMaxCapacity))));
    if (wraps) {
      // A looping step that crosses the end covers two ranges: duration 1, start 0.75 and dt 0.5
      // fire 0.75 to 1, then 0 to 0.25.
      FireBursts(start, duration);
      if (main.loop) FireBursts(0, std::fmod(end, duration));
    } else {
      FireBursts(start, end);
    }
  }
  if (!wraps) {
    time_ = end;
  } else if (main.loop) {
    time_ = std::fmod(end, duration);
  } else {
    time_ = duration;
    emitting_ = false;
  }
}

// ---- Data -------------------------------------------------------------------

void ParticleSystem::Reflect(Reflector& r) {
  GF_FIELD(r, main);
  GF_FIELD(r, emission);
  GF_FIELD(r, shape);
  GF_FIELD(r, sprite);
  GF_FIELD(r, randomSeed);
}

void ParticleSystem::Validate(std::vector<FieldProblem>& problems) const {
  auto curve = [&](const char* field, const MinMaxCurve& c, bool positive) {
    const bool ok = c.mode == MinMaxCurve::Mode::Constant
                        ? std::isfinite(c.constant) && (!positive || c.constant > 0)
                        : std::isfinite(c.constantMin) && std::isfinite(c.constantMax) &&
                              c.constantMin <= c.constantMax && (!positive || c.constantMin > 0);
    if (!ok)
      problems.push_back({field, positive ? "must be more than 0 (and min no more than max)"
                                          : "must be numbers with min no more than max"});
  };
  // Written as a negated >= so that NaN is reported too, as in several checks below.
  if (!(main.duration >= kMinDuration))
    problems.push_back({"main.duration", "must be at least 0.05 seconds"});
  if (main.maxParticles < 0 || main.maxParticles > kMaxCapacity)
    problems.push_back({"main.maxParticles", "must be from 0 to 100000"});
  curve("main.startLifetime", main.startLifetime, true);
  curve("main.startSpeed", main.startSpeed, false);
  curve("main.startSize", main.startSize, false);
  curve("main.startRotation", main.startRotation, false);
  if (!std::isfinite(main.gravityModifier))
    problems.push_back({"main.gravityModifier", "must be a number"});
  curve("emission.rateOverTime", emission.rateOverTime, false);
  if (emission.rateOverTime.multiplier() < 0 ||
      (emission.rateOverTime.mode == MinMaxCurve::Mode::TwoConstants &&
       emission.rateOverTime.constantMin < 0))
    problems.push_back({"emission.rateOverTime", "must be 0 or more particles per second"});
  for (size_t i = 0; i < emission.bursts.size(); ++i) {
    const ParticleBurst& b = emission.bursts[i];
    // A burst at exactly the duration would never fire, since FireBursts leaves out the end of its
    // range.
    if (b.count < 0 || !(b.time >= 0) || !(b.time < main.duration))
      problems.push_back({"emission.bursts[" + std::to_string(i) + "]",
                          "needs a count of 0 or more and a time inside the duration"});
  }
  if (!(shape.radius >= 0)) problems.push_back({"shape.radius", "must be 0 or more"});
  if (!(shape.angle >= 0 && shape.angle <= 90))
    problems.push_back({"shape.angle", "must be from 0 to 90 degrees"});
  if (!(shape.boxSize.x >= 0 && shape.boxSize.y >= 0 && shape.boxSize.z >= 0))
    problems.push_back({"shape.boxSize", "must not be negative"});
}

GF_REGISTER_COMPONENT(ParticleSystem);

}  // namespace gf
