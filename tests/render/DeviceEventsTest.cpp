/*
 * Feeds DeviceEvents with SDL events built by hand, so no window or input device is needed.
 * Results come out on two paths: pointer and key state, read from the Input that the fixture hands
 * to DeviceEvents, and the Signal that Handle returns for Escape, focus, pause, resize and quit.
 * Events go in first, then BeginFrame runs, then the state is read, so a question about "this
 * frame" concerns the batch just handled.
 */
#include "engine/platform/DeviceEvents.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/Input.h"

namespace gf {
namespace {

// Takes x and y as SDL reports them, in window points with y growing downwards. Passing
// SDL_TOUCH_MOUSEID as `which` imitates the mouse events that SDL synthesises from touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The mask of held buttons is not filled in, so whether a drag is under way has to follow from the
// button events handled before.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Here x and y are fractions of the window from 0 to 1, again from the top. The touch device is
// fixed, so only the finger id tells touches apart.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Sets the scancode but not the keycode: keys are told apart by their physical place, whatever the
// keyboard layout.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

class DeviceEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A high-DPI window: 540 × 960 points drawn at 1080 × 1920 pixels.
    events_.SetViewport({540, 960}, {1080, 1920});
  }
  // The whole batch falls into a single frame, and the signals from Handle are dropped; tests that
  // need them call Handle themselves.
  void Feed(const std::vector<SDL_Event>& events) {
    for (const SDL_Event& e : events) events_.Handle(e);
    input_.BeginFrame();
  }
  // Must stay declared before events_, which takes it in its initialiser: members are built in
  // this order.
  Input input_;
  DeviceEvents events_{input_};
};

TEST_F(DeviceEventsTest, MousePointsBecomeDrawablePixelsFromTheBottomLeft) {
  // Two pixels per point: (100, 60) becomes (200, 120) from the top, and the flip makes y 1920 -
  // 120 = 1800.
  Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 60)});
  EXPECT_TRUE(input_.pointerPressedThisFrame());
  EXPECT_EQ(input_.pointerPosition(), Vec2(200, 1920 - 120));
  Feed({MouseMotion(110, 70)});
  EXPECT_TRUE(input_.pointerHeld());
  EXPECT_EQ(input_.pointerPosition(), Vec2(220, 1920 - 140));
  Feed({MouseButton(SDL_MOUSEBUTTONUP, 120, 80)});
  EXPECT_TRUE(input_.pointerReleasedThisFrame());
  EXPECT_FALSE(input_.pointerHeld());
  EXPECT_EQ(input_.pointerPosition(), Vec2(240, 1920 - 160));
}

TEST_F(DeviceEventsTest, TouchesAreFractionsOfTheWindowAndOnlyTheFirstFingerCounts) {
  // 0.25 × 1080 = 270 across; 0.75 × 1920 = 1440 from the top, which is 480 from the bottom.
  Feed({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f)});
  EXPECT_TRUE(input_.pointerPressedThisFrame());
  EXPECT_EQ(input_.pointerPosition(), Vec2(270, 480));
  // A second finger neither moves nor lifts the pointer.
  Feed({Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f), Finger(SDL_FINGERMOTION, 8, 0.8f, 0.1f),
        Finger(SDL_FINGERUP, 8, 0.8f, 0.1f)});
  EXPECT_TRUE(input_.pointerHeld());
  EXPECT_FALSE(input_.pointerPressedThisFrame());
  EXPECT_EQ(input_.pointerPosition(), Vec2(270, 480));
  Feed({Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)});
  EXPECT_TRUE(input_.pointerReleasedThisFrame());
  EXPECT_EQ(input_.pointerPosition(), Vec2(540, 960));
}

TEST_F(DeviceEventsTest, WhileTheMouseHoldsThePointerATouchIsIgnoredAndTheOtherWayRound) {
  Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
        Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)});
  EXPECT_TRUE(input_.pointerHeld());
  EXPECT_EQ(input_.pointerPosition(), Vec2(20, 1900));
  // The button-up frees the pointer within the same batch, so the finger can take it and the later
  // mouse press is refused. Had the mouse won, its last motion would have left the pointer at
  // (620, 1300).
  Feed({MouseButton(SDL_MOUSEBUTTONUP, 10, 10), Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
        MouseButton(SDL_MOUSEBUTTONDOWN, 300, 300), MouseMotion(310, 310)});
  EXPECT_TRUE(input_.pointerHeld());
  EXPECT_EQ(input_.pointerPosition(), Vec2(540, 960));
}

TEST_F(DeviceEventsTest, EventsSdlMadeUpFromTheOtherDeviceAndOtherButtonsAreIgnored) {
  // Taking the synthesised press as well as the touch behind it would count one tap twice.
  Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), MouseMotion(50, 50)});
  EXPECT_FALSE(input_.pointerPressedThisFrame());
  EXPECT_FALSE(input_.pointerHeld());
  EXPECT_TRUE(input_.frameEvents().empty()) << "motion without a held button queues nothing";
}

