/*
 * Pins the text that numbers, booleans and timestamps are stored as, and which texts are accepted
 * on the way back. Tables of cases go through a format or parse call and the exact result is
 * compared. The culture tests switch the culture between writing and reading, since stored text
 * has to stay the same across that switch. Where a text must be refused, the output variable
 * starts at a known value, so a parser that writes before it fails is caught.
 */
#include "engine/core/TextForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Culture.h"
#include "tests/support/CultureTest.h"

namespace gf {
namespace {

// Used by the tests that switch the culture; the others here are plain TESTs and set none.
class TextFormsTest : public CultureTest {};

TEST(TextFormsGeneralTest, WritesTheRuntimesGeneralDecimalText) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  // After rounding to the given number of significant digits, the decimal exponent picks the form:
  // plain when it is above -5 and below digits, otherwise an exponent with a sign and at least two
  // digits. At 15 digits, 999999999999999 has exponent 14 and stays plain, while 1e15 has exponent
  // 15 and turns into 1E+15.
  const Case cases[] = {
      {12.5, 7, "12.5"},
      {3, 7, "3"},
      {-0.75, 7, "-0.75"},
      {-3, 7, "-3"},
      {0, 15, "0"},
      {-0.0, 15, "0"},  // a facility at x = -0 must key like one at 0
      {250.5, 15, "250.5"},
      {0.1 + 0.2, 15, "0.3"},
      {1e16, 15, "1E+16"},
      {1e15, 15, "1E+15"},
      {999999999999999, 15, "999999999999999"},
      {123456789012345678.0, 15, "1.23456789012346E+17"},
      {1.5e-7, 15, "1.5E-07"},
      {0.0001, 15, "0.0001"},
      {0.00001, 15, "1E-05"},
      {-2.5e300, 15, "-2.5E+300"},
      {1e-300, 15, "1E-300"},
      {12345678, 7, "1.234568E+07"},
      {1234567, 7, "1234567"},
      {9.99999999, 7, "10"},    // rounding carries into a new digit
      {9999999.6, 7, "1E+07"},  // ... and into the exponent form
      {100, 7, "100"},
      {0.5, 1, "0.5"},
      {15, 1, "2E+01"},  // 1.5 rounds to even at one digit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextForms::FormatGeneral(c.value, c.digits), c.text) << c.value << " G" << c.digits;
  }
}

// Writing a non-finite value does not fail, but ParseDouble refuses the words it yields, so such a
// value cannot come back in through stored text.
TEST(TextFormsGeneralTest, NonFiniteValuesGetNamesThatNoParserAccepts) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(TextForms::FormatMoney(std::nan("")), "NaN");
  EXPECT_EQ(TextForms::FormatMoney(inf), "Infinity");
  EXPECT_EQ(TextForms::FormatMoney(-inf), "-Infinity");
  double value = 1;
  for (const char* text : {"NaN", "Infinity", "-Infinity", "nan", "inf"}) {
    EXPECT_FALSE(TextForms::ParseDouble(text, value)) << text;
  }
}

// Widening a float to double exposes digits beyond the float's own precision. Rounding at seven
// digits cuts them off, so -17.3f gives -17.3 without a tail of noise.
TEST(TextFormsGeneralTest, FloatKeysUseSevenDigitsOfTheFloat) {
  EXPECT_EQ(TextForms::FormatFloatKey(12.5f), "12.5");
  EXPECT_EQ(TextForms::FormatFloatKey(-3.0f), "-3");
  EXPECT_EQ(TextForms::FormatFloatKey(0.1f), "0.1");  // not 0.100000001490116
  EXPECT_EQ(TextForms::FormatFloatKey(-0.0f), "0");
  EXPECT_EQ(TextForms::FormatFloatKey(1234.567f), "1234.567");
  EXPECT_EQ(TextForms::FormatFloatKey(-17.3f), "-17.3");
}

TEST_F(TextFormsTest, PositionKeysDoNotChangeWithTheCulture) {
  const float x = 12.5f;
  const float z = -3.25f;
  UseCulture("en-US");
  // The coordinates follow the prefix with no separator. With a decimal comma the same key would
  // end in 12,5-3,25 and a lookup by the old text would miss.
  const std::string written =
      "CurrentProductStorageField" + TextForms::FormatFloatKey(x) + TextForms::FormatFloatKey(z);
  EXPECT_EQ(written, "CurrentProductStorageField12.5-3.25");

  for (const char* name : {"vi-VN", "de-DE", "fr-FR", ""}) {
    UseCulture(name);
    const std::string readBack =
        "CurrentProductStorageField" + TextForms::FormatFloatKey(x) + TextForms::FormatFloatKey(z);
    EXPECT_EQ(readBack, written) << name;
    float parsed = 0;
    // Reading has to ignore the culture too: where the comma is the decimal mark, a culture-aware
    // parser could take the point for a grouping mark and read 125.
    ASSERT_TRUE(TextForms::ParseFloat("12.5", parsed)) << name;
    EXPECT_EQ(parsed, x);
  }
}

