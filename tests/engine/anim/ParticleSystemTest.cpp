/*
 * Checks the particle emitter through its public state: particle counts, the playing, emitting and
 * stopped flags, and the live particles themselves. Make builds an emitter on an inactive object,
 * a test starts it with Play or adds particles directly with Emit, and the fixture's frames then
 * age, move and remove them. GetParticles and SetParticles copy the live set out and back, which
 * lets game code steer or end particles between steps. Further tests cover where each shape emits,
 * repeatable seeds, field validation and emitters loaded from scene data. Expected numbers rest on
 * 60 frames per second.
 */
#include "engine/anim/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/core/Random.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

using Shape = ParticleSystemShapeType;
using Space = ParticleSystemSimulationSpace;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // A still emitter at the origin (point shape, speed 0, not playing) with
  // `configure` applied before it is enabled, as scene data would be.
  ParticleSystem& Make(const std::function<void(ParticleSystem&)>& configure = {},
                       SceneObject* parent = nullptr) {
    SceneObject* o = sim.Create("Emitter", parent);
    // Activation is what enables the component, and a playOnAwake emitter starts right there, so
    // the fields have to be set while the object is inactive. configure runs after the defaults
    // below and can override them. An emitter from an earlier call in the same test stays in the
    // world beside the new one.
    o->SetActive(false);
    auto& ps = o->AddComponent<ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.main.startSpeed = 0;
    ps.shape.shapeType = Shape::Point;
    if (configure) configure(ps);
    o->SetActive(true);
    return ps;
  }

  static std::vector<Particle> Read(const ParticleSystem& ps) {
    // Room for maxParticles holds the whole live set, as the count is capped there. GetParticles
    // returns how many it wrote, and the resize cuts off the unused tail.
    std::vector<Particle> out(static_cast<size_t>(ps.main.maxParticles));
    out.resize(static_cast<size_t>(ps.GetParticles(out.data(), static_cast<int>(out.size()))));
    return out;
  }

  SimFixture sim;
};

// ---- Lifetime -----------------------------------------------------------------

