#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraDirector.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/FirstRunHint.h"
#include "game/world/GameState.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

struct Screen {
  float width, height;
  std::string name() const {
    return std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height));
  }
};

// Portrait and landscape phones and windows, a tablet, and a tiny window.
const Screen kScreens[] = {{540, 960},   {960, 540},   {1080, 1920}, {1080, 2400},
                           {2400, 1080}, {1536, 2048}, {320, 240},   {200, 400}};

// The first map as a new player meets it, on a screen of the given size.
class FirstMap {
 public:
  explicit FirstMap(const Screen& screen) {
    sim.engine().input().SetScreenSize({screen.width, screen.height});
    sim.LoadScene(SceneIndex::kMap1);
  }
  SimFixture sim;
};

// An element lies whole on the screen: inside it and at its authored size
// (nothing squeezed into a strip), within a pixel.
void ExpectWholeOnScreen(RectTransform& element, const Screen& screen, float canvasScale) {
  const std::string name = element.gameObject().Path() + " on " + screen.name();
  const UiRect r = element.screenRect();
  EXPECT_GE(r.min.x, -0.5f) << name;
  EXPECT_GE(r.min.y, -0.5f) << name;
  EXPECT_LE(r.max().x, screen.width + 0.5f) << name;
  EXPECT_LE(r.max().y, screen.height + 0.5f) << name;
  if (element.anchorMin == element.anchorMax) {
    EXPECT_NEAR(r.size.x, element.sizeDelta.x * canvasScale, 1.0f) << name;
    EXPECT_NEAR(r.size.y, element.sizeDelta.y * canvasScale, 1.0f) << name;
  }
}

TEST(HudLayoutTest, EveryControlOfTheHudAndTheSettingsPopupIsWholeOnEveryScreen) {
  for (const Screen& screen : kScreens) {
    FirstMap map(screen);
    SceneObject* hud = map.sim.world().Find("HUD");
    ASSERT_NE(hud, nullptr);
    map.sim.Frame();  // start-up hides the buttons of features not yet open
    // Every button the HUD may show, shown at once: the worst case.
    std::vector<Button*> buttons;
    hud->GetComponentsInChildren(buttons, /*includeInactive=*/true);
    for (Button* b : buttons) {
      for (Transform* t = &b->transform(); t && t != &hud->transform(); t = t->parent())
        t->gameObject().SetActive(true);
    }
    map.sim.Frames(2);
    const float scale = hud->GetComponent<Canvas>()->scaleFactor();
    EXPECT_GT(scale, 0) << screen.name();
    std::vector<std::string> checked;
    for (Button* b : buttons) {
      auto* rect = b->GetComponent<RectTransform>();
      ASSERT_NE(rect, nullptr);
      // The full-screen dimmer behind the popup is a button too; it stretches.
      ExpectWholeOnScreen(*rect, screen, scale);
      checked.push_back(b->gameObject().name());
    }
    for (const char* path : {"HUD/MoneyPanel", "HUD/SettingsPopup/Panel"})
      ExpectWholeOnScreen(*map.sim.world().Find(path)->GetComponent<RectTransform>(), screen,
                          scale);
    for (const char* must : {"SettingsButton", "WaterButton", "Quit", "Close", "LuckySpinButton"})
      EXPECT_NE(std::find(checked.begin(), checked.end(), must), checked.end())
          << must << " is a button of the HUD";
  }
}

// Where a world point lands in normalised device coordinates, as drawn.
Vec2 Project(const Camera& camera, Vec2 screen, Vec3 point, bool& behind) {
  CameraView view;
  view.position = camera.transform().position();
  view.rotation = camera.transform().rotation();
  view.fieldOfView = camera.fieldOfView;
  view.nearClip = camera.nearClip;
  view.farClip = camera.farClip;
  const Vec4 clip = view.ProjectionMatrix(screen.x / screen.y) * view.ViewMatrix() * Vec4(point, 1);
  behind = clip.w <= 0;
  return Vec2(clip.x, clip.y) / std::abs(clip.w);
}

