#include "app/WindowRunner.h"

#ifdef GF_HEADLESS_ONLY

#include <cstdio>

namespace gf {

int RunWindowed(Engine&, const CommandLine&, PrefsStore&, const ModelLibrary*, const WindowHooks&) {
  std::fprintf(stderr,
               "greenfield: this greenfield was built without a window "
               "(GREENFIELD_HEADLESS_ONLY=ON); run with --headless\n");
  return 1;
}

}  // namespace gf

#else

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceEvents.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/GlHeaders.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/progression/UpgradeLevels.h"
#include "game/ui/SC_FPSCounter.h"

namespace gf {
namespace {

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;
// A frame longer than this (a stall, a debugger) advances the game by this
// much only, so nothing jumps.
constexpr double kMaxFrameSeconds = 0.1;
// How long the paused loop sleeps between looks at the event queue.
constexpr int kPausedWaitMs = 250;
constexpr unsigned kPausedByFocus = 1;
constexpr unsigned kPausedByHiding = 2;
constexpr const char* kWidthKey = "WindowWidth";
constexpr const char* kHeightKey = "WindowHeight";

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int Fail(const std::string& line) {
  std::fprintf(stderr, "greenfield: %s\n", line.c_str());
  return 1;
}

// The remembered size is used only when it is sane; a damaged save never
// opens a 0 × 0 or a huge window.
WindowDef ChooseSize(const CommandLine& options, const PrefsStore& prefs) {
  WindowDef def;
  auto remembered = [&](const char* key, int fallback) {
    const int v = prefs.GetInt(key, fallback);
    return v >= kMinSide && v <= kMaxSide ? v : fallback;
  };
  def.width = options.widthGiven ? options.width : remembered(kWidthKey, kDefaultWidth);
  def.height = options.heightGiven ? options.height : remembered(kHeightKey, kDefaultHeight);
  def.fitToDisplay = !options.widthGiven && !options.heightGiven;
  return def;
}

// Runs one start-up job on a thread beside the main one. While it runs, log
// lines from either thread are held (a log sink need not be thread-safe)
// and written in order once it is joined.
class StartupWorker {
 public:
  StartupWorker() = default;
  StartupWorker(const StartupWorker&) = delete;
  StartupWorker& operator=(const StartupWorker&) = delete;
  ~StartupWorker() { Finish(); }

  void Start(std::function<void()> job) {
    previousSink_ = Log::SetSink([this](LogLevel level, std::string_view line) {
      const std::lock_guard<std::mutex> lock(mutex_);
      held_.emplace_back(level, std::string(line));
    });
    running_ = true;
    thread_ = std::thread(std::move(job));
  }
  void Finish() {
    if (!running_) return;
    thread_.join();
    running_ = false;
    Log::SetSink(std::move(previousSink_));
    const LogLevel level = Log::MinimumLevel();
    // Held lines already passed the level check once.
    Log::SetMinimumLevel(LogLevel::Debug);
    for (const auto& [lineLevel, line] : held_) Log::Write(lineLevel, line);
    Log::SetMinimumLevel(level);
    held_.clear();
  }

 private:
  std::thread thread_;
  bool running_ = false;
  Log::Sink previousSink_;
  std::mutex mutex_;
  std::vector<std::pair<LogLevel, std::string> > held_;
};

class WindowRun {
 public:
  WindowRun(Engine& engine, const CommandLine& options, PrefsStore& prefs, const WindowHooks& hooks)
      : engine_(engine), options_(options), prefs_(prefs), hooks_(hooks), events_(engine.input()) {}

  int Run(const ModelLibrary* models);

 private:
  // Why the game is paused: bits of kPausedBy*; no bit, it plays.
  void SetPausedBy(unsigned reason, bool on);
  void RememberSize();
  void DrawFrame();
  bool Finished() const;
  // The U key and --upgrade-at: a free level for the next upgrade target,
  // so the camera's level-up show can be seen without the popup.
  void DebugUpgrade();
  void ShowFpsCounter();

