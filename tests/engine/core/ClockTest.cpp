/*
 * Checks calendar arithmetic, the replaceable clock built on it, and the text forms of numbers and
 * times in different cultures. Clock keeps its source, offset and culture in state shared by the
 * whole process, so tests that touch it use a fixture that resets it afterwards. DateTime and
 * Culture are plain values and need no such care. The parsing tests also pin down that a refused
 * text leaves the output argument as it was.
 */
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Culture.h"
#include "engine/core/DateTime.h"

namespace gf {
namespace {

// Fills in the fields without checking them, so the tests can also build dates that do not exist.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
            int microsecond = 0) {
  return DateTime{year, month, day, hour, minute, second, microsecond};
}

Culture Named(const char* name) {
  std::optional<Culture> culture = Culture::ByName(name);
  EXPECT_TRUE(culture.has_value()) << name;
  // Falls back to the invariant culture, so an unknown name fails the check above without
  // dereferencing an empty optional.
  return culture.value_or(Culture::Invariant());
}

class ClockTest : public ::testing::Test {
 protected:
  // Runs after failed tests too, so a fixed time or culture never leaks into the next test.
  void TearDown() override { Clock::Reset(); }
};

// ---- DateTime ---------------------------------------------------------------

TEST(DateTimeTest, DayOfYearCountsLeapDaysOnlyInLeapYears) {
  struct Case {
    DateTime date;
    int day;
  };
  // March 1 is day 31 + 28 + 1 = 60, or 61 in a leap year. 2100 is divisible by 100 but not by 400
  // and so has no leap day, while 2000 has one. An impossible date gives 0.
  const Case cases[] = {
      {At(2023, 1, 1), 1},  {At(2023, 12, 31), 365}, {At(2024, 12, 31), 366},
      {At(2024, 3, 1), 61}, {At(2023, 3, 1), 60},    {At(2100, 3, 1), 60},
      {At(2000, 3, 1), 61}, {At(2024, 2, 29), 60},   {At(2023, 2, 30), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.date.DayOfYear(), c.day) << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
}

TEST(DateTimeTest, InvalidFieldsAreRecognised) {
  // Each entry has one field out of range. Second 60 is refused, so leap seconds cannot be
  // represented.
  const DateTime bad[] = {At(2023, 2, 29),
                          At(2024, 2, 30),
                          At(2024, 13, 1),
                          At(2024, 0, 1),
                          At(0, 1, 1),
                          At(10000, 1, 1),
                          At(2024, 1, 1, 24),
                          At(2024, 1, 1, 0, 60),
                          At(2024, 1, 1, 0, 0, 60),
                          At(2024, 1, 1, 0, 0, 0, 1'000'000),
                          At(2024, 4, 31),
                          At(2024, 1, 1, -1)};
  for (const DateTime& d : bad)
    EXPECT_FALSE(d.IsValid()) << d.year << "-" << d.month << "-" << d.day;
  // The ends of the range are valid themselves: years 1 to 9999, up to the last microsecond of a
  // day.
  EXPECT_TRUE(At(2024, 2, 29, 23, 59, 59, 999'999).IsValid());
  EXPECT_TRUE(At(1, 1, 1).IsValid());
  EXPECT_TRUE(At(9999, 12, 31, 23, 59, 59, 999'999).IsValid());
}

TEST(DateTimeTest, DifferencesCrossDaysMonthsAndLeapDaysExactly) {
  // Half a second to midnight plus all of February 29 makes 86400.5 s.
  EXPECT_EQ(DateTime::MicrosecondsBetween(At(2024, 2, 28, 23, 59, 59, 500'000), At(2024, 3, 1)),
            86'400'500'000);
  EXPECT_EQ(DateTime::MicrosecondsBetween(At(2023, 12, 31, 23, 59, 30), At(2024, 1, 1, 0, 0, 30)),
            60'000'000);
  // The result is the second time minus the first, so it is negative when they are in reverse
  // order.
  EXPECT_EQ(DateTime::MicrosecondsBetween(At(2024, 1, 1), At(2023, 12, 31)), -86'400'000'000);
}

TEST(DateTimeTest, AddingSecondsRollsOverFieldsAndRoundTripsThroughMicroseconds) {
  // 59.75 s + 0.5 s is 60.25 s, and the carry runs through every field up to the year.
  EXPECT_EQ(At(2023, 12, 31, 23, 59, 59, 750'000).AddSeconds(0.5),
            At(2024, 1, 1, 0, 0, 0, 250'000));
  EXPECT_EQ(At(2024, 3, 1).AddSeconds(-1), At(2024, 2, 29, 23, 59, 59));
  const DateTime sample = At(1987, 6, 15, 13, 7, 42, 123'456);
  EXPECT_EQ(DateTime::FromMicroseconds(sample.ToMicroseconds()), sample);
  // Microseconds count from midnight on January 1 of year 1, the earliest valid date.
  EXPECT_EQ(At(1, 1, 1).ToMicroseconds(), 0);
}

TEST(DateTimeTest, ShiftsBeyondTheCalendarClampToItsEnds) {
  // 1e12 seconds are over 31,000 years, more than the calendar holds, so the result stops at the
  // last or first valid moment.
  EXPECT_EQ(At(9999, 12, 31).AddSeconds(1e12), At(9999, 12, 31, 23, 59, 59, 999'999));
  EXPECT_EQ(At(2, 1, 1).AddSeconds(-1e12), At(1, 1, 1));
  // NaN is no usable shift and leaves the time alone.
  EXPECT_EQ(At(2024, 5, 1).AddSeconds(std::nan("")), At(2024, 5, 1));
}

// ---- Clock ------------------------------------------------------------------

TEST_F(ClockTest, AFixedNowStaysPutUntilAdvanced) {
  Clock::SetNowForTesting(At(2024, 12, 31, 23, 59, 59, 500'000));
  EXPECT_EQ(Clock::Now(), At(2024, 12, 31, 23, 59, 59, 500'000));
  // Two reads agree because no real time is added to a fixed source.
  EXPECT_EQ(Clock::Now(), Clock::Now());
  EXPECT_EQ(Clock::DayOfYear(), 366);

  // 59.5 s + 0.75 s crosses midnight into the new year, and the day of the year starts again at 1.
  Clock::Advance(0.75);
  EXPECT_EQ(Clock::Now(), At(2025, 1, 1, 0, 0, 0, 250'000));
  EXPECT_EQ(Clock::DayOfYear(), 1);
  // Advances add up and may be negative: a whole day back from January 1 keeps the quarter second
  // from the step before.
  Clock::Advance(-86'400);
  EXPECT_EQ(Clock::Now(), At(2024, 12, 31, 0, 0, 0, 250'000));
}

TEST_F(ClockTest, AFunctionSourceDrivesNowAndAdvanceAddsOnTop) {
  double gameSeconds = 0;
  const DateTime start = At(2024, 6, 1, 8);
  // The lambda refers to locals of this test, so it must not be called once the body has ended;
  // the fixed time set at the end replaces it.
  Clock::SetSource([&] { return start.AddSeconds(gameSeconds); });
  gameSeconds = 90;
  // gameSeconds changed after the source was set, so this shows that the function is called on
  // reading and not just once.
  EXPECT_EQ(Clock::Now(), At(2024, 6, 1, 8, 1, 30));
  Clock::Advance(30);
  // The offset is added to what the source returns: 8:01:30 plus 30 s.
  EXPECT_EQ(Clock::Now(), At(2024, 6, 1, 8, 2, 0));
  // A new source starts without the old offset.
  Clock::SetNowForTesting(start);
  EXPECT_EQ(Clock::Now(), start);
}

TEST_F(ClockTest, ResetReturnsToTheWallClock) {
  Clock::SetNowForTesting(At(2001, 1, 1));
  Clock::Advance(3600);
  Clock::Reset();
  const DateTime now = Clock::Now();
  EXPECT_TRUE(now.IsValid());
  EXPECT_GE(now.year, 2024);
  // The clock is read before the wall clock, so it cannot be later; the hour added above would
  // break this if Reset had kept it.
  EXPECT_LE(now, Clock::WallClockNow());
}

TEST_F(ClockTest, TheCultureIsInjectableAndResetRestoresTheSystemOne) {
  Clock::SetCulture(Named("vi-VN"));
  EXPECT_EQ(Clock::CurrentCulture().Name(), "vi-VN");
  EXPECT_EQ(Clock::CurrentCulture().DecimalSeparator(), ',');
  Clock::Reset();
  EXPECT_EQ(Clock::CurrentCulture(), Culture::FromSystemLocale());
}

// ---- Culture ----------------------------------------------------------------

TEST(CultureTest, CulturesAreFoundByNameAndUnknownNamesAreRefused) {
  EXPECT_EQ(Named("vi-VN").Name(), "vi-VN");
  ASSERT_TRUE(Culture::ByName("DE_de").has_value());
  // Lookup ignores case and accepts an underscore for the hyphen, but Name() gives the standard
  // spelling.
  EXPECT_EQ(Culture::ByName("DE_de")->Name(), "de-DE");
  EXPECT_EQ(Culture::ByName("")->Name(), Culture::Invariant().Name());
  EXPECT_FALSE(Culture::ByName("xx-YY").has_value());
  // A name with an extra part is refused as a whole rather than cut down to the culture it starts
  // with.
  EXPECT_FALSE(Culture::ByName("en-US-extra").has_value());
  for (const std::string& name : Culture::Names()) EXPECT_TRUE(Culture::ByName(name)) << name;
}

TEST(CultureTest, PosixLocaleNamesMapToCultures) {
  // The encoding after the dot and the modifier after the @ are dropped, and a bare language gets
  // a region, as fr becomes fr-FR.
  EXPECT_EQ(Culture::FromLocaleName("vi_VN.UTF-8")->Name(), "vi-VN");
  EXPECT_EQ(Culture::FromLocaleName("de_DE@euro")->Name(), "de-DE");
  EXPECT_EQ(Culture::FromLocaleName("fr")->Name(), "fr-FR");
  // C and POSIX name no culture, so the result is empty and the choice of a fallback stays with
  // the caller.
  EXPECT_FALSE(Culture::FromLocaleName("C.UTF-8").has_value());
  EXPECT_FALSE(Culture::FromLocaleName("POSIX").has_value());
  EXPECT_FALSE(Culture::FromLocaleName("").has_value());
  EXPECT_FALSE(Culture::FromLocaleName("zz_ZZ.UTF-8").has_value());
}

TEST(CultureTest, NumbersUseTheCulturesDecimalSeparator) {
  EXPECT_EQ(Named("en-US").FormatNumber(12.5, 7), "12.5");
  EXPECT_EQ(Named("vi-VN").FormatNumber(-12.5, 7), "-12,5");
  // The separator applies to the mantissa; the exponent is written with a sign and at least two
  // digits.
  EXPECT_EQ(Named("de-DE").FormatNumber(1.5e-7, 15), "1,5E-07");

  double value = 0;
  EXPECT_TRUE(Named("vi-VN").ParseNumber("250,5", value));
  EXPECT_EQ(value, 250.5);
  // The 7 is a marker: both refused texts below must leave it in place. A point in Vietnamese text
  // is refused, not skipped as a thousands separator.
  value = 7;
  EXPECT_FALSE(Named("vi-VN").ParseNumber("250.5", value));
  EXPECT_FALSE(Named("en-US").ParseNumber("250,5", value));
  EXPECT_EQ(value, 7);
}

TEST(CultureTest, GeneralDateTimeTextFollowsEachCulture) {
  struct Case {
    const char* culture;
    DateTime value;
    const char* text;
  };
  // On the 12-hour clock both midnight and noon are written as 12, with AM and PM telling them
  // apart. The en-US form does not pad day, month or hour, while the other cultures listed here
  // use two digits.
  const Case cases[] = {
      {"en-US", At(2024, 1, 2, 15, 4, 5), "1/2/2024 3:04:05 PM"},
      {"en-US", At(2024, 1, 2, 0, 0, 0), "1/2/2024 12:00:00 AM"},
      {"en-US", At(2024, 11, 22, 12, 30, 0), "11/22/2024 12:30:00 PM"},
      {"vi-VN", At(2024, 1, 2, 15, 4, 5), "02/01/2024 15:04:05"},
      {"de-DE", At(2024, 1, 2, 7, 4, 5), "02.01.2024 07:04:05"},
      {"en-GB", At(2024, 1, 2, 15, 4, 5), "02/01/2024 15:04:05"},
      {"", At(2024, 1, 2, 15, 4, 5), "01/02/2024 15:04:05"},
  };
  for (const Case& c : cases) {
    const Culture culture = Named(c.culture);
    EXPECT_EQ(culture.FormatDateTime(c.value), c.text) << c.culture;
    DateTime parsed;
    // The same text is read back, so formatting and parsing have to agree on field order,
    // separators and designator.
    EXPECT_TRUE(culture.ParseDateTime(c.text, parsed)) << c.culture << " " << c.text;
    EXPECT_EQ(parsed, c.value) << c.culture << " " << c.text;
  }
}

TEST(CultureTest, DateTimeParsingIsLenientOnlyWhereTheRuntimeIs) {
  const Culture us = Named("en-US");
  DateTime parsed;
  // Extra spaces, leading zeros and a lower-case designator are accepted even though formatting
  // never produces them.
  EXPECT_TRUE(us.ParseDateTime("  01/02/2024   3:04:05 pm ", parsed));
  EXPECT_EQ(parsed, At(2024, 1, 2, 15, 4, 5));
  // Missing padding is accepted too, and the day still comes first: this is January 2, not
  // February 1.
  EXPECT_TRUE(Named("vi-VN").ParseDateTime("2/1/2024 9:04:05", parsed));
  EXPECT_EQ(parsed, At(2024, 1, 2, 9, 4, 5));
}

TEST(CultureTest, MalformedOrImpossibleDateTimeTextIsRefused) {
  struct Case {
    const char* culture;
    const char* text;
  };
  // The refused texts have a missing or wrong part, a value out of range for its field, or a
  // layout from elsewhere. 02/13/2024 fails in vi-VN because the second field is the month.
  const Case cases[] = {
      {"en-US", ""},
      {"en-US", "1/2/2024 3:04:05"},      // no designator
      {"en-US", "1/2/2024 13:04:05 PM"},  // 12-hour clock
      {"en-US", "1/2/2024 0:04:05 AM"},
      {"en-US", "2/30/2024 3:04:05 PM"},   // no such day
      {"en-US", "1/2/2024 3:04:05 PM x"},  // trailing junk
      {"en-US", "1/2/24 3:04:05 PM"},      // two-digit year
      {"vi-VN", "02/01/2024 24:00:00"},
      {"vi-VN", "02/13/2024 10:00:00"},
      {"vi-VN", "02.01.2024 10:00:00"},  // another culture's separator
      {"de-DE", "2024-01-02T10:00:00"},
      {"de-DE", "02.01.2024 10:00:60"},
      {"de-DE", "02.01.2024 100:00:00"},
  };
  for (const Case& c : cases) {
    // A valid date that no case contains, so any partial write during a failed parse would show.
    DateTime parsed = At(1999, 9, 9);
    EXPECT_FALSE(Named(c.culture).ParseDateTime(c.text, parsed)) << c.culture << " " << c.text;
    EXPECT_EQ(parsed, At(1999, 9, 9)) << "left untouched";
  }
}

}  // namespace
}  // namespace gf
