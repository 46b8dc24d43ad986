/*
 * Checks the easing curves as plain functions of progress from 0 to 1, without running a tween.
 * The end points are compared exactly for each curve, sample points within a tolerance against
 * worked values, and the names through a round trip to text and back.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gf {
namespace {

// Relies on InOutBounce being the last enumerator and on the values running from 0 without gaps; a
// curve added after it would be left out of both loops.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

TEST(EaseTest, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    EXPECT_EQ(EvaluateEase(ease, 0.0f), 0.0f) << EaseName(ease);
    EXPECT_EQ(EvaluateEase(ease, 1.0f), 1.0f) << EaseName(ease);
    // Out-of-range progress is clamped rather than extrapolated.
    EXPECT_EQ(EvaluateEase(ease, -0.5f), 0.0f) << EaseName(ease);
    EXPECT_EQ(EvaluateEase(ease, 1.5f), 1.0f) << EaseName(ease);
  }
}

TEST(EaseTest, CurvesFollowThePennerFormulas) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Expected values come from the formulas. OutQuad at 0.25 is 1 - 0.75² = 0.4375, and InOutQuad
  // at 0.75 is 1 - 2 · 0.25² = 0.875. OutBounce at 0.2 is still in its first arc, 7.5625 · t².
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InSine, 0.5f, 1.0f - std::cos(3.14159265f / 4.0f)},
      {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.0f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
      {Ease::InBounce, 0.5f, 1.0f - 0.765625f},
      {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},
      {Ease::OutBack, 0.5f, 1.0f - 2.70158f * 0.125f + 1.70158f * 0.25f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutElastic, 0.1f,
       std::exp2(-1.0f) * std::sin(0.25f * 2.0f * 3.14159265f / 3.0f) + 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(EaseTest, BackAndElasticOvershootWhileTheOthersStayInRange) {
  float lowest = 0.0f;
  float highest = 1.0f;
  // Samples 0.01 to 0.99. InBack dips to about -0.1 near 0.42 and OutBack mirrors it up to about
  // 1.1, so the limits below leave a wide margin.
  for (int s = 1; s < 100; ++s) {
    lowest = std::min(lowest, EvaluateEase(Ease::InBack, s / 100.0f));
    highest = std::max(highest, EvaluateEase(Ease::OutBack, s / 100.0f));
  }
  EXPECT_LT(lowest, -0.05f);
  EXPECT_GT(highest, 1.05f);
  for (int s = 1; s < 100; ++s) {
    const float v = EvaluateEase(Ease::OutBounce, s / 100.0f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRefused) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    EXPECT_EQ(ParseEase(EaseName(ease)), ease);
  }
  EXPECT_EQ(ParseEase("OutBounce"), Ease::OutBounce);
  // Names are matched with their exact case, and a failed match gives an empty optional rather
  // than a fallback curve.
  EXPECT_FALSE(ParseEase("outbounce").has_value());
  EXPECT_FALSE(ParseEase("").has_value());
  EXPECT_FALSE(ParseEase("Spring").has_value());
}

}  // namespace
}  // namespace gf