TEST_F(DeviceEventsTest, MovementKeysAreHeldAndEscapeIsReportedOncePerPress) {
  struct Case {
    SDL_Scancode code;
    Key key;
  };
  const Case cases[] = {{SDL_SCANCODE_W, Key::W},       {SDL_SCANCODE_A, Key::A},
                        {SDL_SCANCODE_S, Key::S},       {SDL_SCANCODE_D, Key::D},
                        {SDL_SCANCODE_UP, Key::Up},     {SDL_SCANCODE_DOWN, Key::Down},
                        {SDL_SCANCODE_LEFT, Key::Left}, {SDL_SCANCODE_RIGHT, Key::Right}};
  for (const Case& c : cases) {
    EXPECT_EQ(events_.Handle(KeyEvent(SDL_KEYDOWN, c.code)), DeviceEvents::Signal::None);
    // Each key goes down and up in frames of its own, so nothing held leaks into the next case.
    input_.BeginFrame();
    EXPECT_TRUE(input_.keyHeld(c.key)) << SDL_GetScancodeName(c.code);
    events_.Handle(KeyEvent(SDL_KEYUP, c.code));
    input_.BeginFrame();
    EXPECT_FALSE(input_.keyHeld(c.key)) << SDL_GetScancodeName(c.code);
  }
  EXPECT_EQ(events_.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)),
            DeviceEvents::Signal::Escape);
  // An auto-repeat while the key stays down; reporting it would make one long press act many
  // times.
  EXPECT_EQ(events_.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, true)),
            DeviceEvents::Signal::None);
  EXPECT_EQ(events_.Handle(KeyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE)), DeviceEvents::Signal::None);
}

TEST_F(DeviceEventsTest, MovementKeysGiveTheJoysticksDirection) {
  struct Case {
    std::vector<SDL_Scancode> held;
    Vec2 direction;
  };
  // A diagonal keeps length 1: (-1, 1) is scaled to about (-0.707, 0.707). Opposite keys cancel
  // out, and two keys for the same direction count once.
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {{}, {0, 0}},
      {{SDL_SCANCODE_W}, {0, 1}},
      {{SDL_SCANCODE_DOWN}, {0, -1}},
      {{SDL_SCANCODE_A, SDL_SCANCODE_W}, {-d, d}},
      {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_S}, {d, -d}},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D}, {0, 0}},
      {{SDL_SCANCODE_D, SDL_SCANCODE_RIGHT}, {1, 0}},
  };
  for (const Case& c : cases) {
    // A fresh pair for each case, because the keys pressed here are never released.
    Input input;
    DeviceEvents events(input);
    for (SDL_Scancode code : c.held) events.Handle(KeyEvent(SDL_KEYDOWN, code));
    input.BeginFrame();
    const Vec2 got = DeviceEvents::KeyDirection(input);
    EXPECT_NEAR(got.x, c.direction.x, 1e-6f) << c.held.size();
    EXPECT_NEAR(got.y, c.direction.y, 1e-6f) << c.held.size();
  }
}

TEST_F(DeviceEventsTest, WindowAndAppEventsMapToTheLifeOfTheApp) {
  using S = DeviceEvents::Signal;
  EXPECT_EQ(events_.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)), S::FocusLost);
  EXPECT_EQ(events_.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)), S::Pause);
  EXPECT_EQ(events_.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)), S::FocusGained);
  EXPECT_EQ(events_.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED)), S::Resume);
  EXPECT_EQ(events_.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)), S::Resized);
  EXPECT_EQ(events_.Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE)), S::Quit);
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  EXPECT_EQ(events_.Handle(e), S::Pause);
  e.type = SDL_APP_DIDENTERFOREGROUND;
  EXPECT_EQ(events_.Handle(e), S::Resume);
  e.type = SDL_QUIT;
  EXPECT_EQ(events_.Handle(e), S::Quit);
}

TEST_F(DeviceEventsTest, EventsOfAnotherWindowAreIgnored) {
  events_.SetWindowId(7);
  SDL_Event e = WindowEvent(SDL_WINDOWEVENT_CLOSE);
  e.window.windowID = 3;  // an earlier window of this process
  EXPECT_EQ(events_.Handle(e), DeviceEvents::Signal::None);
  e.window.windowID = 7;
  EXPECT_EQ(events_.Handle(e), DeviceEvents::Signal::Quit);
}

TEST_F(DeviceEventsTest, AfterFocusLossThePointerReleasesAndANewPressIsTaken) {
  Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)});
  ASSERT_TRUE(input_.pointerHeld());
  // What the run loop does on Pause: the button-up will never come.
  input_.Reset();
  // Also ends the mouse's hold on the pointer. Without that, the finger below would be ignored, as
  // it is while a mouse button is down.
  events_.ReleasePointer();
  input_.BeginFrame();
  EXPECT_TRUE(input_.pointerReleasedThisFrame());
  Feed({Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)});
  EXPECT_TRUE(input_.pointerPressedThisFrame());
}

TEST_F(DeviceEventsTest, ADegenerateViewportNeverDividesByZero) {
  // A pixels-per-point ratio would be 0 / 0 here, which is NaN in floating point and would spread
  // into the position. Only finiteness is checked, not a particular place.
  events_.SetViewport({0, 0}, {0, 0});
  Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0)});
  const Vec2 p = input_.pointerPosition();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
}  // namespace gf
