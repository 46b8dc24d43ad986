#pragma once

#include <compare>
#include <cstdint>

namespace gf {

// A local calendar date and time of day, to the microsecond, as the device's
// wall clock shows it. It carries no time zone: two values subtract as plain
// calendar arithmetic, the way the game compares a stored stamp with "now".
// Valid range: 0001-01-01T00:00:00 to 9999-12-31T23:59:59.999999.
struct DateTime {
  int year = 1;         // 1..9999
  int month = 1;        // 1..12
  int day = 1;          // 1..days in that month
  int hour = 0;         // 0..23
  int minute = 0;       // 0..59
  int second = 0;       // 0..59 (no leap seconds)
  int microsecond = 0;  // 0..999999

  // True when every field is in range and the day exists in that month.
  bool IsValid() const;

  // 1 for January 1st up to 365 or 366; 0 for an invalid value.
  int DayOfYear() const;

  // Microseconds since 0001-01-01T00:00:00. Requires IsValid().
  std::int64_t ToMicroseconds() const;

  // The inverse of ToMicroseconds; values outside the valid range are clamped to it.
  static DateTime FromMicroseconds(std::int64_t microseconds);

  // A shifted copy (negative goes back). The result is clamped to the valid range;
  // a non-finite amount leaves the value unchanged. Requires IsValid().
  DateTime AddSeconds(double seconds) const;
  DateTime AddMicroseconds(std::int64_t microseconds) const;

  // to - from, in microseconds (negative when `to` is earlier). Both must be valid.
  static std::int64_t MicrosecondsBetween(const DateTime& from, const DateTime& to);

  // Field-wise order, which is chronological for valid values.
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace gf
