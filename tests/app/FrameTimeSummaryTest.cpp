/*
 * Compares FrameTimeSummary with a reference that keeps and sorts every sample. Both are fed the
 * same seeded random frame times in milliseconds and asked for the same quantiles. Times up to a
 * boundary near 32.767 ms must agree to the microsecond, while longer ones may differ by about one
 * part in 1024. The last test covers an empty summary and negative, NaN and infinite times.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/GameApp.h"

namespace gf {
namespace {

// What the report printed when it kept every frame: sort, pick the rank,
// round to the microsecond.
double SortedQuantile(std::vector<float> times, double q) {
  std::sort(times.begin(), times.end());
  // The rank is q times the count, rounded down and held to the last index for q = 1. For two
  // frames and q = 0.5 it is 1, the upper one. The vector must not be empty, since an element is
  // always read.
  const size_t i = std::min(times.size() - 1, static_cast<size_t>(q * times.size()));
  // For example, 0.2734 ms becomes 273.4, rounds to 273 and returns as 0.273.
  return std::round(times[i] * 1000.0) / 1000.0;
}

struct Distribution {
  std::string name;
  size_t count;
  // A draw may keep state between calls: the two-frame case counts its own and gives 3, then 1, so
  // the samples arrive unsorted.
  std::function<float(std::mt19937&)> draw;
};

TEST(FrameTimeSummaryTest, MedianAndP99MatchTheExactSortToTheMicrosecond) {
  const Distribution cases[] = {
      {"one frame", 1, [](std::mt19937&) { return 0.2734f; }},
      {"two frames: the median is the upper one", 2,
       [n = 0](std::mt19937&) mutable { return n++ % 2 ? 1.0f : 3.0f; }},
      {"headless, uniform 0.1 to 2 ms", 100000,
       [](std::mt19937& g) { return std::uniform_real_distribution<float>(0.1f, 2.0f)(g); }},
      {"a 60 Hz window with jitter", 50000,
       [](std::mt19937& g) { return std::normal_distribution<float>(16.667f, 0.4f)(g); }},
      {"fast frames and a 2 % tail of slow ones", 20000,
       [](std::mt19937& g) {
         // About two frames in a hundred are slow, so the 0.99 quantile falls in the slow tail
         // while the median stays among the fast frames.
         return g() % 100 < 2 ? std::uniform_real_distribution<float>(20.f, 32.7f)(g)
                              : std::uniform_real_distribution<float>(0.25f, 0.35f)(g);
       }},
      {"times on the rounding midpoints", 999,
       [](std::mt19937& g) { return static_cast<float>(g() % 2000) / 1000.f + 0.0005f; }},
      {"the boundary of the exact range", 1001,
       [](std::mt19937& g) { return 32.766f + static_cast<float>(g() % 3) * 0.0004f; }},
      {"zero-length frames", 10, [](std::mt19937&) { return 0.0f; }},
  };
  for (const Distribution& d : cases) {
    // Each case starts its own generator from a fixed seed, so adding or reordering cases leaves
    // the samples of the others unchanged.
    std::mt19937 random(7);
    std::vector<float> times;
    FrameTimeSummary summary;
    for (size_t i = 0; i < d.count; ++i) {
      times.push_back(d.draw(random));
      summary.Add(times.back());
    }
    EXPECT_EQ(summary.count(), d.count) << d.name;
    for (double q : {0.0, 0.5, 0.99, 1.0})
      EXPECT_EQ(summary.Quantile(q), SortedQuantile(times, q)) << d.name << ", q " << q;
  }
}

TEST(FrameTimeSummaryTest, LongFramesAreWithinOnePartIn1024) {
  const Distribution cases[] = {
      {"just above the exact range", 5000,
       [](std::mt19937& g) { return std::uniform_real_distribution<float>(32.8f, 40.f)(g); }},
      {"pauses of seconds", 5000,
       [](std::mt19937& g) { return std::uniform_real_distribution<float>(100.f, 9000.f)(g); }},
      {"an hour-long frame among short ones", 300,
       [](std::mt19937& g) { return g() % 3 ? 3.6e6f : 0.5f; }},
  };
  for (const Distribution& d : cases) {
    std::mt19937 random(11);
    std::vector<float> times;
    FrameTimeSummary summary;
    for (size_t i = 0; i < d.count; ++i) {
      times.push_back(d.draw(random));
      summary.Add(times.back());
    }
    // In the hour-long case about two draws in three are long, so both quantiles land on 3.6e6 ms
    // and not on the short frames.
    for (double q : {0.5, 0.99}) {
      const double exact = SortedQuantile(times, q);
      // The extra 0.001 covers rounding to the microsecond. At 36 ms the whole allowance is about
      // 0.036 ms.
      EXPECT_NEAR(summary.Quantile(q), exact, exact / 1024 + 0.001) << d.name << ", q " << q;
    }
  }
}

TEST(FrameTimeSummaryTest, AnEmptySummaryAndUnusableTimesStayInRange) {
  FrameTimeSummary summary;
  EXPECT_EQ(summary.Quantile(0.5), 0.0);
  summary.Add(-3.0f);  // a clock that stepped back counts as a zero-length frame
  summary.Add(std::nanf(""));
  summary.Add(INFINITY);
  EXPECT_EQ(summary.count(), 3u);
  EXPECT_EQ(summary.Quantile(0.0), 0.0);
  // Of three samples the median is the second smallest. The negative time takes the first place as
  // zero, so a zero here means that NaN is counted as zero too.
  EXPECT_EQ(summary.Quantile(0.5), 0.0);
  const double longest = summary.Quantile(1.0);
  EXPECT_TRUE(std::isfinite(longest));
  EXPECT_GT(longest, 1e9) << "an endless frame counts among the longest";
}

}  // namespace
}  // namespace gf