  Engine& engine_;
  const CommandLine& options_;
  PrefsStore& prefs_;
  const WindowHooks& hooks_;
  DeviceEvents events_;
  std::unique_ptr<Window> window_;
  Renderer renderer_;
  RenderTarget shotTarget_;
  FramePacer pacer_;
  Vec2 drawable_{0, 0};
  unsigned pausedBy_ = 0;
  bool quit_ = false;
  bool debugUpgradeKey_ = false;
  size_t nextUpgradeAt_ = 0;
  std::string debugCursor_;  // the upgrade target the last debug level went to
};

void WindowRun::DebugUpgrade() {
  std::string what;
  UpgradeLevels::DebugAdvanceNext(debugCursor_, what);
  Log::Info(what);
}

void WindowRun::ShowFpsCounter() {
  World& world = engine_.world();
  SceneObject* counter = world.CreateObject("FPS Counter");
  counter->AddComponent<SC_FPSCounter>();
  world.KeepAcrossLoads(counter);
}

void WindowRun::SetPausedBy(unsigned reason, bool on) {
  const bool was = pausedBy_ != 0;
  pausedBy_ = on ? (pausedBy_ | reason) : (pausedBy_ & ~reason);
  const bool paused = pausedBy_ != 0;
  if (paused == was) return;
  if (paused) {
    // Going to the background may be the last thing the app does; it is
    // also a quiet moment to give the write-ahead log's space back.
    prefs_.FoldLog();
    engine_.input().Reset();
    events_.ReleasePointer();
  } else {
    pacer_.Restart();
  }
  if (hooks_.onPause) hooks_.onPause(paused);
}

void WindowRun::RememberSize() {
  if (window_->minimized()) return;
  const Vec2 size = window_->windowSize();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) return;
  prefs_.SetInt(kWidthKey, w);
  prefs_.SetInt(kHeightKey, h);
}

bool WindowRun::Finished() const {
  if (quit_ || engine_.quitRequested()) return true;
  return options_.seconds && Time::time() + 1e-9 >= *options_.seconds;
}

void WindowRun::DrawFrame() {
  const int w = static_cast<int>(drawable_.x), h = static_cast<int>(drawable_.y);
  if (options_.screenshot && (shotTarget_.width() != w || shotTarget_.height() != h) &&
      !shotTarget_.Create(w, h))
    shotTarget_ = RenderTarget{};
  if (options_.screenshot && shotTarget_.framebuffer()) {
    // The frame is kept in a framebuffer of our own so it can be read back
    // after it is shown, then copied to the window.
    shotTarget_.Bind();
    renderer_.Render(engine_.world(), &engine_.ui(), w, h, Time::deltaTime());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, shotTarget_.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer_.Render(engine_.world(), &engine_.ui(), w, h, Time::deltaTime());
  }
}

int WindowRun::Run(const ModelLibrary* models) {
  const double started = Now();
  // CPU work of the renderer's start begins while the window opens; icons
  // are drawn after the first frame.
  renderer_.StartPreparing();
  renderer_.DeferIconsPastFirstFrame();
  std::string error;
  Window::Failure failure = Window::Failure::None;
  window_ = Window::Create(ChooseSize(options_, prefs_), error, failure);
  if (!window_) {
    if (failure == Window::Failure::NoDisplay)
      return Fail("no display available; run with --headless (optionally with --screenshot FILE)");
    return Fail(error);
  }
  const double windowReady = Now();
  // The sound starts (clips synthesized, the device probed) on a worker
  // while the renderer compiles and paints; the worker is joined before the
  // first frame, and on any way out.
  double soundMs = 0;
  StartupWorker sound;
  if (hooks_.onOpened)
    sound.Start([this, &soundMs] {
      const double t0 = Now();
      hooks_.onOpened();
      soundMs = (Now() - t0) * 1000;
    });
  if (!renderer_.Init(models, error)) {
    sound.Finish();
    return Fail(error);
  }
  renderer_.ConnectUi(engine_.ui());
  events_.SetWindowId(SDL_GetWindowID(window_->handle()));
  const double rendererReady = Now();
  sound.Finish();
  Log::Info("window: " + window_->renderer() + ", swap " +
            (window_->swapMode() == Window::SwapMode::Adaptive ? "adaptive vsync"
             : window_->swapMode() == Window::SwapMode::VSync  ? "vsync"
                                                               : "timer-paced"));

  engine_.phases().render = [this] { DrawFrame(); };
  if (options_.fps) ShowFpsCounter();
  double last = -1;
  bool first = true;
  while (!Finished()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_U)
        debugUpgradeKey_ = true;
      switch (events_.Handle(e)) {
        case DeviceEvents::Signal::Quit:
          quit_ = true;
          break;
        case DeviceEvents::Signal::Pause:
          SetPausedBy(kPausedByHiding, true);
          break;
        case DeviceEvents::Signal::Resume:
          SetPausedBy(kPausedByHiding, false);
          break;
        case DeviceEvents::Signal::FocusLost:
          // A scripted run (--seconds) plays on behind other windows: under
          // a display server without a window manager the focus may never
          // come back. It still saves at once.
          if (options_.seconds)
            prefs_.Commit();
          else
            SetPausedBy(kPausedByFocus, true);
          break;
        case DeviceEvents::Signal::FocusGained:
          SetPausedBy(kPausedByFocus, false);
          break;
        case DeviceEvents::Signal::Resized:
          RememberSize();
          break;
        case DeviceEvents::Signal::Escape:
          if (hooks_.onEscape) hooks_.onEscape();
          break;
        case DeviceEvents::Signal::None:
          break;
      }
    }
    if (quit_) break;
    drawable_ = window_->drawableSize();
    // Paused or minimised: no frames, and the loop sleeps in the event wait.
    if (pausedBy_ != 0 || window_->minimized() || drawable_.x < 1 || drawable_.y < 1) {
      (void)SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
      last = -1;
      continue;
    }
    events_.SetViewport(window_->windowSize(), drawable_);
    engine_.input().SetScreenSize(drawable_);

