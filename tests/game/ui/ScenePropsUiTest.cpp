/*
 * Builds small scenes in a simulated engine, runs a few frames and checks what four components
 * leave on the objects around them: the aim of a sign, the reference size of a canvas, the cell
 * size of a grid and the text of a frame-rate label. The main object of a scene stays inactive
 * while its neighbours and settings are put in place, and activating it lets the component start
 * with everything present. Two tests do without the engine and call Fit() or Tick() directly, to
 * pass in values that a normal frame would not give.
 */
#include <gtest/gtest.h>

#include "engine/anim/LookAtConstraint.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/AdjustGridLayoutCellSize.h"
#include "game/ui/CanvasReferenceScaler.h"
#include "game/ui/ControlLookatConstraint.h"
#include "game/ui/SC_FPSCounter.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

TEST(ControlLookatConstraintTest, AimsTheObjectAtTheMainCamera) {
  SimFixture sim;
  SceneObject* cam = sim.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  cam->transform().SetPosition({0, 10, -10});
  SceneObject* sign = sim.Create("Sign");
  sign->SetActive(false);
  sign->transform().SetPosition({4, 0, 0});
  auto& constraint = sign->AddComponent<LookAtConstraint>();
  auto& control = sign->AddComponent<ControlLookatConstraint>();
  SceneObject* plain = sim.Create("Plain");
  // This object has no LookAtConstraint, so the control must get through the same frames with
  // lookAt still null.
  plain->AddComponent<ControlLookatConstraint>();
  sign->SetActive(true);
  sim.Frames(2);

  EXPECT_EQ(control.lookAt, &constraint);
  ASSERT_EQ(constraint.sourceCount(), 1);
  EXPECT_EQ(constraint.GetSourceTransform(0), &cam->transform());
  EXPECT_FLOAT_EQ(constraint.sources[0].weight, 1);
  const Vec3 forward = sign->transform().rotation() * Vec3(0, 0, 1);
  // From the sign to the camera is (-4, 10, -10), about 14.7 long, so the expected direction is
  // roughly (-0.27, 0.68, -0.68).
  const Vec3 toCamera = glm::normalize(Vec3(0, 10, -10) - Vec3(4, 0, 0));
  // The dot product of two unit vectors reaches 1 only when they point the same way; 1e-4 leaves
  // room for less than one degree.
  EXPECT_NEAR(glm::dot(forward, toCamera), 1, 1e-4);
  EXPECT_EQ(plain->GetComponent<ControlLookatConstraint>()->lookAt, nullptr);
}

TEST(CanvasReferenceScalerTest, TallScreensGrowTheReferenceOthersMatchHeight) {
  struct Case {
    Vec2 screen;
    Vec2 reference;
    float match;
  };
  // The dividing line is height ÷ width = 1920 ÷ 1080 = 1.7778. At or above it the width stays
  // 1080 and the height follows the screen: 1600 ÷ 720 × 1080 = 2400.
  const Case cases[] = {
      {{1080, 2400}, {1080, 2400}, 0},  // 2.22: the reference takes the screen's shape
      {{720, 1600}, {1080, 2400}, 0},   // the same shape at another size
      {{1080, 1920}, {1080, 1920}, 0},  // 16:9 is just tall enough
      {{1536, 2048}, {1080, 1920}, 1},  // 1.33: keep the reference, match height
      {{1000, 1776}, {1080, 1920}, 1},  // 1.776 falls short
      {{1920, 1080}, {1080, 1920}, 1},  // landscape
  };
  for (const Case& c : cases) {
    SimFixture sim;
    // Set before the canvas is activated, so that the case's screen is already there for the first
    // fit.
    sim.engine().input().SetScreenSize(c.screen);
    SceneObject* o = sim.Create("Canvas");
    o->SetActive(false);
    o->AddComponent<Canvas>();
    auto& scaler = o->AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};
    auto& fit = o->AddComponent<CanvasReferenceScaler>();
    o->SetActive(true);
    sim.Frame();
    // The test does not assign cs; the component has to find the scaler on its own object.
    EXPECT_EQ(fit.cs, &scaler);
    EXPECT_NEAR(fit.ReferenceResolution().x, c.reference.x, 1e-2)
        << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(fit.ReferenceResolution().y, c.reference.y, 1e-2)
        << c.screen.x << "x" << c.screen.y;
    EXPECT_EQ(scaler.matchWidthOrHeight, c.match) << c.screen.x << "x" << c.screen.y;
  }
}