TEST_F(ParticleSystemTest, AParticleDiesOnTheStepItsLifetimeRunsOut) {
  for (float lifetime : {0.5f, 2.0f, 5.0f}) {
    ParticleSystem& ps = Make([&](ParticleSystem& p) { p.main.startLifetime = lifetime; });
    ps.Emit(1);
    // At 0.5 s this is 30 frames: after 29 of them one step of 1/60 s is left, and the 30th ends
    // the particle.
    const int frames = static_cast<int>(std::lround(lifetime * 60));
    sim.Frames(frames - 1);
    ASSERT_EQ(ps.particleCount(), 1) << lifetime;
    EXPECT_NEAR(ps.particles()[0].remainingLifetime, 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(ps.particles()[0].startLifetime, lifetime);
    sim.Frame();
    EXPECT_EQ(ps.particleCount(), 0) << lifetime;
    EXPECT_TRUE(ps.isStopped());
  }
}

TEST_F(ParticleSystemTest, RemainingLifetimeSetToZeroDiesAtTheNextStep) {
  ParticleSystem& ps = Make([](ParticleSystem& p) { p.main.startLifetime = 5; });
  ps.Emit(3);
  std::vector<Particle> live = Read(ps);
  ASSERT_EQ(live.size(), 3u);
  // Writing zero only marks the particle as finished. The emitter's own step does the removing, so
  // the count falls from 3 to 2 after the frame.
  live[1].remainingLifetime = 0;
  ps.SetParticles(live.data(), 3);
  EXPECT_EQ(ps.particleCount(), 3);  // not before the step
  sim.Frame();
  EXPECT_EQ(ps.particleCount(), 2);

  live = Read(ps);
  // Comparisons such as <= 0 are false for NaN, so a plain test for an expired lifetime would keep
  // this particle for good.
  live[0].remainingLifetime = std::nanf("");  // bad data must not live forever
  ps.SetParticles(live.data(), 2);
  sim.Frame();
  EXPECT_EQ(ps.particleCount(), 1);
}

// ---- Emission -------------------------------------------------------------------

TEST_F(ParticleSystemTest, RateOverTimeEmitsThatManyPerSecondOfTheCycle) {
  struct Case {
    float rate;
    float duration;
    bool loop;
    double seconds;
    int expected;
  };
  // Non-looping emitters stop adding after one duration, so {7, 2, false, 3} gives 7 * 2 = 14
  // although 3 s pass. The looping rate of 3.5 gives 7 in two 1 s cycles, which takes carrying the
  // half particle over from the first cycle to the second.
  const Case cases[] = {
      {10, 1, false, 1.5, 10}, {200, 1, false, 1.5, 200}, {7, 2, false, 3, 14},
      {0, 1, false, 1.5, 0},   {10, 1, true, 3, 30},      {3.5f, 1, true, 2, 7},
      {10, 1, false, 0.5, 5},
  };
  for (const Case& c : cases) {
    ParticleSystem& ps = Make([&](ParticleSystem& p) {
      // Nothing dies within the run, so the live count equals the number emitted.
      p.main.startLifetime = 100;
      p.main.duration = c.duration;
      p.main.loop = c.loop;
      p.emission.rateOverTime = c.rate;
    });
    ps.Play();
    sim.Advance(c.seconds);
    EXPECT_EQ(ps.particleCount(), c.expected) << "rate " << c.rate << " for " << c.duration
                                              << " s, loop " << c.loop << ", after " << c.seconds;
    ps.Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
  }
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycle) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.main.startLifetime = 100;
    p.main.duration = 1;
    p.emission.rateOverTime = 0;
    // Each entry is a time in the cycle and a count. At 0.25 s only the first has fired (5), at
    // 0.75 s both (7), and at 1.75 s both have fired again in the second cycle (14).
    p.emission.bursts = {{0, 5}, {0.5f, 2}};
  });
  ps.Play();
  sim.Advance(0.25);
  EXPECT_EQ(ps.particleCount(), 5);
  sim.Advance(0.5);
  EXPECT_EQ(ps.particleCount(), 7);
  sim.Advance(1.0);
  EXPECT_EQ(ps.particleCount(), 14);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsTheLiveCount) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.main.startLifetime = 100;
    p.main.maxParticles = 25;
    p.emission.rateOverTime = 100;
  });
  ps.Play();
  sim.Advance(1);
  EXPECT_EQ(ps.particleCount(), 25);
  ps.Emit(10);
  EXPECT_EQ(ps.particleCount(), 25);

  ps.main.maxParticles = 40;  // grows the buffer at the next step
  // Half a second at rate 100 offers 50 particles for the 15 free places, so the count ends
  // exactly at 40.
  sim.Advance(0.5);
  EXPECT_EQ(ps.particleCount(), 40);

  ps.main.maxParticles = 10;
  // A lowered cap cuts the live set at the next step, here from 40 to 10. SetParticles likewise
  // takes only as many as fit.
  sim.Frame();
  EXPECT_EQ(ps.particleCount(), 10);
  std::vector<Particle> many(50);
  ps.SetParticles(many.data(), 50);
  EXPECT_EQ(ps.particleCount(), 10);
}

TEST_F(ParticleSystemTest, StartLifetimeMultiplierIsTheConstant) {
  ParticleSystem& ps = Make();
  ps.main.startLifetime = 5;
  EXPECT_EQ(ps.main.startLifetimeMultiplier(), 5.0f);
  ps.main.SetStartLifetimeMultiplier(2);
  EXPECT_EQ(ps.main.startLifetime.constant, 2.0f);
  ps.Emit(1);
  EXPECT_EQ(ps.particles()[0].startLifetime, 2.0f);

  ps.main.startLifetime = MinMaxCurve::Between(1, 4);
  EXPECT_EQ(ps.main.startLifetimeMultiplier(), 4.0f);
  // For a range the multiplier is the upper bound, and setting it scales both ends by the same
  // factor: 2 / 4 turns 1 to 4 into 0.5 to 2.
  ps.main.SetStartLifetimeMultiplier(2);
  EXPECT_EQ(ps.main.startLifetime.constantMin, 0.5f);
  EXPECT_EQ(ps.main.startLifetime.constantMax, 2.0f);
  ps.Emit(50);
  for (const Particle& p : ps.particles().subspan(1)) {
    EXPECT_GE(p.startLifetime, 0.5f);
    EXPECT_LE(p.startLifetime, 2.0f);
  }
}

