/*
 * Runs RunWindowed from start to finish and checks its exit code, error output, hooks, saved
 * preferences and screenshot. Tests that need a real window use WindowedRunTest, which skips
 * without a display; one test removes the display on purpose. A windowed test sets options_ and
 * hooks_, calls Run, and then looks at what the hooks recorded. Run blocks until the game ends, so
 * anything that must happen midway, such as a focus change, is pushed as an SDL event from inside
 * a hook.
 */
#include "app/WindowRunner.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Bitmap.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TempDir.h"

#define STBI_ONLY_PNG
#include <stb_image.h>

namespace gf {
namespace {

// Sets an environment variable for the life of the object (unset: null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because the pointer from getenv may not survive the setenv or
    // unsetenv below.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // An empty optional means the variable was unset, which differs from set but empty, so it is
  // removed again instead of being set to "".
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the uses here pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

bool HasDisplay() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

TEST(WindowRunnerTest, WithoutADisplayTheRunSaysToUseHeadless) {
  // The driver variable goes too, since it could make SDL pick a driver that needs no display.
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
      driver("SDL_VIDEODRIVER", nullptr);
  SimFixture sim;
  CommandLine options;
  options.seconds = 1;
  WindowHooks hooks;
  bool opened = false;
  hooks.onOpened = [&] { opened = true; };
  testing::internal::CaptureStderr();
  const int code = RunWindowed(sim.engine(), options, sim.prefs(), GameModels(), hooks);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err,
            "greenfield: no display available; run with --headless (optionally with --screenshot "
            "FILE)\n");
  EXPECT_EQ(sim.engine().frames(), 0u);
  EXPECT_FALSE(opened) << "nothing starts without a window";
}

class WindowedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run for the windowed tests)";
    sim_.LoadFixture("render_basic.json");
    Time::SetTargetFrameRate(60);
    options_.seconds = 0.25;
  }
  // Captures stderr so that a failed run can be explained. A GTEST_SKIP here would return from Run
  // alone, so a missing OpenGL ES context only sets skipped_ and the test body does the skipping.
  int Run() {
    testing::internal::CaptureStderr();
    const int code = RunWindowed(sim_.engine(), options_, sim_.prefs(), GameModels(), hooks_);
    error_ = testing::internal::GetCapturedStderr();
    if (code != 0 && error_.find("no OpenGL ES 3.0 context") != std::string::npos) skipped_ = true;
    return code;
  }
  SimFixture sim_;
  CommandLine options_;
  WindowHooks hooks_;
  std::string error_;
  bool skipped_ = false;
};

TEST_F(WindowedRunTest, TheWindowPlaysForTheGivenGameTimeAndWritesItsLastFrame) {
  const TempDir dir("gf-window");
  const auto file = dir / "shot.png";
  options_.screenshot = file.string();
  // -1 stands for a hook that never ran; 0 proves it ran before the first frame.
  int frames = 0, openedAtFrame = -1;
  hooks_.onOpened = [&] { openedAtFrame = frames; };
  hooks_.afterFrame = [&] { ++frames; };
  const int code = Run();
  if (skipped_) GTEST_SKIP() << error_;
  ASSERT_EQ(code, 0) << error_;
  EXPECT_NEAR(Time::time(), 0.25, 0.11);
  EXPECT_EQ(static_cast<uint64_t>(frames), sim_.engine().frames());
  EXPECT_GE(frames, 3);
  EXPECT_EQ(openedAtFrame, 0);
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels gives four bytes per pixel whatever the file holds. The middle pixel
  // (270, 480) therefore starts at byte (480 × 540 + 270) × 4 = 1037880.
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  // The red box in the middle of the view.
  const unsigned char* mid =
      pixels +
      (static_cast<size_t>(h) / 2 * static_cast<size_t>(w) + static_cast<size_t>(w) / 2) * 4;
  EXPECT_GT(mid[0], 150);
  EXPECT_LT(mid[1], 60);
  stbi_image_free(pixels);
  std::filesystem::remove(file);
  // The size is remembered for the next run.
  EXPECT_EQ(sim_.prefs().GetInt("WindowWidth"), 540);
  EXPECT_EQ(sim_.prefs().GetInt("WindowHeight"), 960);
}

// The opening hook (the sound's start) runs on a thread of its own beside
// the renderer's start, and is done before the first frame; what it logs
// reaches a log sink that is not thread-safe whole and in order, and the
// sink is the game's again afterwards.
TEST_F(WindowedRunTest, TheOpeningHookRunsBesideTheRendererAndItsLinesArriveWhole) {
  std::thread::id hookThread;
  int framesBeforeHookEnded = -1, frames = 0;
  hooks_.onOpened = [&] {
    hookThread = std::this_thread::get_id();
    for (int i = 0; i < 200; ++i) Log::Info("sound line " + std::to_string(i));
    // frames is a plain int that afterFrame changes on another thread; reading it here relies on
    // the hook ending before the first frame.
    framesBeforeHookEnded = frames;
  };
  hooks_.afterFrame = [&] { ++frames; };
  ScopedLogCapture log;
  const int code = Run();
  if (skipped_) GTEST_SKIP() << error_;
  ASSERT_EQ(code, 0) << error_;
  // A default id belongs to no thread, so this shows that the hook ran, and the next check that it
  // didn't run on the caller's thread.
  EXPECT_NE(hookThread, std::thread::id());
  EXPECT_NE(hookThread, std::this_thread::get_id());
  EXPECT_EQ(framesBeforeHookEnded, 0);
  size_t at = 0;
  for (int i = 0; i < 200; ++i) {
    const std::string line = "sound line " + std::to_string(i) + "\n";
    const size_t found = log.text().find(line, at);
    ASSERT_NE(found, std::string::npos) << line;
    at = found + line.size();
  }
  Log::Info("after the run");
  EXPECT_TRUE(log.Contains("after the run\n"));
}