TEST_F(TextFormsTest, MoneyRoundTripsOnEveryCulture) {
  for (const char* name : {"en-US", "vi-VN", "de-DE"}) {
    UseCulture(name);
    const std::string stored = TextForms::FormatMoney(250.5);
    EXPECT_EQ(stored, "250.5") << name;
    double money = 0;
    ASSERT_TRUE(TextForms::ParseDouble(stored, money)) << name;
    // 250.5 has an exact binary form, so no tolerance is needed.
    EXPECT_EQ(money, 250.5) << name;
  }
}

// Text is compared rather than value because formatting may round: at 15 digits,
// 123456789012345678 becomes 1.23456789012346E+17, which is a different double. What must hold is
// that writing, reading and writing again leaves the text unchanged.
TEST(TextFormsParseTest, WrittenNumbersReadBackToTheSameText) {
  const double values[] = {0,       1,     -1,     250.5,  1e16,
                           -1.5e-7, 1e300, 1e-300, 0.3,    123456789012345678.0,
                           99.99,   1e15,  0.0001, 0.00001};
  for (double v : values) {
    const std::string text = TextForms::FormatMoney(v);
    double parsed = 0;
    ASSERT_TRUE(TextForms::ParseDouble(text, parsed)) << text;
    EXPECT_EQ(TextForms::FormatMoney(parsed), text);
  }
}

TEST(TextFormsParseTest, ExponentFormsAreRead) {
  struct Case {
    const char* text;
    double value;
  };
  // The exponent letter may be in either case, its plus sign may be left out, and leading zeros
  // are allowed. The -0 case passes whichever sign the parsed zero has, since -0.0 == 0.0.
  const Case cases[] = {{"1E+16", 1e16}, {"1.5E-07", 1.5e-7}, {"-2.5E+300", -2.5e300},
                        {"1e16", 1e16},  {"1E16", 1e16},      {"2E-05", 2e-5},
                        {"-0", 0},       {"42", 42},          {"007", 7}};
  for (const Case& c : cases) {
    double parsed = 0;
    EXPECT_TRUE(TextForms::ParseDouble(c.text, parsed)) << c.text;
    EXPECT_EQ(parsed, c.value) << c.text;
  }
  float f = 0;
  EXPECT_TRUE(TextForms::ParseFloat("1.234568E+07", f));
  // 12345680 is a whole number below 2^24, so a float holds it exactly.
  EXPECT_EQ(f, 12345680.0f);
}

TEST(TextFormsParseTest, GarbageIsRefusedAndLeavesTheValueAlone) {
  // Digits are required on both sides of a decimal point and after an E with its optional sign.
  // 1e400 is well formed but overflows a double. The last entry is split into two literals because
  // a hex escape takes in the hex digits that follow it, so \x92 and 1 would otherwise merge into
  // one escape.
  const char* garbage[] = {"",
                           " ",
                           "abc",
                           "12.5x",
                           "12,5",
                           " 12.5",
                           "12.5 ",
                           "-",
                           ".",
                           "1.",
                           ".5",
                           "1E",
                           "1E+",
                           "--1",
                           "+1",
                           "1e400",
                           "0x10",
                           "1..2",
                           "1.2.3",
                           "1 000",
                           "12.5\n",
                           "1E+1.5",
                           "\xE2\x88\x92"
                           "1"};
  for (const char* text : garbage) {
    // A parser that stored a valid prefix before failing, such as 12.5 from 12.5x, would overwrite
    // this 7.
    double d = 7;
    EXPECT_FALSE(TextForms::ParseDouble(text, d)) << '"' << text << '"';
    EXPECT_EQ(d, 7);
    float f = 7;
    EXPECT_FALSE(TextForms::ParseFloat(text, f)) << '"' << text << '"';
    EXPECT_EQ(f, 7);
  }
  float f = 7;
  // 1E+39 fits a double but not a float, whose largest value is about 3.4E+38.
  EXPECT_FALSE(TextForms::ParseFloat("1E+39", f)) << "beyond the float range";
  EXPECT_EQ(f, 7);
}

TEST(TextFormsParseTest, IntegersAcceptOnlyPlainDigitsWithinRange) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // The magnitude 2147483648 is valid only after a minus sign. The minimum is spelled -2147483647
  // - 1 because 2147483648 itself does not fit an int.
  const Case cases[] = {
      {"0", true, 0},
      {"-0", true, 0},
      {"42", true, 42},
      {"-17", true, -17},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"12.0", false, 0},
      {"1E3", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"0x1", false, 0},
  };
  for (const Case& c : cases) {
    // 99 is no case's value, so it shows that a refused text leaves the output unwritten, not even
    // zeroed.
    int parsed = 99;
    EXPECT_EQ(TextForms::ParseInt(c.text, parsed), c.ok) << c.text;
    EXPECT_EQ(parsed, c.ok ? c.value : 99) << c.text;
  }
  EXPECT_EQ(TextForms::FormatInt(-2147483647 - 1), "-2147483648");
}