TEST(CanvasReferenceScalerTest, ADegenerateScreenLeavesTheScalerAlone) {
  // None of these gives a usable shape: 0 ÷ 0 is NaN, a negative width gives a negative ratio, and
  // a NaN width slips past a plain "<= 0" check because comparing it is false.
  for (Vec2 screen : {Vec2(0, 0), Vec2(-5, 900), Vec2(NAN, 900)}) {
    CanvasScaler scaler;
    scaler.referenceResolution = {1080, 1920};
    CanvasReferenceScaler::Fit(scaler, screen);
    EXPECT_EQ(scaler.referenceResolution, Vec2(1080, 1920));
    // The test does not set this field, so 0 is what a new scaler holds; a screen handled as too
    // wide would have left 1.
    EXPECT_EQ(scaler.matchWidthOrHeight, 0);
  }
}

// A 320 by 200 panel under a canvas, with four cells and the size adjuster. The constructor has
// already run one frame, so a test can read the adjusted sizes at once.
class GridFixture : public SimFixture {
 public:
  GridFixture(AdjustGridLayoutCellSize::Axis axis, AdjustGridLayoutCellSize::RatioMode mode,
              float ratio) {
    SceneObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>();
    panel = Create("Panel", canvas);
    panel->SetActive(false);
    rect = &panel->AddComponent<RectTransform>();
    rect->sizeDelta = {320, 200};
    grid = &panel->AddComponent<GridLayoutGroup>();
    // The chosen axis has a fixed number of cells, 3 columns or 2 rows, because the share of the
    // panel one cell gets can only be worked out from a known count.
    grid->constraint = axis == AdjustGridLayoutCellSize::Axis::X
                           ? GridLayoutGroup::Constraint::FixedColumnCount
                           : GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = axis == AdjustGridLayoutCellSize::Axis::X ? 3 : 2;
    grid->padding.left = 10;
    grid->padding.right = 10;
    grid->padding.top = 10;
    // Differs from the top margin on purpose of the sums below: doubling one margin would give 20
    // or 40 where the right total is 30.
    grid->padding.bottom = 20;
    grid->spacing = {5, 6};
    // The starting size shows through in Free mode, where the side across the chosen axis keeps
    // its 40 or 50.
    grid->cellSize = {50, 40};
    for (int i = 0; i < 4; ++i)
      cells.push_back(&Create("Cell", panel)->AddComponent<RectTransform>());
    adjust = &panel->AddComponent<AdjustGridLayoutCellSize>();
    adjust->expand = axis;
    adjust->ratioMode = mode;
    adjust->cellRatio = ratio;
    panel->SetActive(true);
    Frame();
    (void)rect->rect();
  }
  SceneObject* panel = nullptr;
  RectTransform* rect = nullptr;
  GridLayoutGroup* grid = nullptr;
  AdjustGridLayoutCellSize* adjust = nullptr;
  std::vector<RectTransform*> cells;
};

TEST(AdjustGridLayoutCellSizeTest, CellsFillThePanelAlongTheChosenAxis) {
  using A = AdjustGridLayoutCellSize;
  struct Case {
    A::Axis axis;
    A::RatioMode mode;
    // Used in Fixed mode only, where the other side is the computed side times this: 96.6667 × 0.5
    // = 48.3333, and 82 × 1.5 = 123. With Free a ratio of 1 must not turn 40 into 96.6667.
    float ratio;
    Vec2 cell;
  };
  const Case cases[] = {
      // 3 columns in 320 with margins 10 + 10 and spacing 5: (320 − 20 − 10) ÷ 3.
      {A::Axis::X, A::RatioMode::Free, 1, {96.6667f, 40}},
      {A::Axis::X, A::RatioMode::Fixed, 0.5f, {96.6667f, 48.3333f}},
      // 2 rows in 200 with margins 10 + 20 and spacing 6: (200 − 30 − 6) ÷ 2.
      {A::Axis::Y, A::RatioMode::Free, 1, {50, 82}},
      {A::Axis::Y, A::RatioMode::Fixed, 1.5f, {123, 82}},
  };
  for (const Case& c : cases) {
    GridFixture f(c.axis, c.mode, c.ratio);
    EXPECT_NEAR(f.grid->cellSize.x, c.cell.x, 1e-3) << static_cast<int>(c.axis);
    EXPECT_NEAR(f.grid->cellSize.y, c.cell.y, 1e-3) << static_cast<int>(c.axis);
    EXPECT_NEAR(f.cells[1]->rect().width(), c.cell.x, 1e-3) << "the grid uses the new size";
  }
}

