/*
 * Fixes the exact results of the currency helpers: compact money text, short durations, payment
 * steps and the seconds elapsed since a stored stamp. Most tests walk a table of inputs and
 * expected results. The elapsed-time tests set the clock first, because the result is measured
 * against the current time. One money table serves two tests, so a new row is also checked under
 * each listed culture.
 */
#include "game/core/CurrencyManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Culture.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "tests/support/CultureTest.h"

namespace gf {
namespace {

class CurrencyManagerTest : public CultureTest {};

struct MoneyCase {
  double input;
  const char* text;
};

// From 1000 up, the amount is divided by the largest unit that fits and keeps one decimal below
// 100 units, none above: 12345 gives 12,3K and 123456 gives 123K. The unit is chosen before
// rounding, so 999999 stays in thousands as 1000K. Halves go to the even digit, and negative
// amounts get no suffix.
const MoneyCase kMoneyCases[] = {
    {0, "0"},
    {999.4, "999"},
    {999.5, "1000"},  // still below 1000 before rounding, so
                      // no suffix
    {12.5, "12"},
    {13.5, "14"},
    {-1500, "-1500"},
    {-0.4, "0"},
    {1000, "1K"},
    {1049, "1K"},
    {1050, "1K"},  // 10.5 tenths round to even
    {1150, "1,2K"},
    {1500, "1,5K"},
    {12345, "12,3K"},
    {99960, "100K"},
    {123456, "123K"},
    {999999, "1000K"},
    {1e6, "1M"},
    {2.5e9, "2,5B"},
    {1e12, "1T"},
    {1e15, "1aa"},
    {3.26e19, "32,6ab"},
    {4.5e21, "4,5ac"},
};

TEST_F(CurrencyManagerTest, ConvertWritesCompactMoney) {
  for (const MoneyCase& c : kMoneyCases) {
    EXPECT_EQ(CurrencyManager::Convert(c.input), c.text) << c.input;
  }
}

TEST_F(CurrencyManagerTest, ConvertIgnoresTheDisplayCulture) {
  // The decimal comma stays even under en-US, whose own separator is a point.
  for (const char* name : {"en-US", "vi-VN", "de-DE", ""}) {
    UseCulture(name);
    for (const MoneyCase& c : kMoneyCases) {
      EXPECT_EQ(CurrencyManager::Convert(c.input), c.text) << name << " " << c.input;
    }
  }
}

TEST_F(CurrencyManagerTest, TheSuffixTableRunsFromThousandsToTenToTheNinety) {
  ASSERT_EQ(CurrencyManager::format.size(), 30u);
  EXPECT_EQ(CurrencyManager::format[0], "K");
  EXPECT_EQ(CurrencyManager::format[3], "T");
  // Entry i stands for 10 to the power 3 × (i + 1): index 5, "ab", is 1e18 and index 29, "az", is
  // 1e90.
  for (int letter = 0; letter < 26; ++letter) {
    const std::string expected{'a', static_cast<char>('a' + letter)};
    EXPECT_EQ(CurrencyManager::format[static_cast<std::size_t>(4 + letter)], expected);
  }
  EXPECT_EQ(CurrencyManager::Convert(2e18), "2ab");
  EXPECT_EQ(CurrencyManager::Convert(2.5e90), "2,5az");
}

TEST_F(CurrencyManagerTest, AmountsBeyondTheSuffixesAreLoggedAndWrittenInUnitsOfTheLast) {
  ScopedLogCapture log;
  // 1.5e93 / 1e90 = 1500, written without a suffix and logged once per call.
  EXPECT_EQ(CurrencyManager::Convert(1.5e93), "1500");
  EXPECT_EQ(CurrencyManager::Convert(1.25e95), "125000");
  EXPECT_EQ(log.lines(), 2);
  EXPECT_TRUE(log.Contains("offline: 1500"));
}

TEST_F(CurrencyManagerTest, ConvertTimeWritesShortDurations) {
  struct Case {
    int seconds;
    const char* text;
  };
  // At most the two largest units are written and the rest is cut: 3725 s is 1h 2m 5s and reads
  // "1h 2m". When the second unit is zero it is left out but the space stays, as in "1m ". A
  // negative input shows only its seconds remainder: -3700 is -61 minutes and -40 s.
  const Case cases[] = {
      {0, "0s"},         {45, "45s"},        {59, "59s"},    {60, "1m "},
      {330, "5m 30s"},   {3599, "59m 59s"},  {3600, "1h "},  {3660, "1h 1m"},
      {3725, "1h 2m"},   {86399, "23h 59m"}, {86400, "1d "}, {90000, "1d 1h"},
      {200000, "2d 7h"}, {480, "8m "},       {-5, "-5s"},    {-3700, "-40s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CurrencyManager::ConvertTime(c.seconds), c.text) << c.seconds;
  }
}

TEST_F(CurrencyManagerTest, ReduceMoneyBandsByPriceWhenAffordableElseByBalance) {
  struct Case {
    double priceDue;
    double balance;
    float step;
  };
  // The upper bounds 10, 100 and 1000 belong to the lower band, giving steps 1, 5, 50 and 500
  // above. A balance of zero or less that cannot cover the price gives step 0, so nothing is
  // taken.
  const Case cases[] = {
      // The balance covers the price: bands of the price.
      {15, 1000, 5},
      {0, 1000, 1},  // nothing left to pay still takes a step, so the zone unlocks
      {-2, 1000, 1},
      {0, 0, 1},
      {10, 10, 1},
      {10.5, 1000, 5},
      {100, 1000, 5},
      {100.01, 1000, 50},
      {1000, 1000, 50},
      {1000.5, 5000, 500},
      {1e12, 1e12, 500},
      // The balance falls short: bands of the balance.
      {5000, 80, 5},
      {5000, 0, 0},
      {5000, -3, 0},
      {5000, 0.5, 1},
      {5000, 10, 1},
      {5000, 100, 5},
      {5000, 1000, 50},
      {5000, 1001, 500},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CurrencyManager::ReduceMoney(c.priceDue, c.balance), c.step)
        << "due " << c.priceDue << " balance " << c.balance;
  }
  EXPECT_EQ(CurrencyManager::ReduceMoney(500, std::nan("")), 0.0f);
}

TEST_F(CurrencyManagerTest, OfflineRoundsElapsedHalvesToEven) {
  // The stamp has whole seconds; now has a fraction.
  Clock::SetNowForTesting(DateTime{2024, 5, 1, 12, 0, 0, 500'000});
  struct Case {
    const char* stamp;
    int seconds;
  };
  const Case cases[] = {
      {"2024-05-01T11:58:30", 90},  // 90.5
      {"2024-05-01T11:58:29", 92},  // 91.5
      {"2024-05-01T12:00:00", 0},   // 0.5
      {"2024-05-01T11:59:59", 2},   // 1.5
      {"2024-04-30T12:00:00", 86400},
      {"2024-05-01T12:00:30", -30},  // a stamp ahead of the clock
      {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CurrencyManager::Offline(c.stamp), c.seconds) << c.stamp;
  }
  // The span is now 90.6 s, no longer a half, so it rounds up to 91.
  Clock::Advance(0.1);
  EXPECT_EQ(CurrencyManager::Offline("2024-05-01T11:58:30"), 91);
}

TEST_F(CurrencyManagerTest, OfflineCountsFromAStampTheStoreWrote) {
  Clock::SetNowForTesting(DateTime{2024, 12, 31, 23, 58, 0, 0});
  const std::string stamp = TextForms::FormatDateTime(Clock::Now());
  // 480 s from 23:58 ends at 00:06 on New Year's Day, so the span crosses a day, month and year.
  Clock::Advance(480);
  EXPECT_EQ(CurrencyManager::Offline(stamp), 480);
}

TEST_F(CurrencyManagerTest, OfflineAlsoReadsTheCurrentCulturesDateTimeText) {
  Clock::SetNowForTesting(DateTime{2024, 5, 1, 12, 0, 0, 500'000});
  UseCulture("en-US");
  EXPECT_EQ(CurrencyManager::Offline("5/1/2024 11:58:30 AM"), 90);
  UseCulture("vi-VN");
  EXPECT_EQ(CurrencyManager::Offline("01/05/2024 11:58:30"), 90);
  EXPECT_EQ(CurrencyManager::Offline("2024-05-01T11:58:30"), 90);
}

TEST_F(CurrencyManagerTest, OfflineReadsADamagedStampAsJustStartedAndLogsIt) {
  Clock::SetNowForTesting(DateTime{2024, 5, 1, 12, 0, 0, 0});
  UseCulture("en-US");
  // The third text is valid under vi-VN. Under en-US it must be refused, not read with day and
  // month swapped.
  for (const char* text : {"garbage", "2024-13-01T00:00:00", "01/05/2024 11:58:30", "90"}) {
    ScopedLogCapture log;
    EXPECT_EQ(CurrencyManager::Offline(text), 0) << text;
    EXPECT_EQ(log.lines(), 1) << text;
    EXPECT_TRUE(log.Contains(text)) << log.text();
  }
}

TEST_F(CurrencyManagerTest, OfflineClampsSpansBeyondTheIntRange) {
  Clock::SetNowForTesting(DateTime{2024, 5, 1, 12, 0, 0, 0});
  // About 2023 years is some 6.4e10 s, far past the int maximum near 2.1e9.
  EXPECT_EQ(CurrencyManager::Offline("0001-01-01T00:00:00"), std::numeric_limits<int>::max());
  EXPECT_EQ(CurrencyManager::Offline("9999-01-01T00:00:00"), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace gf