TEST_F(WindowedRunTest, ARememberedSizeIsUsedAndADamagedOneIgnored) {
  const TempDir dir("gf-window");
  const auto file = dir / "size.png";
  options_.screenshot = file.string();
  options_.seconds = 0.05;
  struct Case {
    int width, height, expectWidth, expectHeight;
  };
  // The sizes are written before each run because a run stores its own size at the end. The second
  // pair is out of range both ways, so the default 540 × 960 is expected.
  for (const Case c : {Case{300, 500, 300, 500}, Case{-5, 100000, 540, 960}}) {
    sim_.prefs().SetInt("WindowWidth", c.width);
    sim_.prefs().SetInt("WindowHeight", c.height);
    ASSERT_EQ(Run(), 0) << error_;
    if (skipped_) GTEST_SKIP() << error_;
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info(file.string().c_str(), &w, &h, &n));
    EXPECT_EQ(w, c.expectWidth);
    EXPECT_EQ(h, c.expectHeight);
  }
  std::filesystem::remove(file);
}

// SDL_Event is a union, so only the member that belongs to the type is filled in. SDL copies the
// event into its queue, so a local one is enough.
void Push(Uint32 type, Uint8 windowEvent = 0, SDL_Scancode key = SDL_SCANCODE_UNKNOWN) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
  if (type == SDL_KEYDOWN) e.key.keysym.scancode = key;
  SDL_PushEvent(&e);
}

TEST_F(WindowedRunTest, FocusLossSavesPausesAndMutesUntilTheFocusReturns) {
  // Without a time limit the run ends only through the SDL_QUIT pushed below.
  options_.seconds.reset();  // an interactive run
  std::vector<std::string> log;
  uint64_t framesAtPause = 0;
  hooks_.afterFrame = [&] {
    const uint64_t frame = sim_.engine().frames();
    if (frame == 2) {
      sim_.prefs().SetInt("Unsaved", 1);
      Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    }
    // framesAtPause is 0 until the pause, and without the second condition frame 3 would already
    // match 0 + 3. With a pause at frame 2, Escape follows at frame 5 and the quit at frame 8.
    if (frame == framesAtPause + 3 && framesAtPause > 0) Push(SDL_KEYDOWN, 0, SDL_SCANCODE_ESCAPE);
    if (frame == framesAtPause + 6 && framesAtPause > 0) Push(SDL_QUIT);
  };
  hooks_.onPause = [&](bool paused) {
    log.push_back(paused ? "pause" : "resume");
    if (paused) {
      framesAtPause = sim_.engine().frames();
      EXPECT_FALSE(sim_.prefs().HasUncommittedChanges()) << "saved before pausing";
      // No frames run during the pause, so afterFrame can't bring the focus back; it has to be
      // queued here or the run would stay paused.
      Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    } else {
      EXPECT_EQ(sim_.engine().frames(), framesAtPause) << "no frames while paused";
    }
  };
  hooks_.onEscape = [&] { log.push_back("escape"); };
  const int code = Run();
  if (skipped_) GTEST_SKIP() << error_;
  ASSERT_EQ(code, 0) << error_;
  EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume", "escape"}));
}

TEST_F(WindowedRunTest, AScriptedRunPlaysOnWhenItLosesTheFocus) {
  bool paused = false;
  hooks_.onPause = [&](bool p) { paused = p; };
  hooks_.afterFrame = [&] {
    // No event returns the focus, so reaching the full game time shows that the run never waited
    // for it.
    if (sim_.engine().frames() == 2) Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  };
  const int code = Run();
  if (skipped_) GTEST_SKIP() << error_;
  ASSERT_EQ(code, 0) << error_;
  EXPECT_FALSE(paused);
  EXPECT_NEAR(Time::time(), 0.25, 0.11);
}

TEST_F(WindowedRunTest, AOneByOneWindowRunsWithoutFault) {
  // Halving a side of 1 in whole numbers gives 0, so sizes derived from the window can vanish; the
  // run must still end with code 0.
  options_.width = options_.height = 1;
  options_.widthGiven = options_.heightGiven = true;
  options_.seconds = 0.1;
  const int code = Run();
  if (skipped_) GTEST_SKIP() << error_;
  EXPECT_EQ(code, 0) << error_;
  EXPECT_GT(sim_.engine().frames(), 0u);
}

}  // namespace
}  // namespace gf
