#include "game/staff/StaffCensus.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "tests/game/staff/StaffFixture.h"

namespace gf {
namespace {

// The report's head count: only workers in play count as hired, a busy
// flag counts where it is, and the busy share is worker-frames, not frames.
TEST(StaffCensusTest, CountsHiredWorkersByKindAndTheirBusyShare) {
  StaffFixture fx;
  FarmStaffController& tending = fx.FarmWorker({0, 0, 0});
  FarmStaffController& waiting = fx.FarmWorker({2, 0, 0});
  FarmStaffController& notHired = fx.FarmWorker({4, 0, 0});
  MiniMartStaffController& hauler = fx.ShopHauler({6, 0, 0});
  fx.Frame();
  notHired.gameObject().SetActive(false);
  tending.isWorking = true;
  hauler.isWorking = true;

  StaffCensus census;
  census.Take(fx.manager());
  EXPECT_EQ(census.now[StaffCensus::kFarm].hired, 2);
  EXPECT_EQ(census.now[StaffCensus::kFarm].busy, 1);
  EXPECT_EQ(census.now[StaffCensus::kShop].hired, 1);
  EXPECT_EQ(census.now[StaffCensus::kShop].busy, 1);
  EXPECT_EQ(census.now[StaffCensus::kMachine].hired, 0);
  EXPECT_EQ(census.now[StaffCensus::kTree].hired, 0);

  StaffUsage usage;
  usage.Sample(census);  // farm: 1 of 2 busy
  waiting.isWorking = true;
  census.Take(fx.manager());
  usage.Sample(census);  // farm: 2 of 2 busy
  EXPECT_DOUBLE_EQ(usage.BusyShare(StaffCensus::kFarm), 3.0 / 4.0);
  EXPECT_DOUBLE_EQ(usage.BusyShare(StaffCensus::kShop), 1.0);
  EXPECT_DOUBLE_EQ(usage.BusyShare(StaffCensus::kMachine), 0.0) << "nobody hired";
}

}  // namespace
}  // namespace gf
