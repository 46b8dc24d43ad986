/*
 * Checks how the manager changes the saved balance, looks up upgrade values and hands jobs to idle
 * workers. The staff tests place piles, stalls, machines, fields and workers through a fixture,
 * then either build a job list to inspect its contents and order, or run a tick, which also sends
 * workers out. A sent worker and its target are tied together by the worker's isWorking flag and
 * the target's objStaff, and both have to be cleared when the job ends. Among shop jobs the
 * smallest score is served first.
 */
#include "game/world/GameManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/PlayerPrefSave.h"
#include "tests/game/staff/StaffFixture.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

TEST(GameManagerTest, ChangeMoneyDoublesOnlyGainsWhileBoostedAndNeverGoesBelowZero) {
  struct Case {
    double change;
    bool doubled;
    double after;
  };
  // From 100, a gain of 10 gives 110, or 120 when doubled, while a loss of 10 gives 90 even with
  // the boost on. A loss of 500 would reach -400 and stops at 0; the gain of 0.5 shows that
  // fractions are kept.
  const Case cases[] = {
      {10, false, 110}, {10, true, 120}, {-10, true, 90}, {-500, false, 0}, {0.5, false, 100.5}};
  for (const Case& c : cases) {
    FarmFixture farm;
    // The expected balances are counted from 100, so the saved value is reset for each case.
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
  // The capture starts after the two reads inside the track, so the line counts below cover just
  // the reads that miss.
  ScopedLogCapture log;
  EXPECT_FLOAT_EQ(gm.ValueUpgrade("Juicer", 7, TypeActionUpgrade::Stack), 6.0f)
      << "the last level's value";
  // A second miss on the same track returns the same value but adds no line, even though the level
  // differs (9 after 7).
  EXPECT_FLOAT_EQ(gm.ValueUpgrade("Juicer", 9, TypeActionUpgrade::Stack), 6.0f);
  EXPECT_EQ(log.lines(), 1);
  // An unknown name has no last level to fall back on, so it gives 0. It still logs a line of its
  // own: the earlier miss on the Juicer does not silence it.
  EXPECT_FLOAT_EQ(gm.ValueUpgrade("Nobody", 0, TypeActionUpgrade::Speed), 0.0f);
  EXPECT_EQ(log.lines(), 2);
}

TEST(GameManagerTest, AssignmentRoundsStartAfterTwoAndThreeSecondsAndRepeatEverySecond) {
  FarmFixture farm;  // the manager started one frame in
  // The counts are read about 0.05 s to either side of a whole second (2.95, 3.05, 4.05 and 5.05),
  // away from the moment a round fires. They grow by 2 at first and then by 3 each second, once
  // the machine round has joined.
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
    // The negative balance has to be saved before the component is added: the object is active, so
    // start-up corrects the balance during AddComponent and no frame is needed.
    PlayerPrefSave::SetMoney(-30);
    SceneObject* o = sim.Create("GameManager");
    o->AddComponent<GameManager>();
    EXPECT_EQ(PlayerPrefSave::Money(), 0) << "a negative saved balance is raised to 0";
  }
  SimFixture sim;
  SceneObject* o = sim.Create("GameManager");
  // On an inactive object start-up waits until SetActive(true), which leaves time to set IsTest
  // before it is read.
  o->SetActive(false);
  o->AddComponent<GameManager>().IsTest = true;
  o->SetActive(true);
  EXPECT_EQ(PlayerPrefSave::Money(), 1000000);
}

// Work assignment -------------------------------------------------------------

