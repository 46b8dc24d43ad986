#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace gf {

class AnimationSystem;
class Input;
class NavWorld;
class PhysicsWorld;
class PrefsStore;
class TimerScheduler;
class TweenManager;
class UiSystem;
class World;

// The frame loop and the services it drives: a world, timers, tweens, input,
// UI, physics, navigation and animation, with a game time and a random
// sequence of its own. Callers that use a service include its header.
//
// Constructing an engine makes it the current one (every X::Current() and
// Time answer from it); destroying it tears its world down with every
// OnDisable/OnDestroy while it is still current, then puts back the engine
// that was current before it, if that one is still alive, else the newest
// live one (or none). So an engine survives a second one being made and
// destroyed, by a test or a tool.
class Engine {
 public:
  struct Settings {
    // Seconds of game time per fixed step; finite and positive.
    float fixedDeltaTime = 1.0f / 50.0f;
    uint64_t seed = 1;
    // At most this many fixed steps per frame (at least 1); a frame that
    // falls further behind drops the rest rather than spiralling.
    int maxFixedStepsPerFrame = 8;
  };

  Engine();
  explicit Engine(const Settings& settings);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current() { return EngineContext::Current().engine; }
  // Makes this engine the current one (a tool switching between engines).
  void MakeCurrent();
  bool isCurrent() const { return Current() == this; }

  World& world() { return *world_; }
  TimerScheduler& timers() { return *timers_; }
  TweenManager& tweens() { return *tweens_; }
  Input& input() { return *input_; }
  UiSystem& ui() { return *ui_; }
  PhysicsWorld& physics() { return *physics_; }
  NavWorld& nav() { return *nav_; }
  AnimationSystem& animation() { return *animation_; }

  // The save store committed at the end of every frame; not owned.
  void SetPrefs(PrefsStore* prefs) { prefs_ = prefs; }
  PrefsStore* prefs() const { return prefs_; }

  // Phases supplied by the device layer (a window, a bot, a replay). Each runs
  // at its place in Frame(); an empty one is skipped.
  struct Phases {
    std::function<void()> pollDevices;  // feed the pointer and keys for this frame
    std::function<void()> render;       // draw the frame
  };
  Phases& phases() { return phases_; }

  // Runs one frame of `deltaTime` real seconds (a negative or non-finite
  // value counts as 0, logged once). See the body for the order. Called on an
  // engine that is not the current one, it logs one error line (once per
  // engine) and runs the frame as the current engine, then puts the other
  // back. Not re-entrant: a call from inside a frame is a bug (asserts in
  // debug; logged and ignored in release).
  void Frame(double deltaTime);
  uint64_t frames() const { return frames_; }

  // Ends the run at the end of the current frame (the app's quit).
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  void RunFrame(double deltaTime);

  Settings settings_;
  TimeState time_;
  RandomState random_;
  // Torn down world first: its teardown still calls the other services.
  std::unique_ptr<World> world_;
  std::unique_ptr<TimerScheduler> timers_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<NavWorld> nav_;
  std::unique_ptr<AnimationSystem> animation_;
  EngineContext context_;
  PrefsStore* prefs_ = nullptr;
  Phases phases_;
  double fixedAccumulator_ = 0;
  uint64_t frames_ = 0;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  bool reportedNotCurrent_ = false;
  bool reportedBadDelta_ = false;
};

}  // namespace gf