// ---- States -------------------------------------------------------------------------

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishBeforeItCountsAsStopped) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.main.startLifetime = 1;
    p.emission.rateOverTime = 20;
  });
  EXPECT_TRUE(ps.isStopped());
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  sim.Advance(0.5);
  const int live = ps.particleCount();
  ASSERT_GT(live, 0);

  ps.Stop();
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_FALSE(ps.isStopped());
  // Emission ended at 0.5 s and particles live 1 s. At 1.0 s the younger ones are still alive,
  // which holds off the stopped state; by 1.6 s even one born at the last moment has expired.
  sim.Advance(0.5);
  EXPECT_LE(ps.particleCount(), live);
  EXPECT_FALSE(ps.isStopped());
  sim.Advance(0.6);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isStopped());
  EXPECT_FALSE(ps.isPlaying());

  ps.Play();
  sim.Advance(0.5);
  ps.Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(ps.isStopped());
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ANonLoopingEmitterStopsOnceItsLastParticleDies) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.main.duration = 1;
    p.main.loop = false;
    p.main.startLifetime = 0.5f;
    p.emission.rateOverTime = 10;
  });
  ps.Play();
  // The cycle ends at 1.0 s, and a particle born at its end lives until 1.5 s. At 1.2 s the
  // emitter is therefore still playing without emitting, and at 1.6 s it has stopped.
  sim.Advance(1.2);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());
  sim.Advance(0.4);
  EXPECT_TRUE(ps.isStopped());
}

TEST_F(ParticleSystemTest, PlayAfterTheCycleEndedStartsANewOneAndKeepsLiveParticles) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.main.duration = 1;
    p.main.loop = false;
    p.main.startLifetime = 5;
    p.emission.rateOverTime = 10;
  });
  ps.Play();
  sim.Advance(1.5);
  ASSERT_EQ(ps.particleCount(), 10);
  ASSERT_FALSE(ps.isEmitting());
  // Restarts the one-second cycle without clearing: the first 10 particles live 5 s and are still
  // there when the next 10 have been added by 3 s.
  ps.Play();
  EXPECT_TRUE(ps.isEmitting());
  sim.Advance(1.5);
  EXPECT_EQ(ps.particleCount(), 20);

  // Play while emitting changes nothing.
  ps.Play();
  sim.Advance(0.5);
  const float t = ps.time();
  ps.Play();
  EXPECT_EQ(ps.time(), t);
}

TEST_F(ParticleSystemTest, DisablingClearsAndEnablingReplaysAnEmitterThatPlaysOnAwake) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.main.playOnAwake = true;
    p.main.startLifetime = 5;
    p.emission.rateOverTime = 10;
  });
  EXPECT_TRUE(ps.isEmitting());
  sim.Advance(1);
  EXPECT_EQ(ps.particleCount(), 10);
  ps.gameObject().SetActive(false);
  EXPECT_TRUE(ps.isStopped());
  sim.Advance(1);
  EXPECT_EQ(ps.particleCount(), 0);
  ps.gameObject().SetActive(true);
  EXPECT_TRUE(ps.isEmitting());
  EXPECT_EQ(ps.time(), 0.0f);
}

// ---- Live particles -------------------------------------------------------------

TEST_F(ParticleSystemTest, GetAndSetParticlesRoundTrip) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.main.startLifetime = 5;
    p.main.startSize = 3;
    p.main.startColor = Color(1, 0.5f, 0, 1);
  });
  ps.Emit(4);
  std::vector<Particle> live = Read(ps);
  ASSERT_EQ(live.size(), 4u);
  EXPECT_EQ(live[0].size, 3.0f);
  EXPECT_EQ(live[0].color, Color(1, 0.5f, 0, 1));
  for (size_t i = 0; i < live.size(); ++i) {
    live[i].position = Vec3(static_cast<float>(i), 2, 3);
    live[i].rotation = 45.0f * static_cast<float>(i);
    live[i].remainingLifetime = 1 + static_cast<float>(i);
  }
  ps.SetParticles(live.data(), 3);
  const std::vector<Particle> back = Read(ps);
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].position, live[i].position);
    EXPECT_EQ(back[i].rotation, live[i].rotation);
    EXPECT_EQ(back[i].remainingLifetime, live[i].remainingLifetime);
  }

  Particle small[2];
  // The copy is limited by the buffer's size, 2 of the 3 live particles here. A null buffer copies
  // nothing out, and a null array handed to SetParticles empties the emitter whatever the count
  // says.
  EXPECT_EQ(ps.GetParticles(small, 2), 2);
  EXPECT_EQ(ps.GetParticles(nullptr, 10), 0);
  ps.SetParticles(nullptr, 5);
  EXPECT_EQ(ps.particleCount(), 0);
}

