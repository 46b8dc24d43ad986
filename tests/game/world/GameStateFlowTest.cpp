/*
 * Follows the game state from the start-up scene through the loading screen to the first map, and
 * checks when the loading overlay appears. State changes reach the tests through a subscription
 * keyed by the address of a local token, which is removed before the test ends because the
 * callback refers to other locals. The timing tests step simulated frames of 1/60 s against a
 * three-second load. The overlay tests call the state changes directly, where the outcome depends
 * on the state before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/NotiManager.h"
#include "game/world/GameStateManager.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// One notification as a subscriber received it. The defaulted comparison lets a whole history be
// checked at once, including its order and any surplus entry.
struct Change {
  GameState current, last;
  friend bool operator==(const Change&, const Change&) = default;
};

TEST(GameStateFlowTest, StartupGoesToLoadMainThenToMap1AfterThreeSecondsWithoutOverlay) {
  SimFixture sim;
  sim.LoadScene(SceneIndex::kStartup);
  std::vector<Change> changes;
  int token = 0;
  GameStateManager::Subscribe(&token, [&](GameState c, GameState l, const std::any&) {
    changes.push_back({c, l});
  });

  sim.Frame();
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadMain);
  EXPECT_EQ(GameStateManager::LastState(), GameState::None);

  // The first frame plus 2.9 s stays just under three seconds, and the next 0.15 s passes it, so
  // the switch is pinned to that short span.
  sim.Advance(2.9);
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadMain);
  EXPECT_EQ(sim.world().activeSceneIndex(), SceneIndex::kStartup);
  sim.Advance(0.15);
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::Map1);
  EXPECT_EQ(sim.world().activeSceneIndex(), SceneIndex::kMap1);
  EXPECT_EQ(changes, (std::vector<Change>{{GameState::LoadMain, GameState::None},
                                          {GameState::Map1, GameState::LoadMain}}));
  ASSERT_NE(NotiManager::instance, nullptr) << "the notice manager outlives the start-up scene";
  EXPECT_FALSE(NotiManager::instance->objLoading->activeSelf())
      << "entering the first map from the loading screen shows no overlay";
  GameStateManager::Unsubscribe(&token);
}

TEST(GameStateFlowTest, LoadingBarCountsToOneHundredPercent) {
  SimFixture sim;
  sim.LoadScene(SceneIndex::kStartup);
  Text* percent = sim.world().Find("LoadingScreen/Bar/Percent")->GetComponent<Text>();
  Image* fill = sim.world().Find("LoadingScreen/Bar/Fill")->GetComponent<Image>();
  // What the bar says at the moment the first map is asked for: the scene
  // (and the text with it) is gone after that frame.
  std::string whenLeaving;
  int token = 0;
  GameStateManager::Subscribe(&token, [&](GameState current, GameState, const std::any&) {
    // The text must already say 100% when subscribers hear of Map1, so the bar has to be updated
    // before the state changes.
    if (current == GameState::Map1) whenLeaving = percent->text;
  });

  std::vector<int> shown;
  // The limit of 600 frames, ten simulated seconds, ends the loop if the map is never entered.
  for (int frame = 0; frame < 600 && sim.world().activeSceneIndex() == SceneIndex::kStartup;
       ++frame) {
    // Ninety frames are 1.5 s, half of the load. The text is compared with the actual fill and not
    // with a fixed 50%, since the fill may be slightly off the middle.
    if (frame == 90) {
      EXPECT_NEAR(fill->fillAmount, 0.5f, 0.02f) << "halfway after 1.5 s";
      EXPECT_EQ(percent->text,
                std::to_string(static_cast<int>(RoundHalfEven(fill->fillAmount * 100.0))) + "%");
    }
    sim.Frame();
    // Once the scene has changed, percent points to an object that is gone, so the loop leaves
    // before reading it.
    if (sim.world().activeSceneIndex() != SceneIndex::kStartup) break;
    ASSERT_FALSE(percent->text.empty());
    ASSERT_EQ(percent->text.back(), '%') << percent->text;
    // std::stoi stops at the percent sign, so "42%" gives 42.
    shown.push_back(std::stoi(percent->text));
  }
  GameStateManager::Unsubscribe(&token);

  EXPECT_EQ(sim.world().activeSceneIndex(), SceneIndex::kMap1);
  EXPECT_EQ(whenLeaving, "100%") << "the bar is full when the map is entered";
  ASSERT_FALSE(shown.empty());
  // One frame is 1/180 of the load, about 0.56%, which rounds to 1 at most. One frame before the
  // end the bar is at about 99.4%, which rounds to 99.
  EXPECT_LE(shown.front(), 1);
  EXPECT_GE(shown.back(), 99) << "the last frame before the full bar";
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_LE(shown[i - 1], shown[i]) << "the percentage never goes back, frame " << i;
}

TEST(GameStateFlowTest, TheLoadingScreenFitsEveryScreenAndItsIconRidesTheBar) {
  struct Screen {
    float width, height;
  };
  const Screen screens[] = {{540, 960}, {960, 540}, {1080, 2400}, {2400, 1080}, {320, 240}};
  for (const Screen& screen : screens) {
    SimFixture sim;
    sim.engine().input().SetScreenSize({screen.width, screen.height});
    sim.LoadScene(SceneIndex::kStartup);
    const std::string name = std::to_string(static_cast<int>(screen.width)) + "x" +
                             std::to_string(static_cast<int>(screen.height));
    auto rect = [&](const char* path) {
      return sim.world().Find(path)->GetComponent<RectTransform>()->screenRect();
    };
    sim.Advance(1.5);
    for (const char* path :
         {"LoadingScreen/Logo", "LoadingScreen/Bar", "LoadingScreen/Bar/Percent"}) {
      // The half pixel of slack on each side absorbs rounding in the layout.
      const UiRect r = rect(path);
      EXPECT_GE(r.min.x, -0.5f) << path << " on " << name;
      EXPECT_GE(r.min.y, -0.5f) << path << " on " << name;
      EXPECT_LE(r.max().x, screen.width + 0.5f) << path << " on " << name;
      EXPECT_LE(r.max().y, screen.height + 0.5f) << path << " on " << name;
      // A rectangle without width could pass the four bounds above, so the width is checked too.
      EXPECT_GT(r.size.x, 0) << path << " on " << name;
    }
    const UiRect bar = rect("LoadingScreen/Bar");
    EXPECT_NEAR(bar.center().x, screen.width / 2, 1) << name << ": centred";
    // Screen y grows upwards here, so the logo's lower edge must lie above the bar's upper edge.
    EXPECT_GT(rect("LoadingScreen/Logo").min.y, bar.max().y) << name << ": the logo over the bar";
    // Halfway through, the icon is halfway along the bar.
    const UiRect icon = rect("LoadingScreen/Bar/Icon");
    // The icon may be off by 5% of the bar's width, for example 20 pixels on a bar 400 wide.
    EXPECT_NEAR(icon.center().x, bar.center().x, bar.size.x * 0.05f) << name;
    EXPECT_NEAR(icon.center().y, bar.center().y, bar.size.y) << name;
  }
}

TEST(GameStateFlowTest, OverlayRulesFollowThePreviousState) {
  SimFixture sim;
  sim.LoadScene(SceneIndex::kStartup);
  // This frame enters LoadMain, the state that the first case below starts from.
  sim.Frame();  // LoadMain
  SceneObject* overlay = NotiManager::instance->objLoading;
  struct Case {
    void (*change)(const std::any&);
    bool shown;
  };
  // Map1 after LoadMain: hidden; MiniGame: shown; Map1 after MiniGame: shown;
  // Map2: shown; LoadMain: never.
  const Case cases[] = {{&GameStateManager::Map1, false},
                        {&GameStateManager::MiniGame, true},
                        {&GameStateManager::Map1, true},
                        {&GameStateManager::Map2, true},
                        {&GameStateManager::LoadMain, false}};
  // The cases form a chain: each starts in the state the one before it left, so their order
  // matters. Map1 appears twice and differs only in its predecessor.
  for (const Case& c : cases) {
    // Hiding the overlay first means that a visible one was shown by this change and not left over
    // from the last.
    overlay->SetActive(false);
    c.change({});
    EXPECT_EQ(overlay->activeSelf(), c.shown) << GameStateName(GameStateManager::CurrentState());
  }
}

TEST(GameStateFlowTest, WithoutANoticeManagerAChangeOnlyUpdatesStatesAndSubscribers) {
  SimFixture sim;
  // No scene is loaded, so nothing has created a notice manager, and the change has to work with
  // the null instance.
  ASSERT_EQ(NotiManager::instance, nullptr);
  int calls = 0;
  int token = 0;
  GameStateManager::Subscribe(&token, [&](GameState, GameState, const std::any&) { ++calls; });
  GameStateManager::Map2();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::Map2);
  GameStateManager::Unsubscribe(&token);
}

}  // namespace
}  // namespace gf
