// The bot's taps: found on the screen as the pointer would find them,
// pressed and released without the joystick taking them as a walk.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Joystick.h"
#include "game/ui/BaseUI.h"
#include "game/world/GameManager.h"
#include "game/world/GameState.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// The first map on a screen of the given size, with a bot reading and
// feeding the pointer each frame as the game's runner does.
class BotOnMap {
 public:
  BotOnMap(Vec2 screen, bool decide) {
    sim.engine().input().SetScreenSize(screen);
    sim.LoadScene(SceneIndex::kMap1);
    bot = std::make_unique<AutoplayBot>(sim.engine().input(), decide);
    sim.engine().phases().pollDevices = [this] { bot->Tick(sim.world(), Time::time()); };
    sim.Frames(2);
  }
  Button& ButtonAt(const std::string& path) {
    SceneObject* o = sim.world().Find(path);
    EXPECT_NE(o, nullptr) << path;
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    EXPECT_NE(b, nullptr) << path;
    return *b;
  }
  bool Shown(const std::string& path) {
    return sim.world().Find(path)->GetComponent<BaseUI>()->shown();
  }
  Vec2 Steering() { return sim.world().Find("HUD/Joystick")->GetComponent<Joystick>()->direction; }
  Vec3 Player() { return GameManager::instance->player->transform().position(); }
  // Frames until `done` holds (at most `limit`); false if it never does.
  bool FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      sim.Frame();
    }
    return done();
  }

  SimFixture sim;
  std::unique_ptr<AutoplayBot> bot;
};

TEST(AutoplayBotTapTest, OnlyWhatIsShownReactsAndIsUncoveredCanBeTapped) {
  BotOnMap map({540, 960}, /*decide=*/false);
  Button& settings = map.ButtonAt("HUD/SettingsButton");
  Button& close = map.ButtonAt("HUD/SettingsPopup/Panel/Close");
  Vec2 at;
  ASSERT_TRUE(TapPoint(settings, at));
  // In screen pixels: on a half-size screen the rectangle is half its
  // canvas size, and the point is its centre.
  const UiRect r = settings.GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(at.x, r.center().x, 0.01f);
  EXPECT_NEAR(at.y, r.center().y, 0.01f);
  EXPECT_NEAR(r.size.x, settings.GetComponent<RectTransform>()->sizeDelta.x * 0.5f, 1.0f);
  EXPECT_FALSE(TapPoint(close, at)) << "the popup is hidden";

  struct Case {
    std::string what;
    std::function<void()> change, undo;
  };
  SceneObject& settingsObject = settings.gameObject();
  const std::vector<Case> cases = {
      {"its object inactive", [&] { settingsObject.SetActive(false); },
       [&] { settingsObject.SetActive(true); }},
      {"not interactable", [&] { settings.interactable = false; },
       [&] { settings.interactable = true; }},
      {"faded out by a canvas group",
       [&] { settingsObject.AddComponent<CanvasGroup>().alpha = 0.2f; },
       [&] { settingsObject.GetComponent<CanvasGroup>()->alpha = 1; }},
  };
  for (const Case& c : cases) {
    c.change();
    map.sim.Frame();
    EXPECT_FALSE(TapPoint(settings, at)) << c.what;
    c.undo();
    map.sim.Frame();
    EXPECT_TRUE(TapPoint(settings, at)) << "after " << c.what;
  }

  // The popup up: its dimmer covers the button beneath, its own close shows.
  map.sim.world().Find("HUD/SettingsPopup")->GetComponent<BaseUI>()->ShowPopup();
  map.sim.Advance(0.6);
  EXPECT_FALSE(TapPoint(settings, at)) << "covered by the popup";
  EXPECT_TRUE(TapPoint(close, at));
}

TEST(AutoplayBotTapTest, TappingSettingsOpensItsPopupAndCloseClosesItOnEveryScreen) {
  for (const Vec2 screen : {Vec2(540, 960), Vec2(1080, 1920), Vec2(960, 540)}) {
    const std::string name = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
    BotOnMap map(screen, /*decide=*/false);
    const Vec3 start = map.Player();
    ASSERT_TRUE(map.bot->RequestTap(map.ButtonAt("HUD/SettingsButton"))) << name;
    // Press and release come on separate frames; the joystick never steers.
    for (int frame = 0; frame < 2; ++frame) {
      EXPECT_FALSE(map.Shown("HUD/SettingsPopup")) << name << " frame " << frame;
      map.sim.Frame();
      EXPECT_EQ(map.Steering(), Vec2(0, 0)) << name;
    }
    EXPECT_TRUE(map.Shown("HUD/SettingsPopup")) << name;
    EXPECT_EQ(map.bot->taps(), 1) << name;
    // Not before the popup has faded in.
    EXPECT_FALSE(map.bot->RequestTap(map.ButtonAt("HUD/SettingsPopup/Panel/Close"))) << name;
    map.sim.Advance(0.6);
    ASSERT_TRUE(map.bot->RequestTap(map.ButtonAt("HUD/SettingsPopup/Panel/Close"))) << name;
    map.sim.Frames(2);
    EXPECT_FALSE(map.Shown("HUD/SettingsPopup")) << name;
    EXPECT_EQ(map.bot->taps(), 2) << name;
    EXPECT_LT(glm::distance(map.Player(), start), 1e-4f) << name;
  }
}

TEST(AutoplayBotTapTest, AWalkingBotLetsTheJoystickGoBeforeItTaps) {
  BotOnMap map({1080, 1920}, /*decide=*/true);
  // Walking somewhere: the joystick steers.
  ASSERT_TRUE(map.FramesUntil([&] { return map.Steering() != Vec2(0, 0); }, 600));
  ASSERT_TRUE(map.bot->RequestTap(map.ButtonAt("HUD/SettingsButton")));
  map.sim.Frame();  // the finger lifts
  EXPECT_EQ(map.Steering(), Vec2(0, 0));
  const Vec3 stopped = map.Player();
  map.sim.Frames(2);  // press, release
  EXPECT_EQ(map.Steering(), Vec2(0, 0));
  EXPECT_TRUE(map.Shown("HUD/SettingsPopup"));
  EXPECT_LT(glm::distance(map.Player(), stopped), 0.05f);
  // A popup it did not open is closed again, and then it walks on.
  EXPECT_TRUE(map.FramesUntil([&] { return !map.Shown("HUD/SettingsPopup"); }, 120));
  EXPECT_TRUE(map.FramesUntil([&] { return map.Steering() != Vec2(0, 0); }, 120));
}

}  // namespace
}  // namespace gf