// The money shower's steering: LateUpdate pulls particles onto a target and
// ends those that arrive, between the emitter's steps.
class PullToTarget : public Component {
  GF_COMPONENT(PullToTarget)

 public:
  ParticleSystem* emitter = nullptr;
  Vec3 target{0};
  // Sized by the test, with room for all live particles: SetParticles replaces the live set with
  // the n that were read, so those that did not fit would be lost.
  std::vector<Particle> buffer;
  int arrivals = 0;

 protected:
  void LateUpdate() override {
    const int n = emitter->GetParticles(buffer.data(), static_cast<int>(buffer.size()));
    for (int i = 0; i < n; ++i) {
      Particle& p = buffer[static_cast<size_t>(i)];
      p.position += (target - p.position) * 0.2f;
      // The lifetime test keeps a particle that has already been ended from being counted twice.
      if (glm::distance(p.position, target) < 0.05f && p.remainingLifetime > 0) {
        p.remainingLifetime = 0;
        ++arrivals;
      }
    }
    emitter->SetParticles(buffer.data(), n);
  }
};

TEST_F(ParticleSystemTest, LateUpdateCanSteerParticlesAndEndThemOnArrival) {
  SceneObject* canvas = sim.Create("Canvas");
  canvas->transform().SetPosition(Vec3(540, 960, 0));
  ParticleSystem& ps = Make(
      [](ParticleSystem& p) {
        p.main.simulationSpace = Space::World;
        p.main.startLifetime = 5;
        p.main.maxParticles = 20;
      },
      canvas);
  auto& pull = sim.Create("Pull")->AddComponent<PullToTarget>();
  pull.emitter = &ps;
  pull.target = Vec3(541, 960, 0);
  pull.buffer.resize(20);

  ps.Emit(10);
  EXPECT_EQ(ps.particles()[0].position, Vec3(540, 960, 0));  // canvas units
  // Each LateUpdate leaves 0.8 of the distance. From 1 unit, 0.8 to the 14th power is about 0.044,
  // below 0.05, so the particles arrive on the 14th of the 30 frames and the emitter's next step
  // removes them.
  sim.Advance(0.5);
  EXPECT_EQ(pull.arrivals, 10);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isStopped());
}

// ---- Space and motion ----------------------------------------------------------

TEST_F(ParticleSystemTest, WorldParticlesStayPutWhileLocalOnesRideTheEmitter) {
  for (Space space : {Space::World, Space::Local}) {
    ParticleSystem& ps = Make([&](ParticleSystem& p) {
      p.main.simulationSpace = space;
      p.main.startLifetime = 5;
    });
    ps.transform().SetPosition(Vec3(10, 0, 0));
    ps.Emit(1);
    ps.transform().SetPosition(Vec3(20, 0, 0));
    sim.Frame();
    const Particle p = ps.particles()[0];
    if (space == Space::World) {
      EXPECT_EQ(p.position, Vec3(10, 0, 0));
    } else {
      // A local particle keeps its stored position, and the emitter's transform carries it from x
      // = 10 to x = 20.
      EXPECT_EQ(p.position, Vec3(0, 0, 0));
      EXPECT_EQ(ps.transform().TransformPoint(p.position), Vec3(20, 0, 0));
    }
  }
}

TEST_F(ParticleSystemTest, StartSpeedLeavesAlongTheEmittersForwardAndGravityPullsDown) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.main.simulationSpace = Space::World;
    p.main.startLifetime = 5;
    p.main.startSpeed = 2;
    p.main.gravityModifier = 1;
  });
  ps.transform().SetEulerAngles(Vec3(0, 90, 0));  // forward is +x
  ps.Emit(1);
  sim.Advance(1);
  const Particle p = ps.particles()[0];
  EXPECT_NEAR(p.velocity.x, 2.0f, 1e-4f);
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
  EXPECT_NEAR(p.position.x, 2.0f, 1e-3f);
  // The exact fall in 1 s is 9.81 / 2 = 4.905. Stepping velocity before position sixty times gives
  // about 4.987, and the tolerance admits both.
  EXPECT_NEAR(p.position.y, -4.95f, 0.1f);
}

