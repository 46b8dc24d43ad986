/*
 * Checks the canvas scale factor as a rule over many screen shapes instead of against listed
 * results. Each fit test turns a screen into a canvas size by dividing it by the factor, then
 * compares that size with the 1080 x 1920 reference. The last test feeds in sizes and settings
 * that are not finite or are negative, and expects a plain factor or a reported field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/ui/CanvasScaler.h"

namespace gf {
namespace {

const Vec2 kReference{1080, 1920};

struct Screen {
  Vec2 size;
  const char* name;
};

const Screen kScreens[] = {
    {{540, 960}, "portrait window"},
    {{960, 540}, "landscape window"},
    {{1080, 1920}, "reference phone"},
    {{1080, 2400}, "tall phone"},
    {{2400, 1080}, "tall phone on its side"},
    {{1536, 2048}, "tablet"},
    {{2048, 1536}, "tablet on its side"},
    {{320, 240}, "tiny window"},
    {{120, 400}, "narrow strip"},
    {{3840, 400}, "wide strip"},
};

// Screen pixels per canvas unit of a scaler for the reference.
float ScaleOf(CanvasScaler::ScreenMatchMode mode, Vec2 screen, float match = 0) {
  // uiScaleMode stays at its default, so these tests rely on a new scaler scaling with the screen
  // size.
  CanvasScaler scaler;
  scaler.referenceResolution = kReference;
  scaler.screenMatchMode = mode;
  scaler.matchWidthOrHeight = match;
  return scaler.ScaleFactorFor(screen);
}

// Expand takes the smaller of the two side ratios. For 960 x 540 these are 0.889 and 0.281, so the
// canvas is about 3413 x 1920: the height matches and the width has room to spare.
TEST(CanvasScalerFitTest, ExpandFitsTheWholeReferenceAndTouchesOneSide) {
  for (const Screen& s : kScreens) {
    const Vec2 canvas = s.size / ScaleOf(CanvasScaler::ScreenMatchMode::Expand, s.size);
    EXPECT_GE(canvas.x, kReference.x - 0.01f) << s.name;
    EXPECT_GE(canvas.y, kReference.y - 0.01f) << s.name;
    // Not needlessly small: one side is exactly the reference's.
    EXPECT_NEAR(std::min(canvas.x - kReference.x, canvas.y - kReference.y), 0, 0.05f) << s.name;
  }
}

// Shrink takes the larger ratio. The same 960 x 540 window gives 0.889 and a canvas of 1080 x
// 607.5, where the width matches and the height falls short.
TEST(CanvasScalerFitTest, ShrinkNeverExceedsTheReferenceAndTouchesOneSide) {
  for (const Screen& s : kScreens) {
    const Vec2 canvas = s.size / ScaleOf(CanvasScaler::ScreenMatchMode::Shrink, s.size);
    EXPECT_LE(canvas.x, kReference.x + 0.01f) << s.name;
    EXPECT_LE(canvas.y, kReference.y + 0.01f) << s.name;
    EXPECT_NEAR(std::max(canvas.x - kReference.x, canvas.y - kReference.y), 0, 0.05f) << s.name;
  }
}

TEST(CanvasScalerFitTest, MatchKeepsTheChosenSideAndBlendsBetween) {
  for (const Screen& s : kScreens) {
    constexpr auto kMatch = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    const float byWidth = ScaleOf(kMatch, s.size, 0);
    const float byHeight = ScaleOf(kMatch, s.size, 1);
    const float half = ScaleOf(kMatch, s.size, 0.5f);
    EXPECT_NEAR(s.size.x / byWidth, kReference.x, 0.05f) << s.name;
    EXPECT_NEAR(s.size.y / byHeight, kReference.y, 0.05f) << s.name;
    // The half-way blend is a geometric mean. For 960 x 540 it is the root of 0.889 * 0.281, which
    // is 0.5, while a plain average would give about 0.585.
    EXPECT_NEAR(half, std::sqrt(byWidth * byHeight), 1e-4f) << s.name;
    // The blend lies between the two whichever is larger.
    EXPECT_GE(half, std::min(byWidth, byHeight) - 1e-6f) << s.name;
    EXPECT_LE(half, std::max(byWidth, byHeight) + 1e-6f) << s.name;
  }
}

TEST(CanvasScalerFitTest, ADamagedSizeOrSettingGivesAPlainScaleAndIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (Vec2 screen : {Vec2(nan, 960), Vec2(540, nan), Vec2(inf, 960), Vec2(-540, 960)})
    EXPECT_EQ(ScaleOf(CanvasScaler::ScreenMatchMode::Expand, screen), 1.0f)
        << screen.x << " x " << screen.y;
  // The screen is sound here and only the match value is not a number, so the check asks for a
  // finite result without fixing which one.
  EXPECT_TRUE(
      std::isfinite(ScaleOf(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, {960, 540}, nan)));

  struct Case {
    Vec2 reference;
    float match, scaleFactor;
    const char* field;
  };
  // Each row spoils a single field and keeps the others valid, so exactly one problem with that
  // field's name must come back.
  const Case bad[] = {
      {{nan, 1920}, 0, 1, "referenceResolution"},   {{1080, inf}, 0, 1, "referenceResolution"},
      {{1080, 1920}, nan, 1, "matchWidthOrHeight"}, {{1080, 1920}, 0, nan, "scaleFactor"},
      {{1080, 1920}, 0, inf, "scaleFactor"},
  };
  for (const Case& c : bad) {
    CanvasScaler s;
    s.referenceResolution = c.reference;
    s.matchWidthOrHeight = c.match;
    s.scaleFactor = c.scaleFactor;
    std::vector<FieldProblem> problems;
    s.Validate(problems);
    ASSERT_EQ(problems.size(), 1u) << c.field;
    EXPECT_EQ(problems[0].field, c.field);
  }
}

}  // namespace
}  // namespace gf