TEST(GameManagerTest, AShopJobNeedsTwoFreePlacesUnitsInThePileAndAStallNobodyHas) {
  struct Case {
    const char* what;
    int stallUnits;  // of 4 places
    int pileUnits;   // of 8 slots
    int pileProduct;
    bool taken;
    bool job;
    float score;  // stall fill × (1 − pile fill)
  };
  // Two of 4 places and 4 of 8 slots score 0.5 × (1 − 0.5) = 0.25. A score of 0 is still a job,
  // and the most urgent kind: an empty stall or a full pile gives it. The cases without a job are
  // told apart by the size of the list, not by the score.
  const Case cases[] = {
      {"two free places", 2, 4, 0, false, true, 0.25f},
      {"one free place", 3, 4, 0, false, false, 0},
      {"an empty pile", 0, 0, 0, false, false, 0},
      {"an empty stall", 0, 2, 0, false, true, 0},
      {"a full pile", 2, 8, 0, false, true, 0},
      {"a stall already taken", 0, 4, 0, true, false, 0},
      {"another product", 0, 4, 1, false, false, 0},
  };
  for (const Case& c : cases) {
    StaffFixture f;
    f.Pile({0, 0, 0}, c.pileProduct, 8, c.pileUnits);
    StallController& stall = f.Stall({6, 0, 0}, 0, 4, c.stallUnits);
    // The player is the taker here, so the stall is blocked by objStaff being set at all, not by a
    // hauler being on the way.
    if (c.taken) stall.objStaff = &f.player();
    f.manager().BuildMiniMartWork();
    const auto& jobs = f.manager().workDataMiniMarts;
    // A wrong size ends the test here, before jobs[0] could be read from an empty list.
    ASSERT_EQ(jobs.size(), c.job ? 1u : 0u) << c.what;
    if (c.job) {
      EXPECT_FLOAT_EQ(jobs[0].percentOfWork, c.score) << c.what;
    }
  }
}

TEST(GameManagerTest, TheEmptierStallGetsTheFirstIdleHaulerAndTheOtherStallTheNext) {
  StaffFixture f;
  MiniMartStaffController& first = f.ShopHauler({-5, 0, 0});
  MiniMartStaffController& second = f.ShopHauler({-5, 0, 3});
  f.Pile({0, 0, 0}, 0, 8, 4);
  // The pile is half full, so this stall scores 2/8 × 0.5 = 0.125 and the next one 1/8 × 0.5 =
  // 0.0625. The emptier stall is placed second on purpose: being served first then comes from its
  // score and not from its place in the registry.
  StallController& fuller = f.Stall({6, 0, 0}, 0, 8, 2);
  StallController& emptier = f.Stall({6, 0, 6}, 0, 8, 1);
  f.manager().MiniMartStaffTick();
  EXPECT_EQ(emptier.objStaff, &first.gameObject());
  EXPECT_EQ(first.stall, &emptier);
  EXPECT_EQ(fuller.objStaff, &second.gameObject());
  EXPECT_EQ(second.stall, &fuller);
  EXPECT_TRUE(first.isWorking && second.isWorking);
}

TEST(GameManagerTest, AStallTakenByOneJobIsPassedOverByTheLessUrgentOnes) {
  StaffFixture f;
  MiniMartStaffController& first = f.ShopHauler({-5, 0, 0});
  MiniMartStaffController& second = f.ShopHauler({-5, 0, 3});
  // With the stall at 2/8, this pile scores 0.25 × (1 − 0.25) = 0.1875 and the fuller one 0.25 ×
  // (1 − 0.75) = 0.0625, so the pile placed second wins.
  f.Pile({0, 0, 0}, 0, 8, 2);
  StorageField& fuller = f.Pile({0, 0, 6}, 0, 8, 6);
  StallController& stall = f.Stall({6, 0, 0}, 0, 8, 2);
  f.manager().MiniMartStaffTick();
  // Both jobs are listed because the stall was free when the list was built. The first job sent
  // claims the stall, and the second is dropped while sending, which leaves the other hauler idle.
  ASSERT_EQ(f.manager().workDataMiniMarts.size(), 2u);
  EXPECT_EQ(first.storage, &fuller) << "the fuller pile is the more urgent source";
  EXPECT_EQ(stall.objStaff, &first.gameObject());
  EXPECT_FALSE(second.isWorking) << "one hauler per stall";
  EXPECT_EQ(f.manager().staffJobsSent(), 1);
}