    const double now = Now();
    const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
    const double dt = last < 0 ? 1.0 / fps : std::clamp(now - last, 0.0, kMaxFrameSeconds);
    last = now;
    if (debugUpgradeKey_) {
      debugUpgradeKey_ = false;
      DebugUpgrade();
    }
    engine_.Frame(dt);
    for (; nextUpgradeAt_ < options_.upgradeAt.size() &&
           options_.upgradeAt[nextUpgradeAt_] <= Time::time() + 1e-9;
         ++nextUpgradeAt_)
      DebugUpgrade();
    window_->Swap();
    if (first) {
      first = false;
      Log::Info(
          "window: first frame " + std::to_string(static_cast<int>((Now() - started) * 1000)) +
          " ms after start (window " +
          std::to_string(static_cast<int>((windowReady - started) * 1000)) + " ms, renderer " +
          std::to_string(static_cast<int>((rendererReady - windowReady) * 1000)) + " ms, sound " +
          std::to_string(static_cast<int>(soundMs)) + " ms beside it)");
    }
    if (hooks_.afterFrame) hooks_.afterFrame();
    pacer_.SetTargetFrameRate(fps);
    pacer_.Pace();
  }
  // Closing the window is often the last chance to save.
  RememberSize();
  prefs_.Commit();
  engine_.phases().render = nullptr;

  if (options_.screenshot) {
    if (!shotTarget_.framebuffer()) {
      // No frame was drawn (closed while minimised): draw one now.
      drawable_ = glm::max(window_->drawableSize(), Vec2(1));
      engine_.ui().Layout();
      DrawFrame();
    }
    if (!shotTarget_.framebuffer())
      return Fail("cannot write " + *options_.screenshot + ": the frame could not be kept");
    Bitmap pixels;
    shotTarget_.Read(pixels);
    if (!pixels.WritePng(*options_.screenshot, error)) return Fail(error);
  }
  return 0;
}

}  // namespace

int RunWindowed(Engine& engine, const CommandLine& options, PrefsStore& prefs,
                const ModelLibrary* models, const WindowHooks& hooks) {
  WindowRun run(engine, options, prefs, hooks);
  return run.Run(models);
}

}  // namespace gf

#endif
