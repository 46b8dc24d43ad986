#pragma once

#include <string>
#include <string_view>

#include "engine/core/DateTime.h"

namespace gf {

// The text forms the save store writes into keys and stored strings. They never
// depend on the device's culture: a player who changes language or region keeps
// every key and value readable. Decimal separator '.', minus '-', no grouping,
// date-times "yyyy-MM-ddTHH:mm:ss" in local time.
//
// Every Parse* function accepts exactly the forms written here, returns false for
// anything else (empty, garbage, trailing junk, "NaN", overflow) and then leaves
// `value` untouched. Nothing throws.
class TextForms {
 public:
  static constexpr int kFloatKeyDigits = 7;  // position keys (32-bit floats)
  static constexpr int kMoneyDigits = 15;    // the money balance (doubles)

  // The runtime's "general" decimal text with at most `significantDigits`
  // (clamped to 1..17) significant digits: rounded to nearest, no trailing zeros,
  // "-" for negatives, and the exponent form ("1E+16", "1.5E-07": sign and at
  // least two exponent digits) when the decimal exponent is >= significantDigits
  // or <= -5. Both zeros give "0", so a position of -0 keys like 0.
  // NaN and infinities give "NaN", "Infinity", "-Infinity", which no Parse* accepts.
  static std::string FormatGeneral(double value, int significantDigits);
  static std::string FormatFloatKey(float value);  // FormatGeneral(value, 7)
  static std::string FormatMoney(double value);    // FormatGeneral(value, 15)
  static std::string FormatInt(int value);
  static std::string FormatBool(bool value);  // "True" / "False"
  // "yyyy-MM-ddTHH:mm:ss"; the fraction of a second is dropped (truncated).
  // `value` should be valid; an invalid one is written field by field and will
  // not parse back.
  static std::string FormatDateTime(const DateTime& value);

  // [-]digits[.digits][(E|e)[+|-]digits]. The result must be finite.
  static bool ParseDouble(std::string_view text, double& value);
  // Same grammar, rounded once to the nearest float; must fit a float.
  static bool ParseFloat(std::string_view text, float& value);
  // [-]digits within the 32-bit range.
  static bool ParseInt(std::string_view text, int& value);
  // "True" or "False" in any letter case, surrounding whitespace ignored.
  static bool ParseBool(std::string_view text, bool& value);
  // "yyyy-MM-ddTHH:mm:ss" with an optional fraction ".f" (1 to 7 digits; kept to
  // the microsecond). The date must exist; no zone suffix, no whitespace.
  static bool ParseDateTime(std::string_view text, DateTime& value);
};

}  // namespace gf