TEST_F(ParticleSystemTest, EveryShapeEmitsInsideItsBoundsAndItsWay) {
  struct Case {
    const char* name;
    Shape shape;
    float radius;
    float angle;
    Vec3 box;
    std::function<void(const Particle&)> check;
  };
  // Start speed is 1, so velocity.z is the cosine of the angle to the forward axis; staying within
  // 25 degrees means at least cos 25, about 0.906. The small allowance covers rounding.
  const float cos25 = std::cos(25.0f * kDegToRad) - 1e-4f;
  const float cos30 = std::cos(30.0f * kDegToRad) - 1e-4f;
  const Case cases[] = {
      {"point", Shape::Point, 1, 25, Vec3(1),
       [](const Particle& p) {
         EXPECT_EQ(p.position, Vec3(0));
         EXPECT_EQ(p.velocity, Vec3(0, 0, 1));
       }},
      {"sphere", Shape::Sphere, 2, 25, Vec3(1),
       [](const Particle& p) {
         EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
         EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
         // Sphere particles fly straight out from the centre. Very close to it the direction
         // cannot be recovered reliably from the position, so those are skipped.
         if (glm::length(p.position) > 1e-3f) {
           EXPECT_NEAR(glm::dot(glm::normalize(p.position), p.velocity), 1.0f, 1e-3f);
         }
       }},
      {"cone", Shape::Cone, 1, 25, Vec3(1),
       [&](const Particle& p) {
         EXPECT_EQ(p.position.z, 0.0f);
         EXPECT_LE(std::hypot(p.position.x, p.position.y), 1.0f + 1e-4f);
         EXPECT_GE(p.velocity.z, cos25);
       }},
      {"pointed cone", Shape::Cone, 0, 30, Vec3(1),
       [&](const Particle& p) {
         EXPECT_EQ(p.position, Vec3(0));
         EXPECT_GE(p.velocity.z, cos30);
       }},
      {"box", Shape::Box, 1, 25, Vec3(2, 4, 6),
       [](const Particle& p) {
         // boxSize holds full edge lengths, so 2, 4 and 6 bound the positions at 1, 2 and 3 either
         // side of the centre.
         EXPECT_LE(std::fabs(p.position.x), 1.0f);
         EXPECT_LE(std::fabs(p.position.y), 2.0f);
         EXPECT_LE(std::fabs(p.position.z), 3.0f);
         EXPECT_EQ(p.velocity, Vec3(0, 0, 1));
       }},
      {"circle", Shape::Circle, 3, 25, Vec3(1),
       [](const Particle& p) {
         EXPECT_EQ(p.position.z, 0.0f);
         EXPECT_LE(glm::length(p.position), 3.0f + 1e-4f);
         EXPECT_EQ(p.velocity.z, 0.0f);
         EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem& ps = Make([&](ParticleSystem& p) {
      p.main.startLifetime = 5;
      p.main.startSpeed = 1;
      p.shape.shapeType = c.shape;
      p.shape.radius = c.radius;
      p.shape.angle = c.angle;
      p.shape.boxSize = c.box;
    });
    // Needs the default maxParticles to be at least 300, since neither Make nor this test sets it.
    ps.Emit(300);
    ASSERT_EQ(ps.particleCount(), 300);
    Vec3 low(1e9f), high(-1e9f);
    for (const Particle& p : ps.particles()) {
      c.check(p);
      low = glm::min(low, p.position);
      high = glm::max(high, p.position);
    }
    // The bounds alone would pass if every particle sat at the centre. A width above the radius
    // rules that out; a point and the zero-radius cone have no width to check.
    if (c.shape != Shape::Point && c.radius > 0) {
      EXPECT_GT(high.x - low.x, c.radius) << "particles spread over the shape";
    }
  }
}

// ---- Randomness ---------------------------------------------------------------------

TEST_F(ParticleSystemTest, EmittersDrawTheirOwnNumbersAndRepeatForASeed) {
  auto seeded = [&](int seed) -> ParticleSystem& {
    return Make([&](ParticleSystem& p) {
      p.main.startLifetime = MinMaxCurve::Between(1, 3);
      p.main.startSpeed = 1;
      p.shape.shapeType = Shape::Sphere;
      p.randomSeed = seed;
    });
  };
  // Notes the first number the shared generator gives after seed 9, then rewinds it. If an emitter
  // drew from that generator, the draw after the three Emit calls would not match.
  Random::InitState(9);
  const uint32_t next = Random::NextUint();
  Random::InitState(9);
  ParticleSystem& a = seeded(42);
  ParticleSystem& b = seeded(42);
  ParticleSystem& c = seeded(43);
  a.Emit(20);
  b.Emit(20);
  c.Emit(20);
  EXPECT_EQ(Random::NextUint(), next) << "particles must not move the game's random sequence";
  int same = 0;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    EXPECT_EQ(a.particles()[i].startLifetime, b.particles()[i].startLifetime);
    same += a.particles()[i].position == c.particles()[i].position;
  }
  EXPECT_EQ(same, 0);
}

// ---- Data ----------------------------------------------------------------------------

TEST(ParticleSystemDataTest, ValidationNamesTheFaultyField) {
  struct Case {
    const char* field;
    void (*fault)(ParticleSystem&);
  };
  // An empty field name stands for an untouched component, which must validate without problems.
  // Each other entry breaks one field, and the first reported problem has to name it, with the
  // index for a list such as bursts[0].
  const Case cases[] = {
      {"", [](ParticleSystem&) {}},
      {"main.duration", [](ParticleSystem& p) { p.main.duration = 0.01f; }},
      {"main.maxParticles", [](ParticleSystem& p) { p.main.maxParticles = -1; }},
      {"main.startLifetime", [](ParticleSystem& p) { p.main.startLifetime = 0; }},
      {"main.startSpeed",
       [](ParticleSystem& p) { p.main.startSpeed = MinMaxCurve::Between(3, 1); }},
      {"emission.rateOverTime", [](ParticleSystem& p) { p.emission.rateOverTime = -1; }},
      {"emission.bursts[0]",
       [](ParticleSystem& p) {
         p.emission.bursts = {{7, 1}};
       }},
      {"shape.radius", [](ParticleSystem& p) { p.shape.radius = -1; }},
      {"shape.angle", [](ParticleSystem& p) { p.shape.angle = 120; }},
  };
  SimFixture sim;
  for (const Case& c : cases) {
    auto& ps = sim.Create("Emitter")->AddComponent<ParticleSystem>();
    c.fault(ps);
    std::vector<FieldProblem> problems;
    ps.Validate(problems);
    if (std::string(c.field).empty()) {
      EXPECT_TRUE(problems.empty());
    } else {
      ASSERT_FALSE(problems.empty()) << c.field;
      EXPECT_EQ(problems[0].field, c.field);
    }
  }
}

TEST(ParticleSystemDataTest, ABadEmitterInSceneDataIsRefusedWithItsField) {
  SimFixture sim;
  const std::string scene = R"({ "objects": [ { "name": "Fx", "components": [
      { "type": "ParticleSystem", "main": { "maxParticles": -5 } } ] } ] })";
  std::string error;
  EXPECT_FALSE(SimFixture::Content().LoadSceneText(scene, "bad.json", sim.world(), error));
  EXPECT_NE(error.find("ParticleSystem.main.maxParticles"), std::string::npos) << error;
  EXPECT_EQ(sim.world().Find("Fx"), nullptr);
}

