/*
 * Checks when a speed upgrade reaches a hired worker and when the camera overview shows it. Both
 * tests loop over one table of worker kinds and use a new fixture for each, so no worker or camera
 * state carries over. The message names a target, a track and whether it is a start message, but
 * no value; the level has to be saved before the message is posted.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/nav/NavAgent.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "tests/game/staff/StaffFixture.h"

namespace gf {
namespace {

// The common view of the three worker classes: the object to locate and the agent whose speed is
// checked.
struct Hired {
  SceneObject* object;
  NavAgent* agent;
};

struct Kind {
  const char* target;
  std::function<Hired(StaffFixture&)> hire;
};

// Each name must match an upgrade target registered by the fixture and the nameUpgrade of the
// worker hired beside it.
const Kind kKinds[] = {
    {"FarmStaff",
     [](StaffFixture& f) {
       FarmStaffController& w = f.FarmWorker({0, 0, 0});
       return Hired{&w.gameObject(), w.agent};
     }},
    {"ShopStaff",
     [](StaffFixture& f) {
       MiniMartStaffController& w = f.ShopHauler({0, 0, 0});
       return Hired{&w.gameObject(), w.agent};
     }},
    {"MachineStaff",
     [](StaffFixture& f) {
       MachineStaffController& w = f.MachineHauler({0, 0, 0});
       return Hired{&w.gameObject(), w.agent};
     }},
};

void Post(const std::string& target, TypeActionUpgrade track, bool isStart) {
  Observer::EventDispatcher::Instance()->PostEvent(EventID::UpgradeStats,
                                                   MessageUpgrade{target, track, isStart});
}

TEST(StaffUpgradeTest, AWorkerWalksAtFifteenTimesItsSpeedValueAndOnlyAPurchaseIsShown) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.target);
    StaffFixture f;
    const Hired worker = kind.hire(f);
    EXPECT_FLOAT_EQ(worker.agent->speed, 15) << "level 0 applied at start-up";
    EXPECT_FALSE(f.overview->isViewing) << "start-up is not shown";

    PlayerPrefSave::SaveLevelUpgrade(kind.target, TypeActionUpgrade::Speed);  // value 1.5
    // Level 1 is already saved here, so a worker that reloaded on any target's message would jump
    // to 22.5.
    Post("Player", TypeActionUpgrade::Speed, false);
    EXPECT_FLOAT_EQ(worker.agent->speed, 15) << "another target's message changes nothing";
    EXPECT_FALSE(f.overview->isViewing);

    // The track of the message is not looked at: a worker's upgrade is speed.
    Post(kind.target, TypeActionUpgrade::Stack, false);
    // 15 times the level 1 value: 15 * 1.5 = 22.5.
    EXPECT_FLOAT_EQ(worker.agent->speed, 22.5f);
    EXPECT_TRUE(f.overview->isViewing) << "a purchase is shown by the camera";
    // Gives the follow point time to travel to the worker before its position is compared.
    f.Advance(1.1);
    EXPECT_NEAR(glm::distance(f.overview->posCameraFollow->position(),
                              worker.object->transform().position()),
                0.0f, 0.05f)
        << "on the worker";
  }
}

TEST(StaffUpgradeTest, ASavedLevelIsAppliedAtStartUpWithoutMovingTheCamera) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.target);
    StaffFixture f;
    // Saved before hiring, because the builder already runs the frame in which the worker starts
    // up.
    PlayerPrefSave::SaveLevelUpgrade(kind.target, TypeActionUpgrade::Speed);
    const Hired worker = kind.hire(f);
    EXPECT_FLOAT_EQ(worker.agent->speed, 22.5f);
    EXPECT_FALSE(f.overview->isViewing);
    // Carries the worker's own name and track, so the start flag is what keeps the camera still.
    Post(kind.target, TypeActionUpgrade::Speed, true);
    EXPECT_FALSE(f.overview->isViewing) << "a start message is never shown";
  }
}

}  // namespace
}  // namespace gf
