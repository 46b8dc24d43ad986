/*
 * Checks that a layout run only when something reads it gives the same rectangles as one run on
 * every frame. RowScene builds one small canvas in either mode, chosen by whether the engine has a
 * render phase, and the tests change a field, run frames and then read. Size listeners count how
 * often a layout reached an element, and layoutPending() tells whether one is still owed. Order
 * matters throughout: reading a rectangle is itself what runs a pending layout, so checks that
 * nothing has run yet must come before such a read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestScene.h"

namespace gf {
namespace {

using uitest::UiTestScene;

// A row of two images (A, B) laid out left to right, and a label whose width
// follows its text (10 units a character). With `drawn`, the frame has a
// render phase, so the layout runs every frame; without, it runs when read.
struct RowScene {
  SimFixture sim;
  // Built from sim, so it must stay declared after it: members are initialised in the order they
  // are declared.
  UiTestScene ui{sim};
  SceneObject* canvas = nullptr;
  SceneObject* row = nullptr;
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  SceneObject* label = nullptr;

  explicit RowScene(bool drawn) {
    // An empty function is enough, since being set is what makes the frame a drawing one. It has
    // to be in place before the first Frame() below.
    if (drawn) sim.engine().phases().render = [] {};
    // A fixed measure keeps widths exact without a font: "abc" is 30 × 40 and "abcdefg" is 70 ×
    // 40.
    sim.engine().ui().SetTextMeasurer([](const Text& t, float, Vec2& size) {
      size = {10.0f * static_cast<float>(t.text.size()), 40};
      return true;
    });
    canvas = ui.MakeCanvas();
    row = ui.MakeElement("Row", canvas, {600, 100});
    auto& group = row->AddComponent<HorizontalLayoutGroup>();
    // The group places the images but leaves their sizes to sizeDelta. B therefore starts 100 + 20
    // = 120 to the right of A's left edge, and moves when A's width changes.
    group.childControlWidth = group.childControlHeight = false;
    group.childForceExpandWidth = group.childForceExpandHeight = false;
    group.spacing = 20;
    a = ui.MakeImage("A", row, {100, 40});
    b = ui.MakeImage("B", row, {60, 80});
    label = ui.MakeElement("Label", canvas, {0, 40}, {0, -300});
    label->AddComponent<Text>().text = "abc";
    label->AddComponent<ContentSizeFitter>().horizontalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    sim.Frame();
  }
  UiRect ScreenRectOf(SceneObject* o) { return o->GetComponent<RectTransform>()->screenRect(); }
};

// Compares exactly, without a tolerance: both modes should do the same arithmetic, not just end up
// close.
bool SameRect(const UiRect& x, const UiRect& y) {
  return x.min == y.min && x.size == y.size;
}

std::string Show(const UiRect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ") " +
         std::to_string(r.size.x) + " x " + std::to_string(r.size.y);
}

// Applies the same change to an eager and a lazy scene and compares the watched element. Both
// scenes are built anew for each case, so changes do not add up.
TEST(LazyLayoutTest, RectsReadAfterAChangeAreTheSameLaidOutEagerlyOrWhenRead) {
  struct Case {
    const char* name;
    std::function<void(RowScene&)> change;
    const char* watched;  // "B" or "Label"
  };
  const Case cases[] = {
      {"the row moves",
       [](RowScene& s) {
         s.row->GetComponent<RectTransform>()->anchoredPosition = {50, 200};
       },
       "B"},
      {"A grows", [](RowScene& s) { s.a->GetComponent<RectTransform>()->sizeDelta.x = 180; }, "B"},
      {"A is hidden", [](RowScene& s) { s.a->SetActive(false); }, "B"},
      {"the label's text grows",
       [](RowScene& s) { s.label->GetComponent<Text>()->text = "abcdefg"; }, "Label"},
      {"the screen grows",
       [](RowScene& s) {
         // Both sides grow by the same ratio, 1440 / 1080 = 2560 / 1920 = 4/3, so the scale is the
         // same whether width or height is matched.
         s.sim.engine().input().SetScreenSize({1440, 2560});
       },
       "B"},
      {"the Transform is moved by code",
       [](RowScene& s) { s.label->transform().SetLocalPosition(Vec3(200, 300, 0)); }, "Label"},
  };
  for (const Case& c : cases) {
    RowScene eager(true);
    RowScene lazy(false);
    // The name is made a std::string because == on two const char* would compare addresses, not
    // text.
    auto watched = [&](RowScene& s) { return std::string(c.watched) == "B" ? s.b : s.label; };
    const UiRect before = eager.ScreenRectOf(watched(eager));
    // This read also finishes the lazy scene's first layout, so the change below has to make a
    // completed layout stale again.
    ASSERT_TRUE(SameRect(before, lazy.ScreenRectOf(watched(lazy)))) << c.name;

    c.change(eager);
    c.change(lazy);
    eager.sim.Frame();
    lazy.sim.Frame();
    const UiRect want = eager.ScreenRectOf(watched(eager));
    const UiRect got = lazy.ScreenRectOf(watched(lazy));
    // Without this, a change that never touched the watched element would let the comparison below
    // pass for nothing.
    EXPECT_FALSE(SameRect(want, before)) << c.name << ": the change should show";
    EXPECT_TRUE(SameRect(got, want))
        << c.name << ": read " << Show(got) << ", laid out " << Show(want);
    // What the layout wrote back must agree too.
    EXPECT_EQ(Vec2(watched(lazy)->transform().localPosition()),
              Vec2(watched(eager)->transform().localPosition()))
        << c.name;
  }
}

TEST(LazyLayoutTest, NothingIsLaidOutUntilSomethingReadsIt) {
  RowScene s(false);
  int resized = 0;
  auto* rt = s.b->GetComponent<RectTransform>();
  rt->AddSizeListener([&] { ++resized; });
  s.sim.Frames(3);
  EXPECT_TRUE(s.sim.engine().ui().layoutPending());
  // Replaced by 90 before anyone reads it, so the listener never hears of a width of 70.
  rt->sizeDelta = {70, 80};
  s.sim.Frames(3);
  rt->sizeDelta = {90, 80};
  s.sim.Frames(3);
  EXPECT_EQ(resized, 0) << "no one read the layout";

  // rect() runs the pending layout before it answers, and the listener is called from there.
  EXPECT_EQ(rt->rect().size, Vec2(90, 80));
  EXPECT_EQ(resized, 1) << "one layout for the read, not one per frame";
  EXPECT_FALSE(s.sim.engine().ui().layoutPending());
  // Nothing changed since the last read, so this one must reuse the finished layout and leave the
  // count alone.
  EXPECT_EQ(rt->rect().size, Vec2(90, 80));
  EXPECT_EQ(resized, 1);

  // A frame that draws lays out without being asked.
  s.sim.engine().phases().render = [] {};
  rt->sizeDelta = {30, 80};
  s.sim.Frame();
  EXPECT_FALSE(s.sim.engine().ui().layoutPending());
  EXPECT_EQ(resized, 2);
}

// The scale can be worked out from the screen size and the scaler alone. Matched on width, 1440 /
// 1080 gives 1.33; matched on height, 1920 / 1920 gives 1; at 540 × 960 both ratios are 0.5.
TEST(LazyLayoutTest, TheScaleFactorFollowsTheScreenWithoutALayout) {
  struct Case {
    const char* name;
    Vec2 screen;
    float match;  // the scaler's width-or-height match
  };
  const Case cases[] = {
      {"same width, taller", {1080, 2400}, 0},
      {"wider, matched on width", {1440, 2560}, 0},
      {"wider, matched on height", {1440, 1920}, 1},
      {"smaller", {540, 960}, 0.5f},
  };
  for (const Case& c : cases) {
    RowScene s(false);
    auto* rt = s.b->GetComponent<RectTransform>();
    ASSERT_FLOAT_EQ(rt->scaleFactor(), 1) << c.name;
    int resized = 0;
    s.row->GetComponent<RectTransform>()->AddSizeListener([&] { ++resized; });
    s.sim.engine().input().SetScreenSize(c.screen);
    s.canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
    s.sim.Frame();
    // Must be read before EnsureLaidOut(), as the test compares this early answer with the one
    // after the layout.
    const float quick = rt->scaleFactor();
    EXPECT_TRUE(s.sim.engine().ui().layoutPending()) << c.name;
    s.sim.engine().ui().EnsureLaidOut();
    EXPECT_FLOAT_EQ(quick, rt->scaleFactor()) << c.name;
    EXPECT_FLOAT_EQ(quick, s.canvas->GetComponent<Canvas>()->scaleFactor()) << c.name;
    // The row's 600 × 100 is in canvas units and does not depend on the screen, so a new scale
    // must not report a resize.
    EXPECT_EQ(resized, 0) << c.name << ": the row keeps its size";
  }
}

// Runs in both modes. The button is 100 tall, so at its new centre, 960 + 400 = 1360, it covers
// 1310 to 1410 and no longer touches the old tap point.
TEST(LazyLayoutTest, ATapLandsOnAButtonThatMovedSinceTheLastLayout) {
  for (const bool drawn : {false, true}) {
    SimFixture sim;
    if (drawn) sim.engine().phases().render = [] {};
    UiTestScene ui{sim};
    SceneObject* canvas = ui.MakeCanvas();
    SceneObject* button = ui.MakeImage("Ok", canvas, {200, 100});
    int clicks = 0;
    button->AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    sim.Frame();
    ui.Tap({540, 960});
    ASSERT_EQ(clicks, 1) << (drawn ? "drawn" : "headless");

    // Moved 400 up by code, then tapped on the next frame at its new place.
    button->GetComponent<RectTransform>()->anchoredPosition = {0, 400};
    sim.Frame();
    ui.Tap({540, 1360});
    EXPECT_EQ(clicks, 2) << (drawn ? "drawn" : "headless");
    ui.Tap({540, 960});
    EXPECT_EQ(clicks, 2) << (drawn ? "drawn" : "headless") << ": its old place is empty";
  }
}

TEST(LazyLayoutTest, ATapRightAfterAMoveHitsTheNewPlaceWhenNothingDrew) {
  // Headless, nothing was laid out since the move, so the hit test lays out
  // first and sees the button where it now is.
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* button = ui.MakeImage("Ok", canvas, {200, 100});
  int clicks = 0;
  button->AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
  sim.Frame();
  // 960 − 500 puts the centre at 460. The test runs no frame of its own between this and the tap.
  button->GetComponent<RectTransform>()->anchoredPosition = {0, -500};
  ui.Tap({540, 460});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace gf