TEST(GameManagerTest, EqualScoresAreServedInRegistryOrderStorageFirst) {
  StaffFixture f;
  StorageField& a1 = f.Pile({0, 0, 0}, 0, 8, 4);
  StorageField& a2 = f.Pile({0, 0, 4}, 0, 8, 4);
  // This pile holds product 1, which neither stall sells, so it adds nothing to the shop list and
  // first matters for the machines.
  StorageField& b = f.Pile({0, 0, 8}, 1, 8, 4);
  StallController& t1 = f.Stall({8, 0, 0}, 0, 8, 2);
  StallController& t2 = f.Stall({8, 0, 6}, 0, 8, 2);
  f.manager().BuildMiniMartWork();
  const auto& shop = f.manager().workDataMiniMarts;
  // The four pairs all score 2/8 × 0.5 = 0.125, so sorting by score must leave ties in the order
  // they were built: storage in the outer loop, stall in the inner one.
  const std::vector<std::pair<StorageField*, BaseFarm*>> expected = {
      {&a1, &t1}, {&a1, &t2}, {&a2, &t1}, {&a2, &t2}};
  ASSERT_EQ(shop.size(), expected.size());
  for (size_t i = 0; i < shop.size(); ++i) {
    EXPECT_EQ(shop[i].WorkFrom, expected[i].first) << i;
    EXPECT_EQ(shop[i].WorkTo, expected[i].second) << i;
  }

  // Machines: storage, then machine, then material slot.
  MachineController& m1 = f.Machine({-10, 0, 0}, {0, 1, 0});
  MachineController& m2 = f.Machine({-10, 0, 12}, {0});
  f.manager().BuildMachineWork();
  struct Job {
    StorageField* from;
    MachineController* to;
    int slot;
  };
  // Product 0 fits slots 0 and 2 of m1 and slot 0 of m2, which gives three jobs for each of the
  // first two piles. Pile b fits slot 1 of m1 alone, the seventh job.
  const Job jobs[] = {{&a1, &m1, 0}, {&a1, &m1, 2}, {&a1, &m2, 0}, {&a2, &m1, 0},
                      {&a2, &m1, 2}, {&a2, &m2, 0}, {&b, &m1, 1}};
  const auto& machine = f.manager().workDataMachines;
  ASSERT_EQ(machine.size(), std::size(jobs));
  for (size_t i = 0; i < machine.size(); ++i) {
    EXPECT_EQ(machine[i].WorkFrom, jobs[i].from) << i;
    EXPECT_EQ(machine[i].WorkTo, jobs[i].to) << i;
    EXPECT_EQ(machine[i].numberMaterial, jobs[i].slot) << i;
  }
}

TEST(GameManagerTest, AMachineJobNeedsRoomInTheSlotAndATakenMachineWaitsForItsHauler) {
  StaffFixture f;
  MachineStaffController& hauler = f.MachineHauler({-5, 0, 0});
  f.Pile({0, 0, 0}, 1, 8, 6);
  MachineController& machine = f.Machine({8, 0, 0}, {0, 1});
  while (machine.CapacityLeft(0) > 0) machine.TakeOne(0);  // the first material is full
  machine.TakeOne(1);
  f.manager().BuildMachineWork();
  ASSERT_EQ(f.manager().workDataMachines.size(), 1u) << "the full slot is no job";
  // One unit fills a quarter of the slot and 6 of 8 units fill the pile to 0.75, so the score is
  // 0.25 × 0.25 = 0.0625.
  EXPECT_FLOAT_EQ(f.manager().workDataMachines[0].percentOfWork, 0.25f * (1 - 0.75f));

  // A taken stall is left out when the shop list is built; a taken machine stays listed and is
  // refused at the moment of sending.
  machine.objStaff = &f.player();  // someone else's job
  f.manager().MachineStaffTick();
  EXPECT_EQ(f.manager().workDataMachines.size(), 1u) << "still a candidate";
  EXPECT_FALSE(hauler.isWorking) << "but nobody is sent to a taken machine";
  machine.objStaff = nullptr;
  f.manager().MachineStaffTick();
  ASSERT_TRUE(hauler.isWorking);
  EXPECT_EQ(hauler.machine, &machine);
  EXPECT_EQ(hauler.numberMaterial, 1);
}