TEST(AdjustGridLayoutCellSizeTest, FollowsThePanelWhenItChangesSize) {
  GridFixture f(AdjustGridLayoutCellSize::Axis::X, AdjustGridLayoutCellSize::RatioMode::Fixed, 1);
  // The new width gives (650 − 20 − 10) ÷ 3 = 206.6667, and the ratio of 1 makes the height the
  // same.
  f.rect->sizeDelta = {650, 200};
  f.Frame();
  // The same frame's layout places the cells at the new size.
  EXPECT_NEAR(f.cells[0]->rect().width(), 206.6667f, 1e-3);
  EXPECT_NEAR(f.grid->cellSize.y, 206.6667f, 1e-3);
  // Neighbouring cells have the same pivot, so their positions differ by one cell width plus the
  // spacing of 5.
  EXPECT_NEAR(f.cells[1]->transform().localPosition().x - f.cells[0]->transform().localPosition().x,
              206.6667f + 5, 1e-3);
}

TEST(SC_FPSCounterTest, ShowsTheMeanRateOfEachIntervalAtTheTopLeft) {
  SimFixture sim;
  SceneObject* o = sim.Create("FPS");
  o->SetActive(false);
  auto& counter = o->AddComponent<SC_FPSCounter>();
  o->SetActive(true);
  // 0.25 s, then 0.125 s twice: the half second is up; rates 4, 8 and 8.
  for (double dt : {0.25, 0.125, 0.125}) sim.engine().Frame(dt);
  ASSERT_NE(counter.textStyle, nullptr);
  // This is the mean of the frame rates, (4 + 8 + 8) ÷ 3 = 6.67, and not frames over time, which
  // would be 3 ÷ 0.5 = 6.
  EXPECT_NEAR(counter.fps, 20.0f / 3, 1e-4);
  EXPECT_EQ(counter.textStyle->text, "6.67FPS");
  // Showing a value starts a new interval, with the count back at zero and the full half second to
  // go.
  EXPECT_EQ(counter.frames, 0);
  EXPECT_FLOAT_EQ(counter.timeleft, 0.5f);

  // Not shown again until the next interval is up.
  sim.Advance(0.45);
  EXPECT_EQ(counter.textStyle->text, "6.67FPS");
  // 0.45 + 0.1 passes the half second, and these frames run at a steady 60 per second.
  sim.Advance(0.1);
  EXPECT_EQ(counter.textStyle->text, "60.00FPS");

  const RectTransform* rect = counter.textStyle->gameObject().GetComponent<RectTransform>();
  const Vec2 screen = sim.engine().input().screenSize();
  EXPECT_NEAR(rect->screenRect().min.x, 20, 1e-3);
  // Screen y grows upwards, so a label 20 below the top edge has its upper side at the screen
  // height minus 20.
  EXPECT_NEAR(rect->screenRect().max().y, screen.y - 20, 1e-3);
  EXPECT_NEAR(rect->screenRect().width(), 100, 1e-3);
  EXPECT_NEAR(rect->screenRect().height(), 25, 1e-3);
  EXPECT_FLOAT_EQ(counter.textStyle->fontSize, 30);
}

TEST(SC_FPSCounterTest, AFrameThatTookNoTimeIsNotCounted) {
  SC_FPSCounter counter;
  // This counter sits on no object and nothing starts it, so the interval is set by hand.
  counter.timeleft = 0.5f;
  counter.Tick(0, 1);
  counter.Tick(-1, 1);
  counter.Tick(NAN, 1);
  EXPECT_EQ(counter.frames, 0);
  EXPECT_EQ(counter.accum, 0);
  counter.Tick(0.5f, 1);
  // The single good frame has a rate of 1 ÷ 0.5 = 2 and uses up the interval by itself; an earlier
  // frame that had counted would have changed the mean.
  EXPECT_FLOAT_EQ(counter.fps, 2);
}

}  // namespace
}  // namespace gf
