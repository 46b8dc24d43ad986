#include "engine/app/Engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

namespace gf {
namespace {

// Game time is a sum of frame steps; a fixed step that is due within this
// much still runs this frame, so 1/60 s frames and 1/50 s steps stay aligned.
constexpr double kStepEpsilon = 1e-9;

// Engines alive now, oldest first: where the current one comes from when the
// one that was current goes.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}

bool IsLive(const Engine* engine) {
  const auto& live = LiveEngines();
  return engine && std::find(live.begin(), live.end(), engine) != live.end();
}

Engine::Settings Checked(Engine::Settings settings) {
  GF_ASSERT(std::isfinite(settings.fixedDeltaTime) && settings.fixedDeltaTime > 0,
            "Engine::Settings::fixedDeltaTime must be finite and positive");
  GF_ASSERT(settings.maxFixedStepsPerFrame >= 1,
            "Engine::Settings::maxFixedStepsPerFrame must be at least 1");
  const Engine::Settings defaults;
  if (!(std::isfinite(settings.fixedDeltaTime) && settings.fixedDeltaTime > 0)) {
    Log::Error("engine: fixed step " + std::to_string(settings.fixedDeltaTime) +
               " is not a positive number of seconds; using the default");
    settings.fixedDeltaTime = defaults.fixedDeltaTime;
  }
  if (settings.maxFixedStepsPerFrame < 1) settings.maxFixedStepsPerFrame = 1;
  return settings;
}

}  // namespace

Engine::Engine() : Engine(Settings{}) {}

Engine::Engine(const Settings& settings)
    : settings_(Checked(settings)), random_(RandomState::Seeded(settings.seed)) {
  time_.fixedDeltaTime = settings_.fixedDeltaTime;
  world_ = std::make_unique<World>();
  timers_ = std::make_unique<TimerScheduler>(*world_);
  tweens_ = std::make_unique<TweenManager>(*world_);
  input_ = std::make_unique<Input>();
  ui_ = std::make_unique<UiSystem>();
  physics_ = std::make_unique<PhysicsWorld>();
  nav_ = std::make_unique<NavWorld>();
  animation_ = std::make_unique<AnimationSystem>();
  context_ = {.engine = this,
              .world = world_.get(),
              .timers = timers_.get(),
              .tweens = tweens_.get(),
              .input = input_.get(),
              .ui = ui_.get(),
              .physics = physics_.get(),
              .nav = nav_.get(),
              .animation = animation_.get(),
              .time = &time_,
              .random = &random_};
  LiveEngines().push_back(this);
  EngineContext::Install(context_);
}

Engine::~Engine() {
  GF_ASSERT(!inFrame_, "an engine was destroyed from inside its own frame");
  const EngineContext before = EngineContext::Current();
  // The teardown's hooks reach this engine's services, whichever is current.
  EngineContext::Install(context_);
  // Objects go first, while timers and tweens still exist for the OnDestroy
  // hooks that cancel theirs.
  world_->Clear();
  world_.reset();
  animation_.reset();
  nav_.reset();
  physics_.reset();
  ui_.reset();
  input_.reset();
  tweens_.reset();
  timers_.reset();

  auto& live = LiveEngines();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (before.engine != this && IsLive(before.engine))
    EngineContext::Install(before);
  else if (!live.empty())
    EngineContext::Install(live.back()->context_);
  else
    EngineContext::Install(EngineContext{});
}

void Engine::MakeCurrent() {
  EngineContext::Install(context_);
}

void Engine::Frame(double deltaTime) {
  GF_ASSERT(!inFrame_, "Engine::Frame called from inside a frame");
  if (inFrame_) {
    Log::Error("engine: Frame() called from inside a frame; ignored");
    return;
  }
  if (!std::isfinite(deltaTime) || deltaTime < 0) {
    if (!reportedBadDelta_)
      Log::Error("engine: a frame of " + std::to_string(deltaTime) +
                 " seconds counts as 0 (reported once)");
    reportedBadDelta_ = true;
    deltaTime = 0;
  }
  if (isCurrent()) {
    RunFrame(deltaTime);
    return;
  }
  // Never a silent no-op: services of another engine would miss this
  // engine's timers, tweens and objects.
  if (!reportedNotCurrent_)
    Log::Error(
        "engine: Frame() on an engine that is not the current one (another engine was made "
        "after it and is alive); it runs as the current engine for its frames (reported once)");
  reportedNotCurrent_ = true;
  const EngineContext other = EngineContext::Current();
  EngineContext::Install(context_);
  RunFrame(deltaTime);
  if (IsLive(other.engine)) EngineContext::Install(other);
}

void Engine::RunFrame(double deltaTime) {
  inFrame_ = true;
  TimeState& t = time_;
  const double scaled = deltaTime * t.timeScale;
  t.unscaledDeltaTime = static_cast<float>(deltaTime);
  t.unscaledTime += deltaTime;
  ++t.frameCount;

  // 1. Input: the pointer's pressed / held / released state for this frame,
  //    then presses and releases reach the UI's buttons and sliders.
  if (phases_.pollDevices) phases_.pollDevices();
  input_->BeginFrame();
  ui_->RoutePointer();

  // 2. Start of components that became active since the last frame.
  world_->RunPendingStarts();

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
    world_->RunFixedUpdate();
    physics_->Step(t.fixedDeltaTime);
  }
  t.inFixedStep = false;
  t.frameTime += scaled;
  t.time = t.frameTime;
  t.deltaTime = static_cast<float>(scaled);
  t.frameDeltaTime = t.deltaTime;
  world_->RunPendingStarts();

  // 4. Update.
  world_->RunUpdate();

  // 5. Timers, delayed calls, step sequences.
  timers_->Advance(t.time);

  // 6. Tweens.
  tweens_->Update(t.deltaTime, t.unscaledDeltaTime);

  // 7. Navigation agents move toward the destinations Update gave them.
  nav_->Update(t.deltaTime);

  // 8. Animators and particle emitters.
  animation_->Update(t.deltaTime);

  // 9. LateUpdate (joystick, cameras), then look-at constraints aim at where
  //    the cameras ended up.
  world_->RunLateUpdate();
  animation_->LateApply();

  // 10. UI layout, then render. With nothing to draw (headless), the layout
  //     waits for whoever reads it next.
  if (phases_.render) {
    ui_->Layout();
    phases_.render();
  } else {
    ui_->LayoutWhenRead();
  }

  // 11. End of frame: deferred destroys, a requested scene change, saves.
  world_->EndFrame();
  if (prefs_) prefs_->Commit();
  ++frames_;
  inFrame_ = false;
}

}  // namespace gf
