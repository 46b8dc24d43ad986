#include "game/world/GameManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/PlayerPrefSave.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

TEST(GameManagerTest, ChangeMoneyDoublesOnlyGainsWhileBoostedAndNeverGoesBelowZero) {
  struct Case {
    double change;
    bool doubled;
    double after;
  };
  const Case cases[] = {
      {10, false, 110}, {10, true, 120}, {-10, true, 90}, {-500, false, 0}, {0.5, false, 100.5}};
  for (const Case& c : cases) {
    FarmFixture farm;
    PlayerPrefSave::SetMoney(100);
    farm.manager().doubleMoney = c.doubled;
    farm.manager().ChangeMoney(c.change, false);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), c.after) << c.change << (c.doubled ? " doubled" : "");
  }
}

TEST(GameManagerTest, ValueUpgradeReadsTheTrackAndLogsOnceOutsideIt) {
  FarmFixture farm;
  const GameManager& gm = farm.manager();
  EXPECT_FLOAT_EQ(gm.ValueUpgrade("Juicer", 0, TypeActionUpgrade::Speed), 3.0f);
  EXPECT_FLOAT_EQ(gm.ValueUpgrade("Juicer", 1, TypeActionUpgrade::Stack), 6.0f);
  ScopedLogCapture log;
  EXPECT_FLOAT_EQ(gm.ValueUpgrade("Juicer", 7, TypeActionUpgrade::Stack), 6.0f)
      << "the last level's value";
  EXPECT_FLOAT_EQ(gm.ValueUpgrade("Juicer", 9, TypeActionUpgrade::Stack), 6.0f);
  EXPECT_EQ(log.lines(), 1);
  EXPECT_FLOAT_EQ(gm.ValueUpgrade("Nobody", 0, TypeActionUpgrade::Speed), 0.0f);
  EXPECT_EQ(log.lines(), 2);
}

TEST(GameManagerTest, AssignmentRoundsStartAfterTwoAndThreeSecondsAndRepeatEverySecond) {
  FarmFixture farm;  // the manager started one frame in
  farm.Advance(2.95);
  EXPECT_EQ(farm.manager().idleStaffRounds(), 0);
  farm.Advance(0.1);  // 3 s: the farm and shop rounds
  EXPECT_EQ(farm.manager().idleStaffRounds(), 2);
  farm.Advance(1.0);  // 4 s: farm, shop and the first machine round
  EXPECT_EQ(farm.manager().idleStaffRounds(), 5);
  farm.Advance(1.0);
  EXPECT_EQ(farm.manager().idleStaffRounds(), 8);
}

TEST(GameManagerTest, StartUpRestoresTheSavedBalanceAndTestModeGivesAMillion) {
  {
    SimFixture sim;
    PlayerPrefSave::SetMoney(-30);
    SceneObject* o = sim.Create("GameManager");
    o->AddComponent<GameManager>();
    EXPECT_EQ(PlayerPrefSave::Money(), 0) << "a negative saved balance is raised to 0";
  }
  SimFixture sim;
  SceneObject* o = sim.Create("GameManager");
  o->SetActive(false);
  o->AddComponent<GameManager>().IsTest = true;
  o->SetActive(true);
  EXPECT_EQ(PlayerPrefSave::Money(), 1000000);
}

}  // namespace
}  // namespace gf
