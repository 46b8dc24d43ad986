/*
 * Compares scale factors with worked results, then follows a changed factor through a running
 * canvas. The table test asks a lone scaler for its factor, with no scene around it. The canvas
 * test changes the screen or the scaler, runs a frame and reads the sizes that come out, because
 * the canvas takes up such changes during the frame. The last test covers settings that validation
 * has to report.
 */
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/UiTestScene.h"

namespace gf {
namespace {

struct ScaleCase {
  const char* name;
  CanvasScaler::ScaleMode mode;
  CanvasScaler::ScreenMatchMode match;
  float matchWidthOrHeight;
  Vec2 screen;
  float expected;
};

// The expected factors rest on a default reference of 1080 x 1920: matching height on 1080 x 2400
// gives 2400 / 1920 = 1.25. In the half-size window both ratios are 0.5, so the match value makes
// no difference. A 0 x 0 screen falls back to 1.
const ScaleCase kScaleCases[] = {
    {"tall phone, match width",
     CanvasScaler::ScaleMode::ScaleWithScreenSize,
     CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
     0,
     {1080, 2400},
     1.0f},
    {"tall phone, match height",
     CanvasScaler::ScaleMode::ScaleWithScreenSize,
     CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
     1,
     {1080, 2400},
     1.25f},
    // Halfway in log space: the geometric mean of 1 and 1.25.
    {"tall phone, halfway",
     CanvasScaler::ScaleMode::ScaleWithScreenSize,
     CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
     0.5f,
     {1080, 2400},
     std::sqrt(1.25f)},
    {"half-size window",
     CanvasScaler::ScaleMode::ScaleWithScreenSize,
     CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
     0.3f,
     {540, 960},
     0.5f},
    {"tablet, expand",
     CanvasScaler::ScaleMode::ScaleWithScreenSize,
     CanvasScaler::ScreenMatchMode::Expand,
     0,
     {1536, 2048},
     2048.0f / 1920.0f},
    {"tablet, shrink",
     CanvasScaler::ScaleMode::ScaleWithScreenSize,
     CanvasScaler::ScreenMatchMode::Shrink,
     0,
     {1536, 2048},
     1536.0f / 1080.0f},
    {"constant pixel size",
     CanvasScaler::ScaleMode::ConstantPixelSize,
     CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
     0,
     {1536, 2048},
     2.0f},
    {"minimised window",
     CanvasScaler::ScaleMode::ScaleWithScreenSize,
     CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
     0,
     {0, 0},
     1.0f},
};

TEST(CanvasScalerTest, ScaleFactorBlendsWidthAndHeightRatios) {
  for (const ScaleCase& c : kScaleCases) {
    CanvasScaler scaler;
    scaler.uiScaleMode = c.mode;
    scaler.screenMatchMode = c.match;
    scaler.matchWidthOrHeight = c.matchWidthOrHeight;
    // Set for every row, though only the constant pixel size row expects 2. The other rows show
    // that this value does not enter the result when scaling with the screen.
    scaler.scaleFactor = 2;
    EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.expected, 1e-5f) << c.name;
  }
}

TEST(CanvasScalerTest, CanvasSizeFollowsTheScreenAndChangesToTheScaler) {
  SimFixture sim;
  uitest::UiTestScene ui{sim};
  SceneObject* root = ui.MakeCanvas();
  auto* canvas = root->GetComponent<Canvas>();
  auto* scaler = root->GetComponent<CanvasScaler>();
  // With the anchors and pivot set below, the bar spans the canvas width, hangs from the top edge
  // and is 100 units tall.
  SceneObject* top = ui.MakeElement("TopBar", root, {0, 100}, {0, 0}, {0, 1});
  auto* bar = top->GetComponent<RectTransform>();
  bar->anchorMax = {1, 1};
  bar->pivot = {0.5f, 1};
  sim.engine().input().SetScreenSize({1080, 2400});
  sim.Frame();
  EXPECT_EQ(canvas->size(), Vec2(1080, 2400));
  EXPECT_EQ(bar->screenRect().max().y, 2400);

  scaler->matchWidthOrHeight = 1;
  sim.Frame();
  // Matching height makes the factor 1.25, so 1080 x 2400 pixels become 864 x 1920 units, and the
  // bar's 100 units cover 125 pixels.
  EXPECT_NEAR(canvas->size().x, 864, 1e-3f);
  EXPECT_NEAR(canvas->size().y, 1920, 1e-3f);
  // Still at the top of the screen, 125 pixels tall.
  EXPECT_NEAR(bar->screenRect().max().y, 2400, 1e-3f);
  EXPECT_NEAR(bar->screenRect().size.y, 125, 1e-3f);

  // What the game's tall-screen adjustment does at start-up.
  scaler->referenceResolution = {1080, 1080.0f * 2400 / 1080};
  scaler->matchWidthOrHeight = 0;
  // The reference now equals the screen, so both side ratios are 1 and the factor drops back from
  // 1.25.
  sim.Frame();
  EXPECT_NEAR(canvas->scaleFactor(), 1, 1e-5f);
}

// Two faults in one scaler are both reported, in this order: a reference side of zero and a match
// value above 1.
TEST(CanvasScalerTest, BadScalerDataIsRefused) {
  CanvasScaler scaler;
  scaler.referenceResolution = {0, 1920};
  scaler.matchWidthOrHeight = 1.5f;
  std::vector<FieldProblem> problems;
  scaler.Validate(problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].field, "referenceResolution");
  EXPECT_EQ(problems[1].field, "matchWidthOrHeight");
}

}  // namespace
}  // namespace gf