TEST(HudLayoutTest, TheFirstFrameShowsTheHintOrAnArrowOnTheEdgeTowardIt) {
  int edgeArrows = 0;
  for (const Screen& screen : kScreens) {
    FirstMap map(screen);
    map.sim.Frame();
    auto* hint = map.sim.world().Find("Hint")->GetComponent<FirstRunHint>();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->target(), nullptr) << screen.name() << ": a new player has a place to go";
    ASSERT_TRUE(hint->arrow->activeSelf());
    const Camera* camera = Camera::Main(map.sim.world());
    ASSERT_NE(camera, nullptr);
    const Vec2 size{screen.width, screen.height};
    bool behind = false;
    const Vec2 ndc = Project(*camera, size, hint->target()->transform().position(), behind);
    const Vec2 pixel = (ndc * 0.5f + Vec2(0.5f)) * size;
    const bool onScreen =
        !behind && pixel.x >= 0 && pixel.y >= 0 && pixel.x <= size.x && pixel.y <= size.y;
    RectTransform* edge = hint->edgeArrow;
    ASSERT_NE(edge, nullptr);
    if (!edge->gameObject().activeInHierarchy()) {
      EXPECT_TRUE(onScreen) << screen.name() << ": no edge arrow, so the place must be in view";
      continue;
    }
    ++edgeArrows;
    // The edge arrow sits on the screen, on the side the place lies.
    const UiRect r = edge->screenRect();
    EXPECT_GE(r.min.x, -1) << screen.name();
    EXPECT_GE(r.min.y, -1) << screen.name();
    EXPECT_LE(r.max().x, size.x + 1) << screen.name();
    EXPECT_LE(r.max().y, size.y + 1) << screen.name();
    const Vec2 fromCentre = r.center() - size * 0.5f;
    EXPECT_GT(glm::dot(fromCentre, pixel - size * 0.5f), 0)
        << screen.name() << ": the arrow is on the place's side of the screen";
  }
  EXPECT_GT(edgeArrows, 0) << "a portrait screen leaves the first field out of view";
}

TEST(HudLayoutTest, TheEdgeArrowRunsAlongTheMarginAndPointsOut) {
  const Vec2 canvas{1000, 2000};  // centre (500, 1000)
  const float margin = 100;       // border box 100 … 900 × 100 … 1900
  struct Case {
    const char* name;
    Vec2 ndc;
    bool behind;
    bool visible;
    Vec2 position;
    float angle;
  };
  const Case cases[] = {
      {"centre", {0, 0}, false, true, {500, 1000}, 0},
      {"inside the border", {0.79f, -0.89f}, false, true, {895, 110}, 0},
      {"in the margin on the right", {0.9f, 0}, false, false, {900, 1000}, -90},
      {"far left", {-3, 0}, false, false, {100, 1000}, 90},
      {"above", {0, 1.5f}, false, false, {500, 1900}, 0},
      {"below", {0, -4}, false, false, {500, 100}, 180},
      {"up and right, leaves by the side", {2, 1}, false, false, {900, 1400}, -45},
      {"steeply up and right, leaves by the top", {0.5f, 2}, false, false, {612.5f, 1900}, -7.125f},
      {"behind the camera, on the right", {0.2f, 0}, true, false, {900, 1000}, -90},
      {"straight behind", {0, 0}, true, false, {500, 100}, 180},
  };
  for (const Case& c : cases) {
    const FirstRunHint::EdgePlacement at =
        FirstRunHint::PlaceOnEdge(c.ndc, c.behind, canvas, margin);
    EXPECT_EQ(at.visible, c.visible) << c.name;
    EXPECT_NEAR(at.position.x, c.position.x, 0.01f) << c.name;
    EXPECT_NEAR(at.position.y, c.position.y, 0.01f) << c.name;
    if (!c.visible) {
      // Angles are the same turn whatever their winding.
      const float diff = std::remainder(at.angle - c.angle, 360.0f);
      EXPECT_NEAR(diff, 0, 0.01f) << c.name << ": angle " << at.angle;
    }
  }
}

TEST(HudLayoutTest, OnATinyScreenTheEdgeArrowStaysOffTheCentre) {
  // The margin is bigger than half the screen: the arrow keeps a tenth of it.
  const FirstRunHint::EdgePlacement at = FirstRunHint::PlaceOnEdge({5, 0}, false, {100, 100}, 300);
  EXPECT_FALSE(at.visible);
  EXPECT_NEAR(at.position.x, 55, 0.01f);
  EXPECT_NEAR(at.position.y, 50, 0.01f);
}

}  // namespace
}  // namespace gf
