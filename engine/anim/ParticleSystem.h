#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"

namespace gf {

class AnimationSystem;

// One live particle. Positions and velocities are in the emitter's simulation
// space: the emitter's local space (Local), or the space of the scene's roots
// (World) — which, for an emitter under a UI canvas, is canvas units.
struct Particle {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};  // units per second
  float rotation = 0;      // degrees about the view axis (z)
  // Seconds left. A step that leaves 0 or less (within 1 ms, so float
  // sums of frame steps end a 5 s life on the 300th 1/60 s step) removes it.
  float remainingLifetime = 0;
  float startLifetime = 0;  // seconds it was born with
  float size = 1;           // units across
  Color color{1, 1, 1, 1};
};

// A value that is one constant, or drawn between two for each particle.
struct MinMaxCurve {
  enum class Mode { Constant, TwoConstants };
  Mode mode = Mode::Constant;
  float constant = 0;     // Constant
  float constantMin = 0;  // TwoConstants
  float constantMax = 0;

  MinMaxCurve() = default;
  MinMaxCurve(float value) : constant(value) {}  // NOLINT: reads like the editor's plain number
  static MinMaxCurve Between(float min, float max);

  // random01 picks between the two constants; a Constant ignores it.
  float Evaluate(float random01) const;
  // The editor's "multiplier": the constant, or the larger of the two.
  // Setting it sets the constant, or scales both constants by the same factor.
  float multiplier() const;
  void SetMultiplier(float value);

  void Reflect(Reflector& r);
};

template <>
struct EnumNames<MinMaxCurve::Mode> {
  static constexpr std::array<const char*, 2> names{"Constant", "TwoConstants"};
};

enum class ParticleSystemSimulationSpace { Local, World };
template <>
struct EnumNames<ParticleSystemSimulationSpace> {
  static constexpr std::array<const char*, 2> names{"Local", "World"};
};

// Where particles are born and which way they set off (in the emitter's
// local space, +z forward):
//   Point     at the origin, along +z
//   Sphere    inside a ball of `radius`, outward
//   Cone      on a disc of `radius` in the xy plane, along +z spread by `angle`
//   Box       inside a box of `boxSize` centred on the origin, along +z
//   Circle    on a disc of `radius` in the xy plane, outward in that plane
enum class ParticleSystemShapeType { Point, Sphere, Cone, Box, Circle };
template <>
struct EnumNames<ParticleSystemShapeType> {
  static constexpr std::array<const char*, 5> names{"Point", "Sphere", "Cone", "Box", "Circle"};
};

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

// `count` particles at `time` seconds into each cycle of the emitter.
struct ParticleBurst {
  float time = 0;
  int count = 0;

  void Reflect(Reflector& r) {
    GF_FIELD(r, time);
    GF_FIELD(r, count);
  }
};

// A particle emitter, simulated by AnimationSystem::Update once per frame
// (after navigation, before LateUpdate), so LateUpdate code may read and
// rewrite live particles (GetParticles / SetParticles) before they are drawn.
//
// States: playing (emitting for `duration` seconds, over and over when
// `loop`), then finishing (no emission, particles live out their lifetime),
// then stopped: isStopped is true once the emitter does not emit and no
// particle is alive. Play on an emitter that is not emitting starts a new
// cycle from its start; live particles stay. Emit works in any state.
//
// Memory: the particle buffer holds main.maxParticles and is allocated when
// that number changes (checked at each step, Emit and SetParticles), never
// per frame. Particles beyond the maximum are not born; lowering the maximum
// drops the newest.
class ParticleSystem : public Component {
  GF_COMPONENT(ParticleSystem)

 public:
  struct MainModule {
    float duration = 5;  // seconds of one emission cycle; at least 0.05
    bool loop = true;
    MinMaxCurve startLifetime{5};  // seconds
    MinMaxCurve startSpeed{5};     // units per second
    MinMaxCurve startSize{1};      // units
    MinMaxCurve startRotation{0};  // degrees
    Color startColor{1, 1, 1, 1};
    float gravityModifier = 0;  // times 9.81 units/s² down the world's -y
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool playOnAwake = true;  // plays whenever the emitter is enabled
    int maxParticles = 1000;

    float startLifetimeMultiplier() const { return startLifetime.multiplier(); }
    void SetStartLifetimeMultiplier(float v) { startLifetime.SetMultiplier(v); }

    void Reflect(Reflector& r);
  };

  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10};  // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    float rateOverTimeMultiplier() const { return rateOverTime.multiplier(); }
    void SetRateOverTimeMultiplier(float v) { rateOverTime.SetMultiplier(v); }

    void Reflect(Reflector& r);
  };

  struct ShapeModule {
    bool enabled = true;  // off: every particle is born as from a Point
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1;  // units
    float angle = 25;  // degrees, Cone only, 0..90
    Vec3 boxSize{1, 1, 1};

    void Reflect(Reflector& r);
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  // What each particle looks like: a sprite name as Image uses ("ui/coin");
  // empty draws a plain square. Tinted by the particle's colour.
  std::string sprite;
  // Seed of this emitter's own random numbers (particles never draw from the
  // game's Random, so effects cannot change play). 0: one is picked at Awake.
  int randomSeed = 0;

  void Play();
  void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear();
  // Emits `count` particles now (count ≤ 0 does nothing).
  void Emit(int count);

  bool isPlaying() const { return !isStopped(); }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !emitting_ && count_ == 0; }
  // Seconds into the current emission cycle.
  float time() const { return time_; }
  int particleCount() const { return count_; }

  // Copies up to `size` live particles into `buffer`; returns how many.
  int GetParticles(Particle* buffer, int size) const;
  // Replaces the live particles with the first `count` of `particles` (at
  // most maxParticles). Particles set with no lifetime left die at the next step.
  void SetParticles(const Particle* particles, int count);

  // For the renderer: the live particles, oldest first, valid until the next
  // step, Emit, SetParticles or Clear. Local-space positions are drawn
  // through transform().localToWorldMatrix(); World-space ones as they are.
  std::span<const Particle> particles() const {
    return {buffer_.data(), static_cast<size_t>(count_)};
  }

  // One step of `dt` game seconds: particles age, move and die, then the
  // emitter emits. AnimationSystem calls it; tests may.
  void Step(float dt);

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EnsureCapacity();
  void Spawn(int count);
  void FireBursts(float from, float to);
  float NextRandom();  // 0..1

  std::vector<Particle> buffer_;  // size is the capacity
  int count_ = 0;
  bool emitting_ = false;
  float time_ = 0;
  double emissionDebt_ = 0;  // fractional particles owed by the rate
  uint64_t rng_ = 0;
  AnimationSystem* system_ = nullptr;
};

}  // namespace gf
