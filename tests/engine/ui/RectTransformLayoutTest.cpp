/*
 * Checks where elements end up and what is drawn: rectangles worked out from anchors, pivot and
 * offsets, the two-way link between RectTransform and Transform, scaled and world-space canvases,
 * and the draw list. Most tests build a canvas, run a frame and compare canvasRect(), which brings
 * the layout up to date when read. Tests that look at a Transform call LayOut() first, because
 * reading a Transform does not do that. Canvas units start at the lower-left corner with y
 * pointing up, and the default canvas is 1080 × 1920.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestScene.h"

namespace gf {
namespace {

using uitest::UiTestScene;

// The tolerance absorbs float rounding; `what` names the failing case, as many checks share this
// helper.
void ExpectRect(const UiRect& r, Vec2 min, Vec2 size, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(r.size.x, size.x, 1e-3f) << what;
  EXPECT_NEAR(r.size.y, size.y, 1e-3f) << what;
}

// One row of the table below. Anchors and pivot are fractions, of the parent and of the element
// itself; offsets and sizes are canvas units, and expectMin is the lower-left corner.
struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vec2 expectMin, expectSize;  // canvas units
};

// The parent is 400 × 200 in the middle of a 1080 × 1920 canvas: it spans
// (340, 860)–(740, 1060).
const RectCase kRectCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935}, {100, 50}},
    {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {350, 880}, {100, 50}},
    {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {630, 990}, {100, 50}},
    {"pivot at upper-left",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 1},
     {0, 0},
     {100, 50},
     {540, 910},
     {100, 50}},
    {"stretched over the parent",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {340, 860},
     {400, 200}},
    // Insets 10 left, 20 bottom, 30 right, 40 top.
    {"stretched with insets",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-10, -10},
     {-40, -60},
     {350, 880},
     {360, 140}},
    {"stretched with a pivot off centre",
     {0, 0},
     {1, 1},
     {0, 0},
     {10, 20},
     {-40, -60},
     {350, 880},
     {360, 140}},
    // A top bar: stretched across, 30 tall, hanging 5 below the top edge.
    {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {-20, 30}, {350, 1025}, {380, 30}},
    {"negative size counts as none",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {-10, 50},
     {540, 935},
     {0, 50}},
};

// The size is the anchor span times the parent's size, plus sizeDelta, and not below 0. The pivot
// sits at the anchor point plus anchoredPosition. For "stretched with insets" the size is 400 − 40
// = 360 by 200 − 60 = 140, the pivot is (540 − 10, 960 − 10) = (530, 950), and the lower-left
// corner is (530 − 180, 950 − 70) = (350, 880).
TEST(RectTransformLayoutTest, RectanglesFollowAnchorsPivotAndOffsets) {
  for (const RectCase& c : kRectCases) {
    SimFixture sim;
    UiTestScene ui{sim};
    SceneObject* canvas = ui.MakeCanvas();
    SceneObject* parent = ui.MakeElement("Parent", canvas, {400, 200});
    SceneObject* child = ui.MakeElement("Child", parent, c.sizeDelta, c.anchoredPosition);
    auto* rt = child->GetComponent<RectTransform>();
    // Set before the first frame, so the first layout already uses the case's anchors and pivot.
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    sim.Frame();
    ExpectRect(rt->canvasRect(), c.expectMin, c.expectSize, c.name);
    // The pivot lies where the rectangle and the pivot fraction say.
    const Vec2 pivotInCanvas =
        Vec2(rt->canvasMatrix() * Vec4(rt->rect().min + rt->pivot * rt->rect().size, 0, 1));
    // Worked out from the table alone, to check canvasMatrix() and rect() independently of
    // canvasRect().
    const Vec2 expectedPivot = c.expectMin + c.pivot * c.expectSize;
    EXPECT_NEAR(pivotInCanvas.x, expectedPivot.x, 1e-3f) << c.name;
    EXPECT_NEAR(pivotInCanvas.y, expectedPivot.y, 1e-3f) << c.name;
  }
}

// Nothing draws in these tests, so the layout (which places the Transforms)
// runs when it is read; a Transform is not such a read.
void LayOut(SimFixture& sim) {
  sim.engine().ui().EnsureLaidOut();
}

TEST(RectTransformLayoutTest,
     PointAnchoredTransformSitsOnThePivotAndFollowsAnchorsWhenTheScreenGrows) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  // 100 in from the upper-right corner of the screen.
  SceneObject* badge = ui.MakeElement("Badge", canvas, {80, 80}, {-100, -100}, {1, 1});
  sim.Frame();
  LayOut(sim);
  // 100 in from the corner of a 1080 × 1920 canvas. On the taller screen only y changes, to 2400 −
  // 100 = 2300.
  EXPECT_EQ(Vec2(badge->transform().localPosition()), Vec2(980, 1820));

  sim.engine().input().SetScreenSize({1080, 2400});  // taller phone, same width: scale stays 1
  sim.Frame();
  LayOut(sim);
  EXPECT_EQ(Vec2(badge->transform().localPosition()), Vec2(980, 2300));
  ExpectRect(badge->GetComponent<RectTransform>()->canvasRect(), {940, 2260}, {80, 80},
             "after the resize");
}

// Writing to the Transform must be carried back into anchoredPosition. Otherwise the next layout
// would put the icon back where its anchors had it.
TEST(RectTransformLayoutTest, MovingTheTransformMovesTheElementAndKeepsItsAnchorOffset) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* icon = ui.MakeImage("Icon", canvas, {90, 90}, {-390, 0});
  auto* rt = icon->GetComponent<RectTransform>();
  sim.Frame();
  LayOut(sim);
  // The centre anchor at 540 less 390.
  ASSERT_EQ(Vec2(icon->transform().localPosition()), Vec2(150, 960));

  tween::Move(icon->transform(), Vec3(930, 960, 0), 1.0f).SetEase(Ease::Linear);
  sim.Advance(0.5);
  // Halfway from 150 to 930 is 540. The tolerance is wide because the icon is still moving and its
  // exact place depends on the frame steps.
  EXPECT_NEAR(rt->canvasRect().center().x, 540, 20);
  sim.Advance(0.6);
  // 1.1 seconds have passed, so the one-second tween is over. The offset from the centre anchor is
  // now 930 − 540 = 390.
  EXPECT_NEAR(rt->canvasRect().center().x, 930, 1e-3f);
  EXPECT_NEAR(rt->anchoredPosition.x, 390, 1e-3f);

  // Anchored at the centre, it stays 390 right of it on a wider canvas.
  sim.engine().input().SetScreenSize({1440, 1920});
  canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight =
      1;  // keep the height: canvas 1440 wide
  sim.Frame();
  // The centre of the wider canvas is 1440 / 2 = 720. The offset kept is the one the tween left,
  // not the −390 the icon was made with.
  EXPECT_NEAR(rt->canvasRect().center().x, 720 + 390, 1e-3f);
}

TEST(RectTransformLayoutTest, CodeSettingAnchoredPositionMovesTheTransform) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* panel = ui.MakeElement("Panel", canvas, {200, 200});
  sim.Frame();
  // The opposite direction to the test above: the layout carries the new offset to the Transform,
  // 960 + 300 = 1260. It is set after a first frame, so it has to be noticed as a change.
  panel->GetComponent<RectTransform>()->anchoredPosition = {0, 300};
  sim.Frame();
  LayOut(sim);
  EXPECT_EQ(Vec2(panel->transform().localPosition()), Vec2(540, 1260));
}

TEST(RectTransformLayoutTest, ScaleAndRotationActAboutThePivotEvenForStretchedPanels) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* popup = ui.MakeElement("Popup", canvas, {0, 0});
  popup->GetComponent<RectTransform>()->StretchToParent();
  // The popup's pivot is its centre, so at half size it shrinks towards (540, 960) and its
  // lower-left corner lands at (270, 480).
  popup->transform().SetLocalScale(Vec3(0.5f));
  SceneObject* box = ui.MakeElement("Box", popup, {100, 100});
  sim.Frame();
  ExpectRect(popup->GetComponent<RectTransform>()->canvasRect(), {270, 480}, {540, 960},
             "half-size popup");
  // Children scale with it, about the same point.
  ExpectRect(box->GetComponent<RectTransform>()->canvasRect(), {515, 935}, {50, 50},
             "child of the popup");

  // Scale is set back to 1 so that only the rotation affects the next check.
  popup->transform().SetLocalScale(Vec3(1));
  box->transform().SetLocalEulerAngles({0, 0, 90});
  box->GetComponent<RectTransform>()->sizeDelta = {200, 100};
  sim.Frame();
  // canvasRect() gives the upright bounds of the turned box: 200 × 100 on its side covers 100 ×
  // 200 about the centre, from (490, 860).
  ExpectRect(box->GetComponent<RectTransform>()->canvasRect(), {490, 860}, {100, 200},
             "quarter turn");
}

TEST(RectTransformLayoutTest, ChildrenOfAFullScreenPanelArePlacedFromTheCanvasCorner) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* screen = ui.MakeElement("Screen", canvas, {0, 0});
  screen->GetComponent<RectTransform>()->StretchToParent();
  SceneObject* logo = ui.MakeElement("Logo", screen, {700, 200});
  // A position set before the first layout is taken from the canvas corner, not from the panel's
  // centre. The layout turns it into an offset from the centre anchor: 1250 − 960 = 290.
  logo->transform().SetLocalPosition({540, 1250, 0});
  SceneObject* label = ui.MakeElement("Label", screen, {600, 80});
  // Code placing an element on the left edge before it was ever laid out.
  SceneObject* knob = ui.MakeElement("Knob", screen, {80, 80});
  // An x of 0 is a real position here; one zero coordinate must not be mistaken for no position
  // given.
  knob->transform().SetLocalPosition({0, 400, 0});
  sim.Frame();
  EXPECT_EQ(logo->GetComponent<RectTransform>()->canvasRect().center(), Vec2(540, 1250));
  EXPECT_EQ(knob->GetComponent<RectTransform>()->canvasRect().center(), Vec2(0, 400));
  // No position given: the anchors place it.
  EXPECT_EQ(label->GetComponent<RectTransform>()->canvasRect().center(), Vec2(540, 960));
  EXPECT_EQ(logo->GetComponent<RectTransform>()->anchoredPosition, Vec2(0, 290));
}

TEST(RectTransformLayoutTest, TheStartUpLoadingScreenIsLaidOutOnTheScreen) {
  SimFixture sim;
  // Half the canvas size on both sides, so the scale is 0.5 while centres in canvas units stay as
  // on a full-size screen.
  sim.engine().input().SetScreenSize({540, 960});  // the desktop window
  sim.LoadScene(0);
  sim.Frame();
  World& w = sim.world();
  // Looks the object up by path on each call and uses the result unchecked, so the path must
  // exist.
  auto centre = [&](const char* path) {
    return w.Find(path)->GetComponent<RectTransform>()->canvasRect().center();
  };
  EXPECT_EQ(centre("LoadingScreen/Logo"), Vec2(540, 1250));
  EXPECT_EQ(centre("LoadingScreen/Bar"), Vec2(540, 500));
  EXPECT_EQ(centre("LoadingScreen/Bar/Fill"), Vec2(540, 500));
  EXPECT_NEAR(centre("LoadingScreen/Bar/Percent").y, 420, 1e-3f);
  EXPECT_NEAR(centre("LoadingScreen/Bar/Icon").x, 150, 5);  // its tween may have begun
  // Half-size screen: half the pixels.
  const UiRect bar = w.Find("LoadingScreen/Bar")->GetComponent<RectTransform>()->screenRect();
  // canvasRect() and screenRect() differ by the scale: the centre at 540 becomes 270 pixels, and
  // 400 pixels of width stand for 800 canvas units.
  EXPECT_NEAR(bar.center().x, 270, 1e-3f);
  EXPECT_NEAR(bar.size.x, 400, 1e-3f);

  // The icon rides the bar towards its end marker over the three seconds.
  sim.Advance(1.5);
  // Half of the three seconds has passed, so the icon is at the middle of the bar.
  EXPECT_NEAR(centre("LoadingScreen/Bar/Icon").x, 540, 10);

  SceneObject* overlay = w.Find("NotiManager/Loading");
  overlay->SetActive(true);
  sim.Frame();
  ExpectRect(overlay->GetComponent<RectTransform>()->canvasRect(), {0, 0}, {1080, 1920},
             "loading overlay");
  EXPECT_EQ(centre("NotiManager/Loading/Label"), Vec2(540, 960));
}

TEST(RectTransformLayoutTest, WorldSpaceCanvasPlacesItsRectangleOnTheObject) {
  SimFixture sim;
  SceneObject* bubble = sim.Create("Bubble");
  bubble->transform().SetLocalPosition({10, 2, 5});
  auto& rootRect = bubble->AddComponent<RectTransform>();
  // On a world-space canvas these are world units. Centred on (10, 2, 5), the rectangle spans 9 to
  // 11 across and 1.5 to 2.5 up.
  rootRect.sizeDelta = {2, 1};
  bubble->AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
  SceneObject* ring = sim.Create("Ring", bubble);
  ring->AddComponent<RectTransform>().StretchToParent();
  ring->AddComponent<Image>().imageType = Image::Type::Filled;
  sim.Frame();

  // Corner 0 is the lower left and corner 2 the upper right, so these two are enough to fix the
  // rectangle.
  Vec3 corners[4];
  ring->GetComponent<RectTransform>()->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].x, 9, 1e-4f);
  EXPECT_NEAR(corners[0].y, 1.5f, 1e-4f);
  EXPECT_NEAR(corners[2].x, 11, 1e-4f);
  EXPECT_NEAR(corners[2].y, 2.5f, 1e-4f);
  EXPECT_NEAR(corners[2].z, 5, 1e-4f);

  const UiSystem& uiSystem = sim.engine().ui();
  ASSERT_EQ(uiSystem.canvases().size(), 1u);
  const UiCanvasView& view = uiSystem.canvases()[0];
  EXPECT_EQ(view.renderMode, Canvas::RenderMode::WorldSpace);
  // Only the ring has a graphic; the bubble itself adds nothing to the draw list.
  ASSERT_EQ(view.itemCount, 1u);
  // Draw items keep their corners in canvas space, and the view converts them. The result must
  // agree with GetWorldCorners() above.
  EXPECT_NEAR(view.CanvasToWorld(uiSystem.ItemsOf(view)[0].corners[2]).x, 11, 1e-4f);
  // Bubbles over facilities do not take the pointer.
  EXPECT_EQ(sim.engine().ui().RaycastObject({540, 960}), nullptr);
}

TEST(RectTransformLayoutTest, DrawListIsInHierarchyOrderWithGroupAlphaAndClipping) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* back = ui.MakeCanvas("Back", 0);
  SceneObject* front = ui.MakeCanvas("Front", 5);
  SceneObject* hud = ui.MakeImage("Hud", front, {100, 100});
  SceneObject* panel = ui.MakeImage("Panel", back, {400, 400});
  panel->AddComponent<CanvasGroup>().alpha = 0.5f;
  panel->AddComponent<RectMask2D>();
  // The panel's top edge is at 1160 and the row is centred on it, spanning 1110 to 1210.
  SceneObject* row = ui.MakeImage("Row", panel, {300, 100}, {0, 200});  // half outside the panel
  row->GetComponent<Image>()->color = {1, 0, 0, 0.8f};
  SceneObject* label = ui.MakeElement("Label", row, {300, 100});
  label->AddComponent<Text>().text = "hi";
  sim.Frame();

  const UiSystem& s = sim.engine().ui();
  ASSERT_EQ(s.canvases().size(), 2u);
  EXPECT_EQ(s.canvases()[0].root, back);  // lower sorting order draws first
  EXPECT_EQ(s.canvases()[1].root, front);
  auto items = s.ItemsOf(s.canvases()[0]);
  // Stops the test here on a wrong count, because the items are indexed below.
  ASSERT_EQ(items.size(), 3u);
  // A parent comes before its children, so that they are drawn over it.
  EXPECT_EQ(&items[0].graphic->gameObject(), panel);
  EXPECT_EQ(&items[1].graphic->gameObject(), row);
  EXPECT_EQ(items[2].kind, UiDrawItem::Kind::Text);
  // The item's colour already includes the group's alpha, 0.8 × 0.5 = 0.4, while `alpha` holds the
  // group's part alone.
  EXPECT_FLOAT_EQ(items[1].color.w, 0.4f);
  EXPECT_FLOAT_EQ(items[1].alpha, 0.5f);
  EXPECT_FALSE(items[0].clipped);  // the mask clips what is inside, not itself
  ASSERT_TRUE(items[1].clipped);
  // The clip is the panel's rectangle, not its overlap with the row: 400 × 400 from (340, 760).
  ExpectRect(items[1].clipRect, {340, 760}, {400, 400}, "clip of the row");
  EXPECT_EQ(&s.ItemsOf(s.canvases()[1])[0].graphic->gameObject(), hud);
}

TEST(RectTransformLayoutTest, GraphicWithoutARectTransformIsNeitherDrawnNorHit) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  // Made directly through the simulation, so it has a Transform but no RectTransform, although its
  // parent is a canvas.
  SceneObject* stray = sim.Create("Stray", canvas);
  // Placed in the middle of the screen, right under the raycast below, so a miss cannot be put
  // down to its position.
  stray->transform().SetLocalPosition({540, 960, 0});
  stray->AddComponent<Image>();
  sim.Frame();
  EXPECT_TRUE(sim.engine().ui().items().empty());
  EXPECT_EQ(sim.engine().ui().RaycastObject({540, 960}), nullptr);
}

}  // namespace
}  // namespace gf