TEST(ParticleSystemDataTest, TheFixtureMoneyShowerEmitsItsCountInCanvasUnits) {
  SimFixture sim;
  sim.LoadFixture("anim_props.json");
  SceneObject* shower = sim.world().Find("Canvas/MoneyShower");
  ASSERT_NE(shower, nullptr);
  auto* ps = shower->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->sprite, "ui/coin");
  EXPECT_EQ(ps->main.maxParticles, 200);
  EXPECT_EQ(ps->main.startLifetimeMultiplier(), 5.0f);
  EXPECT_TRUE(ps->isEmitting());  // plays on awake

  // Emission is over by now, and with lifetimes of 5 s none of the 20 has died.
  sim.Advance(1.2);
  EXPECT_EQ(ps->particleCount(), 20);
  EXPECT_FALSE(ps->isEmitting());
  for (const Particle& p : ps->particles()) {
    const float speed = glm::length(p.velocity);
    EXPECT_GE(speed, 200.0f - 1e-2f);
    EXPECT_LE(speed, 400.0f + 1e-2f);
    EXPECT_EQ(p.position.z, 0.0f);
    EXPECT_NEAR(p.color.x, 1.0f, 1e-6f);
    // 0xd5 is 213, and 213 / 255 is about 0.835.
    EXPECT_NEAR(p.color.y, 0xd5 / 255.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace gf
