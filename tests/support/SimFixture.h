#pragma once

#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
// The services tests reach through engine() most; the rest (navigation,
// animation, timers, tweens) are included by the tests that use them.
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"

namespace gf {

class ContentDatabase;
class PrefsStore;

// A running game without window or disk: an engine with its world, timers and
// tweens, an in-memory save store, and frames of exactly 1/60 s with physics
// steps of 1/50 s, as the headless runner uses. Tests build a few objects (or
// load a fixture scene) and let time pass:
//   SimFixture sim;
//   auto* pile = sim.Create("Pile");
//   sim.Advance(2.5);
class SimFixture {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  SimFixture();
  ~SimFixture();

  Engine& engine() { return *engine_; }
  World& world() { return engine_->world(); }
  PrefsStore& prefs() { return *prefs_; }

  SceneObject* Create(const std::string& name, SceneObject* parent = nullptr);
  void Frame();
  // Runs whole frames: round(seconds × 60) of them.
  void Advance(double seconds);
  void Frames(int count);

  // The game's real content, loaded once per test run.
  static const ContentDatabase& Content();
  // Replaces the scene with a file from tests/fixtures (or an absolute path).
  void LoadFixture(const std::string& file);
  // Replaces the scene with the real scene of that build index.
  void LoadScene(int buildIndex);

 private:
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace gf
