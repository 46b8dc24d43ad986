#include "game/staff/WorkData.h"

#include <gtest/gtest.h>

#include <vector>

namespace gf {
namespace {

TEST(WorkDataTest, SortingPutsLowScoresFirstAndKeepsTheOrderOfEqualOnes) {
  // Enough jobs that a sort which is only stable for short lists would show.
  const float scores[] = {0.5f, 0.f, 0.25f, 0.75f};
  std::vector<WorkData> jobs;
  for (int i = 0; i < 60; ++i) jobs.push_back({nullptr, nullptr, scores[(i * 7) % 4], i});
  std::vector<WorkData> scratch;
  for (int round = 0; round < 2; ++round) {  // the second reuses the scratch room
    std::vector<WorkData> sorted = jobs;
    SortWorkByScore(sorted, scratch);
    ASSERT_EQ(sorted.size(), jobs.size());
    for (size_t i = 1; i < sorted.size(); ++i) {
      const WorkData& a = sorted[i - 1];
      const WorkData& b = sorted[i];
      ASSERT_LE(a.percentOfWork, b.percentOfWork) << i;
      if (a.percentOfWork == b.percentOfWork) {
        ASSERT_LT(a.numberMaterial, b.numberMaterial) << "equal scores out of order at " << i;
      }
    }
  }
  std::vector<WorkData> one = {{nullptr, nullptr, 0.5f, 3}};
  SortWorkByScore(one, scratch);
  EXPECT_EQ(one[0].numberMaterial, 3);
}

}  // namespace
}  // namespace gf
