#pragma once

namespace gf {

class AnimationSystem;
class Engine;
class Input;
class NavWorld;
class PhysicsWorld;
class TimerScheduler;
class TweenManager;
class UiSystem;
class World;
struct RandomState;
struct TimeState;

// The engine that runs now and its services: the one place every
// X::Current() answers from (World::Current(), TweenManager::Current(), Time,
// Random ...). Only Engine installs a context: constructing one makes it
// current, destroying it puts back the engine that was current before (or
// none), and Engine::Frame runs with its own context installed.
//
// With no engine alive every service is null; Time and Random then read a
// state of their own that no engine touches.
struct EngineContext {
  Engine* engine = nullptr;
  World* world = nullptr;
  TimerScheduler* timers = nullptr;
  TweenManager* tweens = nullptr;
  Input* input = nullptr;
  UiSystem* ui = nullptr;
  PhysicsWorld* physics = nullptr;
  NavWorld* nav = nullptr;
  AnimationSystem* animation = nullptr;
  TimeState* time = nullptr;
  RandomState* random = nullptr;

  static const EngineContext& Current() { return current_; }

 private:
  friend class Engine;
  static void Install(const EngineContext& context) { current_ = context; }

  static EngineContext current_;
};

inline EngineContext EngineContext::current_{};

}  // namespace gf
