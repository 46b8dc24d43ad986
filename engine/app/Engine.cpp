#include "engine/app/Engine.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefsStore.h"

namespace gf {
namespace {

// Game time is a sum of frame steps; a fixed step that is due within this
// much still runs this frame, so 1/60 s frames and 1/50 s steps stay aligned.
constexpr double kStepEpsilon = 1e-9;

}  // namespace

Engine::Engine() : Engine(Settings{}) {}

Engine::Engine(const Settings& settings) : settings_(settings) {
  current_ = this;
  World::SetCurrent(&world_);
  TimerScheduler::SetCurrent(&timers_);
  TweenManager::SetCurrent(&tweens_);
  Input::SetCurrent(&input_);
  UiSystem::SetCurrent(&ui_);
  PhysicsWorld::SetCurrent(&physics_);
  NavWorld::SetCurrent(&nav_);
  AnimationSystem::SetCurrent(&animation_);
  Time::Reset();
  Time::s_.fixedDeltaTime = settings_.fixedDeltaTime;
  Random::InitState(settings_.seed);
}

Engine::~Engine() {
  // Objects go first, while timers and tweens still exist for the OnDestroy
  // hooks that cancel theirs.
  world_.Clear();
  if (current_ == this) current_ = nullptr;
}

void Engine::Frame(double deltaTime) {
  auto& t = Time::s_;
  const double scaled = deltaTime * t.timeScale;
  t.unscaledDeltaTime = static_cast<float>(deltaTime);
  t.unscaledTime += deltaTime;
  ++t.frameCount;

  // 1. Input: the pointer's pressed / held / released state for this frame,
  //    then presses and releases reach the UI's buttons and sliders.
  if (phases_.pollDevices) phases_.pollDevices();
  input_.BeginFrame();
  ui_.RoutePointer();

  // 2. Start of components that became active since the last frame.
  world_.RunPendingStarts();

  // 3. Fixed steps: FixedUpdate, then bodies and trigger enter/stay/exit.
  fixedAccumulator_ += scaled;
  int steps = 0;
  t.inFixedStep = true;
  while (fixedAccumulator_ + kStepEpsilon >= t.fixedDeltaTime) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    if (steps++ >= settings_.maxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;
      break;
    }
    t.fixedTime += t.fixedDeltaTime;
    t.time = t.fixedTime;
    t.deltaTime = t.fixedDeltaTime;
    world_.RunFixedUpdate();
    physics_.Step(t.fixedDeltaTime);
  }
  t.inFixedStep = false;
  t.frameTime += scaled;
  t.time = t.frameTime;
  t.deltaTime = static_cast<float>(scaled);
  t.frameDeltaTime = t.deltaTime;
  world_.RunPendingStarts();

  // 4. Update.
  world_.RunUpdate();

  // 5. Timers, delayed calls, step sequences.
  timers_.Advance(t.time);

  // 6. Tweens.
  tweens_.Update(t.deltaTime, t.unscaledDeltaTime);

  // 7. Navigation agents move toward the destinations Update gave them.
  nav_.Update(t.deltaTime);

  // 8. Animators and particle emitters.
  animation_.Update(t.deltaTime);

  // 9. LateUpdate (joystick, cameras), then look-at constraints aim at where
  //    the cameras ended up.
  world_.RunLateUpdate();
  animation_.LateApply();

  // 10. UI layout, then render.
  ui_.Layout();
  if (phases_.render) phases_.render();

  // 11. End of frame: deferred destroys, a requested scene change, saves.
  world_.EndFrame();
  if (prefs_) prefs_->Commit();
  ++frames_;
}

}  // namespace gf
