/*
 * Runs fade, fill and colour tweens on a simulated scene and checks the values part-way, at the
 * end and in the item the UI system hands to the renderer. A test builds its elements in code,
 * starts the tweens and then advances simulated time, since the values move only as time passes.
 */
#include "engine/ui/UiTween.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace gf {
namespace {

TEST(UiTweenTest, FadesAndFillsReachTheirEndValues) {
  SimFixture sim;
  uitest::UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* popup = ui.MakeImage("Popup", canvas, {400, 400});
  auto& group = popup->AddComponent<CanvasGroup>();
  Image* image = popup->GetComponent<Image>();
  image->color = {0.2f, 0.4f, 0.6f, 1};
  image->imageType = Image::Type::Filled;
  image->fillAmount = 0;
  SceneObject* label = ui.MakeElement("Label", popup, {300, 60});
  Text& text = label->AddComponent<Text>();

  // Linear easing makes the midpoint predictable: 0.25 s of 0.5 s leaves alpha at 0.5, give or
  // take a frame step.
  tween::Fade(group, 0, 0.5f).SetEase(Ease::Linear);
  tween::Fade(*image, 0.25f, 0.5f);
  tween::Fill(*image, 1.5f, 1.0f).SetEase(Ease::Linear);  // beyond 1: stops at full
  tween::Color(text, Color(1, 0, 0, 0.5f), 0.5f);

  sim.Advance(0.25);
  EXPECT_NEAR(group.alpha, 0.5f, 0.05f);
  EXPECT_GT(image->fillAmount, 0.1f);
  EXPECT_LT(image->fillAmount, 0.4f);
  sim.Advance(0.3);
  EXPECT_FLOAT_EQ(group.alpha, 0);
  EXPECT_FLOAT_EQ(image->color.w, 0.25f);
  // Fading touches alpha only.
  EXPECT_EQ(Vec3(image->color), Vec3(0.2f, 0.4f, 0.6f));
  EXPECT_EQ(text.color, Color(1, 0, 0, 0.5f));
  sim.Advance(0.5);
  EXPECT_FLOAT_EQ(image->fillAmount, 1);

  // What the renderer gets: the group's alpha multiplies the colour's.
  tween::Fade(group, 1, 0.2f);
  // 0.3 s outlasts the 0.2 s fade, so the group is back at 1 and the drawn alpha is 1 × 0.25.
  sim.Advance(0.3);
  const UiDrawItem& drawn = sim.engine().ui().items()[0];
  EXPECT_EQ(drawn.graphic, image);
  EXPECT_FLOAT_EQ(drawn.color.w, 0.25f);
}

TEST(UiTweenTest, TweensDieWithTheirElement) {
  SimFixture sim;
  uitest::UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* ring = ui.MakeImage("Ring", canvas, {100, 100});
  TweenHandle fill = tween::Fill(*ring->GetComponent<Image>(), 1, 1.0f);
  // One fifth of the fill has run, so the tween is still active when its element goes.
  sim.Advance(0.2);
  EXPECT_TRUE(fill.IsActive());
  sim.world().Destroy(ring);
  sim.Frame();
  sim.Advance(1.0);  // would write into freed memory if it lived on
  EXPECT_FALSE(fill.IsActive());
}

}  // namespace
}  // namespace gf