TEST(TextFormsParseTest, BooleansIgnoreCaseAndSurroundingWhitespace) {
  struct Case {
    const char* text;
    bool ok;
    bool value;
  };
  const Case cases[] = {
      {"True", true, true},   {"False", true, false},   {"true", true, true},
      {"FALSE", true, false}, {" tRuE ", true, true},   {"\tFalse\n", true, false},
      {"", false, false},     {"yes", false, false},    {"1", false, false},
      {"tru", false, false},  {"True x", false, false}, {"Tr ue", false, false},
  };
  for (const Case& c : cases) {
    // Starting from the opposite of the expected value means an accepted text has to be stored,
    // not just left to match by chance.
    bool parsed = !c.value;
    EXPECT_EQ(TextForms::ParseBool(c.text, parsed), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(parsed, c.value) << c.text;
    }
  }
  // The text begins with a complete false, so a parser that matched only the prefix would clear
  // this flag.
  bool untouched = true;
  EXPECT_FALSE(TextForms::ParseBool("false-ish", untouched));
  EXPECT_TRUE(untouched);
  EXPECT_EQ(TextForms::FormatBool(true), "True");
  EXPECT_EQ(TextForms::FormatBool(false), "False");
}

TEST(TextFormsDateTimeTest, StoredDateTimesAreIsoWholeSeconds) {
  // The fraction is cut off, not rounded: 3 seconds and 999'999 microseconds still give 03.
  EXPECT_EQ(TextForms::FormatDateTime({2024, 3, 9, 7, 5, 3, 999'999}), "2024-03-09T07:05:03");
  EXPECT_EQ(TextForms::FormatDateTime({1, 1, 1, 0, 0, 0, 0}), "0001-01-01T00:00:00");

  DateTime parsed;
  ASSERT_TRUE(TextForms::ParseDateTime("2024-03-09T07:05:03", parsed));
  EXPECT_EQ(parsed, (DateTime{2024, 3, 9, 7, 5, 3, 0}));
  // The digits after the point are a fraction, not a count, so .25 scales up to 250'000
  // microseconds.
  ASSERT_TRUE(TextForms::ParseDateTime("2024-02-29T23:59:59.25", parsed));
  EXPECT_EQ(parsed, (DateTime{2024, 2, 29, 23, 59, 59, 250'000}));
  // A seventh fraction digit is accepted but dropped: .1234567 gives 123'456, where rounding would
  // give 123'457.
  ASSERT_TRUE(TextForms::ParseDateTime("2024-02-29T23:59:59.1234567", parsed));
  EXPECT_EQ(parsed.microsecond, 123'456);
}

TEST_F(TextFormsTest, StoredDateTimesDoNotChangeWithTheCulture) {
  // November 5 also reads as a valid date with day and month swapped, so a stamp written in
  // culture order could come back as May 11 without any failure.
  const DateTime stamp{2024, 11, 5, 18, 0, 7, 0};
  UseCulture("en-US");
  const std::string written = TextForms::FormatDateTime(stamp);
  UseCulture("vi-VN");
  EXPECT_EQ(TextForms::FormatDateTime(stamp), written);
  DateTime parsed;
  ASSERT_TRUE(TextForms::ParseDateTime(written, parsed));
  EXPECT_EQ(parsed, stamp);
}

TEST(TextFormsDateTimeTest, MalformedOrImpossibleStampsAreRefused) {
  // Layout and calendar are both checked. February 29 is refused for 2023 but accepted for 2024 in
  // the test above, and a fraction may have one to seven digits.
  const char* bad[] = {"",
                       "2024-02-30T00:00:00",
                       "2023-02-29T00:00:00",
                       "2024-3-9T07:05:03",
                       "2024-03-09 07:05:03",
                       "2024-03-09T24:00:00",
                       "2024-03-09T07:60:00",
                       "2024-03-09T07:05:03Z",
                       "2024-03-09T07:05:03.",
                       "2024-03-09T07:05:03.12345678",
                       "0000-01-01T00:00:00",
                       " 2024-03-09T07:05:03",
                       "2024-03-09T07:05",
                       "3/9/2024 7:05:03 AM"};
  for (const char* text : bad) {
    // A complete date as the start value reveals partial writes, such as storing year 2024 and
    // month 2 before day 30 is refused.
    DateTime parsed{1999, 9, 9, 9, 9, 9, 0};
    EXPECT_FALSE(TextForms::ParseDateTime(text, parsed)) << text;
    EXPECT_EQ(parsed, (DateTime{1999, 9, 9, 9, 9, 9, 0}));
  }
}

}  // namespace
}  // namespace gf