TEST(GameManagerTest, EachIdleFarmWorkerTakesTheFirstFreeFieldThatIsNotGrowing) {
  struct Case {
    std::vector<StatusField> fields;
    std::vector<int> sentTo;  // per worker: field index, -1 idle
  };
  // In the third case worker 0 takes field 0, worker 1 skips the growing field and takes field 2,
  // and worker 2 finds nothing left. A field given away earlier in the same tick must therefore
  // count as taken.
  const Case cases[] = {
      {{StatusField::free}, {0, -1, -1}},
      {{StatusField::growing, StatusField::havest}, {1, -1, -1}},
      {{StatusField::free, StatusField::growing, StatusField::havest}, {0, 2, -1}},
      {{StatusField::growing}, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    StaffFixture f;
    std::vector<FarmStaffController*> workers;
    for (int w = 0; w < 3; ++w)
      workers.push_back(&f.FarmWorker({-8, 0, static_cast<float>(w) * 2}));
    std::vector<FieldController*> fields;
    for (size_t i = 0; i < c.fields.size(); ++i) {
      const float x = static_cast<float>(i) * 6;
      FieldController& field = f.Field({{x, 0, 6}, {x + 1.3f, 0, 6}});
      if (c.fields[i] != StatusField::free) {
        // The cells are marked as planted before the status changes, so that cells and field
        // agree.
        for (ItemOnField* cell : field.ListItemOnField) cell->onTree = true;
        field.ChangeItemOnField(c.fields[i]);
      }
      fields.push_back(&field);
    }
    f.manager().FarmerStaffTick();
    for (size_t w = 0; w < workers.size(); ++w) {
      const int want = c.sentTo[w];
      SCOPED_TRACE("worker " + std::to_string(w) + " of case with " +
                   std::to_string(c.fields.size()) + " fields");
      EXPECT_EQ(workers[w]->isWorking, want >= 0);
      EXPECT_EQ(workers[w]->field, want >= 0 ? fields[static_cast<size_t>(want)] : nullptr);
      if (want >= 0) {
        EXPECT_EQ(fields[static_cast<size_t>(want)]->objStaff, &workers[w]->gameObject());
      }
    }
  }
}

TEST(GameManagerTest, AWorkerSwitchedOffIsPassedOverSoItsJobGoesToTheNextOne) {
  StaffFixture f;
  // This hauler is placed first and would get the job if it were switched on.
  MiniMartStaffController& off = f.ShopHauler({-5, 0, 0});
  MiniMartStaffController& on = f.ShopHauler({-5, 0, 3});
  f.Pile({0, 0, 0}, 0, 8, 4);
  StallController& stall = f.Stall({6, 0, 0}, 0, 8, 0);
  off.gameObject().SetActive(false);
  f.manager().MiniMartStaffTick();
  EXPECT_FALSE(off.isWorking) << "it could never walk the job, and the stall would stay taken";
  EXPECT_EQ(stall.objStaff, &on.gameObject());
}

TEST(GameManagerTest, AJobEndFreesTheWorkerAndItsTarget) {
  StaffFixture f;
  FarmStaffController& farmer = f.FarmWorker({-8, 0, 0});
  MiniMartStaffController& shop = f.ShopHauler({-8, 0, 3});
  MachineStaffController& mill = f.MachineHauler({-8, 0, 6});
  FieldController& field = f.Field({{0, 0, 6}});
  StallController& stall = f.Stall({8, 0, 0}, 0, 4, 0);
  MachineController& machine = f.Machine({8, 0, 12}, {0});
  // The links are set by hand instead of by a tick, so the test depends on the three Remove calls
  // alone. Each must clear both sides: a target whose objStaff stayed set would be passed over in
  // later rounds.
  farmer.isWorking = shop.isWorking = mill.isWorking = true;
  field.objStaff = &farmer.gameObject();
  stall.objStaff = &shop.gameObject();
  machine.objStaff = &mill.gameObject();
  f.manager().RemoveFarmerStaff(&farmer, &field);
  f.manager().RemoveMiniMartStaff(&shop, &stall);
  f.manager().RemoveMachineStaff(&mill, &machine);
  EXPECT_FALSE(farmer.isWorking || shop.isWorking || mill.isWorking);
  EXPECT_EQ(field.objStaff, nullptr);
  EXPECT_EQ(stall.objStaff, nullptr);
  EXPECT_EQ(machine.objStaff, nullptr);
}

}  // namespace
}  // namespace gf
