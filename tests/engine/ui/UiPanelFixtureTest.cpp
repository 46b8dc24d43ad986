#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestScene.h"

namespace gf {
namespace {

// tests/fixtures/ui_panel.json: a canvas with a scaler, a full-screen panel
// with a canvas group, a three-column grid, a button bound to hide the banner
// and a slider bound to show a badge. Screen 1080 × 1920: canvas units are
// pixels, the panel's centre is (540, 960).
struct PanelScene {
  SimFixture sim;
  uitest::UiTestScene ui{sim};
  World& w = sim.world();
  PanelScene() {
    sim.LoadFixture("ui_panel.json");
    sim.Frame();
  }
  RectTransform* Rect(const char* path) { return w.Find(path)->GetComponent<RectTransform>(); }
};

TEST(UiPanelFixtureTest, PanelLoadsAndItsGridHasThreeColumns) {
  PanelScene s;
  const UiRect grid = s.Rect("UiPanel/Panel/Grid")->canvasRect();
  for (int i = 0; i < 5; ++i) {
    const UiRect cell =
        s.Rect(("UiPanel/Panel/Grid/Cell" + std::to_string(i)).c_str())->canvasRect();
    EXPECT_NEAR(cell.size.x, 96.6667f, 1e-3f);
    EXPECT_NEAR(cell.min.x - grid.min.x, 10 + (96.6667f + 5) * (i % 3), 1e-2f) << i;
    EXPECT_NEAR(grid.max().y - cell.max().y, 10 + 65 * (i / 3), 1e-2f) << i;
  }
  // The slider starts full.
  EXPECT_NEAR(s.Rect("UiPanel/Panel/Volume/Fill Area/Fill")->canvasRect().size.x, 600, 1e-3f);
}

TEST(UiPanelFixtureTest, ButtonBoundInTheSceneHidesTheBanner) {
  PanelScene s;
  SceneObject* banner = s.w.Find("UiPanel/Panel/Banner");
  ASSERT_TRUE(banner->activeSelf());
  s.ui.Tap({540, 760});  // on the button's label, which passes the click up
  EXPECT_FALSE(banner->activeSelf());
}

TEST(UiPanelFixtureTest, HiddenPanelLetsTheTapThrough) {
  PanelScene s;
  auto* group = s.w.Find("UiPanel/Panel")->GetComponent<CanvasGroup>();
  group->alpha = 0;
  group->interactable = false;
  group->blocksRaycasts = false;
  s.sim.Frame();
  s.ui.Tap({540, 760});
  EXPECT_TRUE(s.w.Find("UiPanel/Panel/Banner")->activeSelf());
  EXPECT_FALSE(s.sim.engine().ui().IsScreenPointOverUi({540, 760}));
}

TEST(UiPanelFixtureTest, DraggingTheSliderRunsItsBoundEvent) {
  PanelScene s;
  auto* slider = s.w.Find("UiPanel/Panel/Volume")->GetComponent<Slider>();
  SceneObject* badge = s.w.Find("UiPanel/Panel/Badge");
  ASSERT_FALSE(badge->activeSelf());
  Input& in = s.sim.engine().input();
  in.Press({540, 460});
  s.sim.Frame();
  in.MoveTo({390, 460});
  s.sim.Frame();
  in.Release({390, 460});
  s.sim.Frame();
  EXPECT_NEAR(slider->value, 0.25f, 1e-4f);
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_NEAR(s.Rect("UiPanel/Panel/Volume/Fill Area/Fill")->canvasRect().size.x, 150, 1e-3f);
}

}  // namespace
}  // namespace gf
