#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

namespace gf {

class PrefsStore;

// The frame loop and the services it drives. Constructing an engine makes it
// (and its world, timers and tweens) current; destroying it tears the world
// down with every OnDisable/OnDestroy and clears the current pointers.
class Engine {
 public:
  struct Settings {
    float fixedDeltaTime = 1.0f / 50.0f;
    uint64_t seed = 1;
    // At most this many fixed steps per frame; a frame that falls further
    // behind drops the rest rather than spiralling.
    int maxFixedStepsPerFrame = 8;
  };

  Engine();
  explicit Engine(const Settings& settings);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current() { return current_; }

  World& world() { return world_; }
  TimerScheduler& timers() { return timers_; }
  TweenManager& tweens() { return tweens_; }
  Input& input() { return input_; }
  UiSystem& ui() { return ui_; }
  PhysicsWorld& physics() { return physics_; }
  NavWorld& nav() { return nav_; }
  AnimationSystem& animation() { return animation_; }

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

  // Runs one frame of `deltaTime` real seconds. See the body for the order.
  void Frame(double deltaTime);
  uint64_t frames() const { return frames_; }

  // Ends the run at the end of the current frame (the app's quit).
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  static inline Engine* current_ = nullptr;

  Settings settings_;
  // Services first: they outlive the world, whose teardown still calls them.
  TimerScheduler timers_;
  TweenManager tweens_;
  Input input_;
  UiSystem ui_;
  PhysicsWorld physics_;
  NavWorld nav_;
  AnimationSystem animation_;
  World world_;
  PrefsStore* prefs_ = nullptr;
  Phases phases_;
  double fixedAccumulator_ = 0;
  uint64_t frames_ = 0;
  bool quitRequested_ = false;
};

}  // namespace gf
