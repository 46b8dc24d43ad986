/*
 * Checks how presses, moves and releases queued on Input find their way to buttons, toggles,
 * sliders and scroll views. The scene structs build a canvas with one kind of control and run a
 * frame, after which a test queues pointer events, runs a frame to have them handled, and reads
 * click counters, values or positions. Which control gets an event depends on canvas order,
 * sibling order, canvas groups and masks, and the later tests cover a press that turns into a
 * drag. Screen points equal canvas units here, with (540, 960) in the middle and y pointing up.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestScene.h"

namespace gf {
namespace {

using uitest::UiTestScene;

struct Clicks {
  int count = 0;
};

// The listener keeps a reference to `clicks`, not a copy, so the counter must stay alive and in
// place for as long as the button can be clicked.
SceneObject* MakeButton(UiTestScene& ui, const std::string& name, SceneObject* parent, Vec2 size,
                        Vec2 at, Clicks& clicks) {
  SceneObject* o = ui.MakeImage(name, parent, size, at);
  o->AddComponent<Button>().onClick.AddListener([&clicks] { ++clicks.count; });
  return o;
}

// One 200 × 100 button in the middle of the screen: (440, 910)–(640, 1010).
struct ButtonScene {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  Clicks clicks;
  // Needs ui, canvas and clicks, so it must be declared after them. The listener is tied to this
  // scene's own counter, so a copied scene would still count into the first one.
  SceneObject* button = MakeButton(ui, "Ok", canvas, {200, 100}, {0, 0}, clicks);
  ButtonScene() { sim.Frame(); }
  Input& input() { return sim.engine().input(); }
};

// A click needs both ends on the button. (450, 920) and (630, 1000) are near opposite corners but
// still inside, while y = 1200 is well above the top edge at 1010.
TEST(PointerRoutingTest, ButtonClicksOnlyWhenPressedAndReleasedOverIt) {
  struct Case {
    const char* name;
    Vec2 press, release;
    int clicks;
  };
  const Case cases[] = {
      {"press and release on it", {540, 960}, {540, 960}, 1},
      {"release on another part of it", {450, 920}, {630, 1000}, 1},
      {"release outside", {540, 960}, {540, 1200}, 0},
      {"press outside, release on it", {540, 1200}, {540, 960}, 0},
  };
  for (const Case& c : cases) {
    ButtonScene s;
    s.ui.TapFromTo(c.press, c.release);
    EXPECT_EQ(s.clicks.count, c.clicks) << c.name;
  }
}

TEST(PointerRoutingTest, ClickReachesTheButtonAndThePressStillReachesInputReaders) {
  ButtonScene s;
  s.input().Press({540, 960});
  s.sim.Frame();
  // The joystick reads Input directly: the press is there for it too.
  EXPECT_TRUE(s.input().pointerPressedThisFrame());
  EXPECT_TRUE(s.sim.engine().ui().pressStartedOverUi());
  EXPECT_TRUE(s.sim.engine().ui().IsPointerOverUi());
  // The pressed object is remembered from the press on, which is what lets the release decide
  // whether this was a click.
  EXPECT_EQ(s.sim.engine().ui().pressedObject(), s.button);
  EXPECT_TRUE(s.button->GetComponent<Button>()->isPressed());
  // Nothing is counted yet, because the click comes with the release.
  EXPECT_EQ(s.clicks.count, 0);
  s.input().Release({540, 960});
  s.sim.Frame();
  EXPECT_TRUE(s.input().pointerReleasedThisFrame());
  EXPECT_EQ(s.clicks.count, 1);

  // Press and release queued for one frame count as a click too.
  s.input().Press({540, 960});
  s.input().Release({540, 960});
  s.sim.Frame();
  EXPECT_EQ(s.clicks.count, 2);

  // This point is off the button. The canvas beneath it has no graphic there, so the press does
  // not count as being over the UI.
  s.input().Press({100, 100});
  s.sim.Frame();
  EXPECT_TRUE(s.input().pointerPressedThisFrame());
  EXPECT_FALSE(s.sim.engine().ui().pressStartedOverUi());
  EXPECT_FALSE(s.sim.engine().ui().IsPointerOverUi());
}

// blocksRaycasts decides whether the popup and its contents can be hit at all; interactable
// decides whether a button that was hit responds. With blocking on and interactable off, the tap
// is swallowed and neither button counts it.
TEST(PointerRoutingTest, CanvasGroupsBlockOrPassThePointerAndGateTheirButtons) {
  struct Case {
    const char* name;
    bool blocksRaycasts, interactable;
    int popupClicks, underClicks;
  };
  const Case cases[] = {
      {"shown popup", true, true, 1, 0},
      {"popup fading out, still blocking", true, false, 0, 0},
      {"hidden popup", false, false, 0, 1},
      {"see-through popup", false, true, 0, 1},
  };
  for (const Case& c : cases) {
    SimFixture sim;
    UiTestScene ui{sim};
    SceneObject* canvas = ui.MakeCanvas();
    Clicks under, popupClicks;
    MakeButton(ui, "Under", canvas, {200, 100}, {0, 0}, under);
    // Made after "Under", so it lies on top, and at 600 × 600 it covers that button completely.
    SceneObject* popup = ui.MakeImage("Popup", canvas, {600, 600});
    auto& group = popup->AddComponent<CanvasGroup>();
    group.blocksRaycasts = c.blocksRaycasts;
    group.interactable = c.interactable;
    // Sits exactly over "Under", so a single tap shows which of the two received it.
    MakeButton(ui, "Ok", popup, {200, 100}, {0, 0}, popupClicks);
    sim.Frame();
    ui.Tap({540, 960});
    EXPECT_EQ(popupClicks.count, c.popupClicks) << c.name;
    EXPECT_EQ(under.count, c.underClicks) << c.name;
  }
}

// A disabled button remains a target: it takes the hit and does nothing with it, rather than
// letting the tap fall through to the button below.
TEST(PointerRoutingTest, NonInteractableButtonStillStopsThePointer) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  Clicks under, top;
  MakeButton(ui, "Under", canvas, {200, 100}, {0, 0}, under);
  SceneObject* off = MakeButton(ui, "Off", canvas, {200, 100}, {0, 0}, top);
  off->GetComponent<Button>()->interactable = false;
  sim.Frame();
  ui.Tap({540, 960});
  EXPECT_EQ(top.count, 0);
  EXPECT_EQ(under.count, 0);
  // The state tint dims it.
  EXPECT_EQ(off->GetComponent<Image>()->stateTint(), off->GetComponent<Button>()->disabledColor);
}

// Across the screen the buttons span 490–590 (HudButton), 390–690 (First) and 490–790 (Second).
// The Hud canvas is made first yet wins through its sorting order of 10, while on the shared
// canvas the later sibling wins.
TEST(PointerRoutingTest, HigherSortingOrderAndLaterSiblingsAreOnTop) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* hud = ui.MakeCanvas("Hud", 10);
  SceneObject* world = ui.MakeCanvas("WorldUi", 0);
  Clicks onHud, first, second;
  MakeButton(ui, "HudButton", hud, {100, 100}, {0, 0}, onHud);
  MakeButton(ui, "First", world, {300, 300}, {0, 0}, first);
  MakeButton(ui, "Second", world, {300, 300}, {100, 0}, second);
  sim.Frame();
  ui.Tap({540, 960});  // all three overlap here
  ui.Tap({680, 960});  // only the two on the lower canvas
  ui.Tap({400, 960});  // only the first
  EXPECT_EQ(onHud.count, 1);
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(first.count, 1);
}

// Losing the button in mid-press cancels the click, whether it is hidden for a while or destroyed.
TEST(PointerRoutingTest, ButtonThatGoesAwayDuringThePressIsNotClicked) {
  ButtonScene s;
  s.input().Press({540, 960});
  s.sim.Frame();
  s.button->SetActive(false);
  // This frame runs with the pointer held and the button hidden, which drops the press. Showing
  // the button again before the release does not bring it back.
  s.sim.Frame();
  s.button->SetActive(true);
  s.input().Release({540, 960});
  s.sim.Frame();
  EXPECT_EQ(s.clicks.count, 0);

  s.input().Press({540, 960});
  s.sim.Frame();
  // The scene's button pointer is not used after this; the checks below go through the counter and
  // the raycast.
  s.sim.world().Destroy(s.button);
  s.sim.Frame();
  s.input().Release({540, 960});
  s.sim.Frame();
  EXPECT_EQ(s.clicks.count, 0);
  EXPECT_EQ(s.sim.engine().ui().RaycastObject({540, 960}), nullptr);
}

TEST(PointerRoutingTest, ClickThatHidesItsButtonLeavesTheNextTapToWhatIsBeneath) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  Clicks under, water;
  MakeButton(ui, "Under", canvas, {200, 100}, {0, 0}, under);
  SceneObject* button = MakeButton(ui, "Water", canvas, {200, 100}, {0, 0}, water);
  // A second listener on the same event, next to the counting one from MakeButton, so the first
  // click is both counted and hides the button.
  button->GetComponent<Button>()->onClick.AddListener([button] { button->SetActive(false); });
  sim.Frame();
  // Two taps inside one frame: the second must not reach the hidden button.
  Input& in = sim.engine().input();
  // All four events are queued before the frame runs. They must be handled one after another, with
  // the first click's effect in place before the second press looks for its target; finding both
  // targets up front would give "Water" two clicks.
  in.Press({540, 960});
  in.Release({540, 960});
  in.Press({540, 960});
  in.Release({540, 960});
  sim.Frame();
  EXPECT_EQ(water.count, 1);
  EXPECT_EQ(under.count, 1);
}

TEST(PointerRoutingTest, ToggleFlipsOnClick) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* box = ui.MakeImage("Music", canvas, {100, 100});
  // The check mark covers the middle of the box, so the taps below land within it and must still
  // flip the toggle on its parent.
  SceneObject* check = ui.MakeImage("Check", box, {80, 80});
  auto& toggle = box->AddComponent<Toggle>();
  toggle.graphic = check->GetComponent<Image>();
  int changes = 0;
  toggle.onValueChanged.AddListener([&changes] { ++changes; });
  sim.Frame();
  ui.Tap({540, 960});
  // The toggle starts switched on, so the first tap turns it off and hides the check mark through
  // a tint with zero alpha.
  EXPECT_FALSE(toggle.isOn);
  EXPECT_EQ(check->GetComponent<Image>()->stateTint().w, 0);
  ui.Tap({540, 960});
  EXPECT_TRUE(toggle.isOn);
  EXPECT_EQ(changes, 2);
}

// A 600 × 40 slider across (240, 940)–(840, 980), with a fill and a handle.
struct SliderScene {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* root = ui.MakeImage("Volume", canvas, {600, 40});
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
  int changes = 0;

  SliderScene() {
    SceneObject* fillArea = ui.MakeElement("Fill Area", root, {0, 0});
    // Stretched over the whole slider, so that an anchor fraction inside this area is the same
    // fraction of the slider's 600 units.
    fillArea->GetComponent<RectTransform>()->StretchToParent();
    fill = ui.MakeImage("Fill", fillArea, {0, 0})->GetComponent<RectTransform>();
    fill->anchorMin = {0, 0};
    // Both x anchors at 0 make an empty fill of full height. The slider then moves anchorMax.x to
    // the value, which widens the fill from the left.
    fill->anchorMax = {0, 1};
    SceneObject* slideArea = ui.MakeElement("Handle Slide Area", root, {0, 0});
    slideArea->GetComponent<RectTransform>()->StretchToParent();
    handle = ui.MakeImage("Handle", slideArea, {30, 0})->GetComponent<RectTransform>();
    // Both x anchors share one value, so the handle keeps its width of 30 and only its place along
    // the slider changes.
    handle->anchorMin = {0, 0};
    handle->anchorMax = {0, 1};
    slider = &root->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    // Captures this, so the scene must stay where it was built.
    slider->onValueChanged.AddListener([this] { ++changes; });
    sim.Frame();
  }
  // Presses at the first x, moves through the others with a frame for each, and releases at the
  // last. The list must not be empty, since its last element is read for the release; a single x
  // makes a press and release in place.
  void Drag(std::initializer_list<float> xs) {
    Input& in = sim.engine().input();
    bool first = true;
    for (float x : xs) {
      if (first)
        in.Press({x, 960});
      else
        in.MoveTo({x, 960});
      first = false;
      sim.Frame();
    }
    in.Release({*(xs.end() - 1), 960});
    sim.Frame();
  }
};

TEST(PointerRoutingTest, SliderFollowsPressAndDragAndReportsChanges) {
  SliderScene s;
  Input& in = s.sim.engine().input();
  // (390 − 240) / 600 = 0.25, so a press alone already sets the value. The move to 690 gives 450 /
  // 600 = 0.75.
  in.Press({390, 960});
  s.sim.Frame();
  EXPECT_NEAR(s.slider->value, 0.25f, 1e-4f);
  in.MoveTo({690, 960});
  s.sim.Frame();
  EXPECT_NEAR(s.slider->value, 0.75f, 1e-4f);
  in.Release({690, 960});
  s.sim.Frame();
  // One change for the press and one for the move. The release at the same point adds none.
  EXPECT_EQ(s.changes, 2);
  EXPECT_NEAR(s.fill->anchorMax.x, 0.75f, 1e-4f);
  // 0.75 of the slider's 600 units is 450.
  EXPECT_NEAR(s.fill->canvasRect().size.x, 450, 1e-2f);
  EXPECT_NEAR(s.fill->canvasRect().min.x, 240,
              1e-2f);  // grew from the left end, where it sat empty
  EXPECT_NEAR(s.handle->canvasRect().center().x, 690, 1e-2f);

  // Past the end: the value stops at the maximum.
  s.Drag({800, 1000, 2000});
  // The right end is at 840, so 1000 and 2000 both clamp. The maximum is hit exactly, hence no
  // tolerance.
  EXPECT_EQ(s.slider->value, 1.0f);

  // A flick whose only report of motion is the release still lands there.
  in.Press({300, 960});
  s.sim.Frame();
  // The press at 300 gave 0.1; the release has to be read as a move as well, giving (540 − 240) /
  // 600 = 0.5.
  in.Release({540, 960});
  s.sim.Frame();
  EXPECT_NEAR(s.slider->value, 0.5f, 1e-4f);
}

TEST(PointerRoutingTest, SliderKeepsToWholeNumbersAndIgnoresPointerWhenNotInteractable) {
  SliderScene s;
  s.slider->maxValue = 10;
  s.slider->wholeNumbers = true;
  // A third of the way along 0 to 10 is 3.3, which becomes 3. This is the one change counted at
  // the end.
  s.Drag({240 + 600 * 0.33f});
  EXPECT_EQ(s.slider->value, 3);
  s.slider->interactable = false;
  // Would give 8 if the slider still listened to the pointer.
  s.Drag({240 + 600 * 0.8f});
  EXPECT_EQ(s.slider->value, 3);
  EXPECT_EQ(s.changes, 1);
}

TEST(PointerRoutingTest, SliderValueWritesNotifyOnlyOnChange) {
  SliderScene s;
  // Updates the value and the fill at once, with no frame needed, but leaves the listeners
  // uncalled.
  s.slider->SetValueWithoutNotify(0.4f);
  EXPECT_EQ(s.changes, 0);
  EXPECT_NEAR(s.fill->anchorMax.x, 0.4f, 1e-5f);
  // The value is already 0.4, so even the notifying setter stays silent.
  s.slider->SetValue(0.4f);
  EXPECT_EQ(s.changes, 0);
  s.slider->SetValue(5);  // out of range: clamped
  EXPECT_EQ(s.slider->value, 1);
  EXPECT_EQ(s.changes, 1);
}

// A 400 × 400 viewport, (340, 760)–(740, 1160), over a column of ten 100-tall
// row buttons; row i starts at 1160 − 100 × (i + 1).
struct ScrollScene {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* view = ui.MakeImage("Scroll", canvas, {400, 400});
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  Clicks rows[10];

  ScrollScene() {
    // Limits both what shows and what can be hit: rows outside the viewport take no taps.
    view->AddComponent<RectMask2D>();
    SceneObject* c = ui.MakeElement("Content", view, {0, 0});
    content = c->GetComponent<RectTransform>();
    // Content hangs from the viewport's top edge, with its pivot on that edge. So
    // anchoredPosition.y is 0 at the first row and grows as the content is scrolled up.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    auto& column = c->AddComponent<VerticalLayoutGroup>();
    column.childForceExpandHeight = false;
    // Makes the content as tall as its rows, 10 × 100 = 1000. With a viewport of 400 that leaves
    // 600 units to scroll.
    c->AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 10; ++i)
      MakeButton(ui, "Row" + std::to_string(i), c, {400, 100}, {0, 0}, rows[i]);
    scroll = &view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Without inertia the content stops with the pointer, so the end position depends on the drag
    // alone.
    scroll->inertia = false;
    sim.Frame();
  }
  // Moves in four equal steps with a frame after each, so 300 goes 75, 150, 225, 300. A negative
  // distance drags down.
  void DragUp(Vec2 from, float by) {
    Input& in = sim.engine().input();
    in.Press(from);
    sim.Frame();
    for (int step = 1; step <= 4; ++step) {
      in.MoveTo(from + Vec2(0, by * step / 4));
      sim.Frame();
    }
    in.Release(from + Vec2(0, by));
    sim.Frame();
  }
};

TEST(PointerRoutingTest, ScrollViewDragsItsContentWithinBounds) {
  ScrollScene s;
  ASSERT_FLOAT_EQ(s.content->canvasRect().size.y, 1000);
  EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 1, 1e-4f);
  // The content's top goes from 1160 to 1460. Half of the 600 units is used, and since 1 means the
  // top, the normalized position is 1 − 300 / 600 = 0.5.
  s.DragUp({540, 900}, 300);
  EXPECT_NEAR(s.content->anchoredPosition.y, 300, 1e-3f);
  EXPECT_NEAR(s.content->canvasRect().max().y, 1460, 1e-3f);
  EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);

  // No further than the last row.
  s.DragUp({540, 900}, 900);
  // 300 + 900 would be 1200, but the content stops at 1000 − 400 = 600.
  EXPECT_NEAR(s.content->anchoredPosition.y, 600, 1e-3f);
  // Nor above the first.
  s.DragUp({540, 1100}, -2000);
  EXPECT_NEAR(s.content->anchoredPosition.y, 0, 1e-3f);

  // 0 is the bottom end, so this is the same place as the furthest drag.
  s.scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(s.content->anchoredPosition.y, 600, 1e-3f);
}

TEST(PointerRoutingTest, DragOnARowScrollsInsteadOfClickingAndHiddenRowsTakeNoTaps) {
  ScrollScene s;
  s.DragUp({540, 1010}, 300);  // starts on row 1
  for (const Clicks& c : s.rows) EXPECT_EQ(c.count, 0);

  s.ui.Tap({540, 1010});  // now row 4 is there
  // Scrolled up by 300, the point now shows what was at 710 before. Row 4 started at 1160 − 500 =
  // 660 and reached 760, so it is the one hit.
  EXPECT_EQ(s.rows[4].count, 1);

  s.ui.Tap({540, 710});  // row 7 lies here, below the viewport
  // Row 7 now covers 660 to 760, just under the viewport's lower edge at 760. The mask must keep
  // it from the pointer although its rectangle contains the point.
  EXPECT_EQ(s.rows[7].count, 0);
  EXPECT_EQ(s.sim.engine().ui().RaycastObject({540, 710}), nullptr);
}

TEST(PointerRoutingTest, AScrollViewAtRestLeavesAHeadlessFrameUnlaidOut) {
  // Headless, the layout waits until something reads it; a still scroll view
  // in a popup nobody looks at must not read it every frame.
  ScrollScene s;
  // Lies outside the scroll view but shares its canvas, so its size listener gives away a layout
  // caused by anything in the scene.
  SceneObject* other = s.ui.MakeElement("Other", s.canvas, {100, 100}, {0, -700});
  auto* rt = other->GetComponent<RectTransform>();
  s.sim.Frame();
  // Starts from a finished layout, so that only the changes in the loop below could cause a
  // resize.
  s.sim.engine().ui().EnsureLaidOut();
  int resized = 0;
  rt->AddSizeListener([&] { ++resized; });
  for (int i = 0; i < 3; ++i) {
    // Makes the layout stale again in each round. A scroll view that read a rectangle during the
    // frame would run it and call the listener.
    rt->sizeDelta.x += 10;
    s.sim.Frame();
  }
  EXPECT_EQ(resized, 0);
  // Dragged, it moves as before.
  s.DragUp({540, 900}, 300);
  EXPECT_NEAR(s.content->anchoredPosition.y, 300, 1e-3f);
}

// Past its edge, the content gives way less than the pointer moves and then returns by itself.
// Inertia is off in this scene, so the return is due to the elastic pull and not to leftover
// speed.
TEST(PointerRoutingTest, ElasticScrollSpringsBackAfterRelease) {
  ScrollScene s;
  s.scroll->movementType = ScrollRect::MovementType::Elastic;
  s.DragUp({540, 1100}, -300);  // pull the top down past its edge
  EXPECT_LT(s.content->anchoredPosition.y, 0);
  EXPECT_GT(s.content->anchoredPosition.y, -300);  // resisted
  s.sim.Advance(1.0);
  EXPECT_NEAR(s.content->anchoredPosition.y, 0, 0.5f);
}

}  // namespace
}  // namespace gf
