/*
 * Checks how long the camera overview shows a target, when it runs the action passed with it, and
 * that upgrades trigger a showing. The tests call ViewTarget directly or go through the upgrade
 * event and the purchase rules, then step the game time and read the rig's active state and the
 * follow point. Times are checked slightly before and after each expected moment, because the
 * clock moves in whole frames.
 */
#include "game/ui/CameraOverview.h"

#include <gtest/gtest.h>

#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/progression/UpgradeLevels.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// Adds an overview to the farm, whose manager and player already exist when this constructor runs.
// The target is off the origin, so arriving there is a real move of the follow point.
class OverviewFixture : public FarmFixture {
 public:
  OverviewFixture() {
    SceneObject* o = Create("Overview");
    o->SetActive(false);
    rig = Create("Rig");
    point = Create("Point");
    overview = &o->AddComponent<CameraOverview>();
    overview->virtualCamera = rig;
    overview->posCameraFollow = &point->transform();
    o->SetActive(true);
    target = Create("Target");
    target->transform().SetPosition({10, 0, 10});
    Frame();
  }
  SceneObject* rig = nullptr;
  SceneObject* point = nullptr;
  SceneObject* target = nullptr;
  CameraOverview* overview = nullptr;
};

TEST(CameraOverviewTest, AOneTargetShowingGlidesThereAndReleasesAfterThreeSeconds) {
  OverviewFixture f;
  EXPECT_FALSE(f.rig->activeSelf());
  f.overview->ViewTarget(&f.target->transform());
  EXPECT_TRUE(f.rig->activeSelf());
  // Just past the 1 s glide. The next steps reach 2.95 s, still showing, and 3.05 s, released.
  f.Advance(1.05);
  EXPECT_NEAR(glm::distance(f.point->transform().position(), Vec3(10, 0, 10)), 0.0f, 1e-4);
  f.Advance(1.9);
  EXPECT_TRUE(f.rig->activeSelf());
  f.Advance(0.1);
  EXPECT_FALSE(f.rig->activeSelf());
  EXPECT_FALSE(f.overview->isViewing);
}

TEST(CameraOverviewTest, ASecondShowingWhileOneRunsIsDroppedWithItsAction) {
  OverviewFixture f;
  int first = 0, second = 0;
  f.overview->ViewTarget(&f.target->transform(), [&] { ++first; });
  f.overview->ViewTarget(&f.player().transform(), [&] { ++second; });
  // Longer than one showing with an action, which takes 2 s. A queued second request would keep
  // the rig on here, so this tells dropping from queuing.
  f.Advance(2.5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(f.rig->activeSelf()) << "a showing with an action holds for 1 s after arriving";
}

TEST(CameraOverviewTest, AShowingWithAnActionRunsItOnArrivalAndReleasesTwoSecondsAfterTheCall) {
  OverviewFixture f;
  int shown = 0;
  f.overview->ViewTarget(&f.target->transform(), [&] { ++shown; });
  f.Advance(0.95);
  EXPECT_EQ(shown, 0) << "the action waits for the 1 s glide";
  f.Advance(0.1);
  EXPECT_EQ(shown, 1);
  // The total is now 1.9 s, just short of release; the last step brings it to 2 s.
  f.Advance(0.85);
  EXPECT_TRUE(f.rig->activeSelf());
  EXPECT_TRUE(f.overview->isViewing);
  f.Advance(0.1);
  EXPECT_FALSE(f.rig->activeSelf());
  EXPECT_FALSE(f.overview->isViewing);

  // Once released, the next request shows again.
  f.overview->ViewTarget(&f.player().transform(), [&] { ++shown; });
  f.Advance(1.05);
  EXPECT_EQ(shown, 2);
}

TEST(CameraOverviewTest, AnUpgradeMessageFocusesTheCameraOnTheCarrier) {
  OverviewFixture f;
  f.carrier().nameUpgrade = "Player";
  // The level is saved before the event goes out, because the message names the upgrade but
  // carries no level. One step up from 4 gives the 6 expected below.
  PlayerPrefSave::SaveLevelUpgrade("Player", TypeActionUpgrade::Stack);
  Observer::EventDispatcher::Instance()->PostEvent(
      EventID::UpgradeStats, MessageUpgrade{"Player", TypeActionUpgrade::Stack, false});
  // No time is advanced between the post and these checks, so the event has to be handled within
  // PostEvent itself.
  EXPECT_EQ(f.carrier().MaxProduct, 6);
  EXPECT_TRUE(f.overview->isViewing);
  EXPECT_TRUE(f.rig->activeSelf());
}

TEST(CameraOverviewTest, ALevelBoughtThroughTheRulesShowsTheUpgradedCarrier) {
  OverviewFixture f;
  f.carrier().nameUpgrade = "Player";
  // The level costs 10, so 25 leaves 15 and the purchase goes through.
  PlayerPrefSave::SetMoney(25);
  const InfoUpgrade* info = f.upgrades().Find("Player");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(UpgradeLevels::BuyWithMoney(*info, TypeActionUpgrade::Stack), UpgradeResult::Bought);
  EXPECT_EQ(f.carrier().MaxProduct, 6);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 15);
  EXPECT_TRUE(f.overview->isViewing);
  // Release by 2.05 s shows that this showing uses the timing with an action; without one the rig
  // would stay on for 3 s.
  f.Advance(2.05);
  EXPECT_FALSE(f.rig->activeSelf());
}

}  // namespace
}  // namespace gf
