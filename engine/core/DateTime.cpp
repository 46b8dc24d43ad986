/*
 * Does calendar arithmetic on a single count of microseconds from 0001-01-01, with chrono
 * supplying the day numbers. A shift packs the fields into the count, adds the offset and unpacks
 * the sum, so carries across minutes, months and leap days need no code of their own. Every
 * conversion back to fields ends in FromMicroseconds, which clamps to the calendar range. Packing
 * does not check its fields, so validity is up to the caller.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace gf {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Days from 1970-01-01 (the chrono epoch) to the given civil date. constexpr so the
// range constants need no dynamic initialisation (other statics may use them).
constexpr std::int64_t DaysSinceUnixEpoch(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                      std::chrono::day{static_cast<unsigned>(day)}};
  return date.time_since_epoch().count();
}

// Negative, as year 1 precedes 1970. Subtracting it makes 0001-01-01 day 0.
constexpr std::int64_t kEpochDays = DaysSinceUnixEpoch(1, 1, 1);
constexpr std::int64_t kMinMicros = 0;
// The + 1 includes the last day itself, and the - 1 steps back to its final microsecond.
constexpr std::int64_t kMaxMicros =
    (DaysSinceUnixEpoch(9999, 12, 31) - kEpochDays + 1) * kMicrosPerDay - 1;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

bool DateTime::IsValid() const {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  if (microsecond < 0 || microsecond >= kMicrosPerSecond) return false;
  // The range checks above come first so the unsigned casts get small positive values. ok() then
  // refuses days the month lacks, such as 29 February 2023.
  const std::chrono::year_month_day date{std::chrono::year{year} /
                                         std::chrono::month{static_cast<unsigned>(month)} /
                                         std::chrono::day{static_cast<unsigned>(day)}};
  return date.ok();
}

int DateTime::DayOfYear() const {
  if (!IsValid()) return 0;
  // For 1 March 2024 the difference is 31 + 29 = 60, giving day 61.
  return static_cast<int>(DaysSinceUnixEpoch(year, month, day) - DaysSinceUnixEpoch(year, 1, 1)) +
         1;
}

std::int64_t DateTime::ToMicroseconds() const {
  const std::int64_t days = DaysSinceUnixEpoch(year, month, day) - kEpochDays;
  const std::int64_t seconds = (days * 24 + hour) * 3600 + minute * 60 + second;
  return seconds * kMicrosPerSecond + microsecond;
}

DateTime DateTime::FromMicroseconds(std::int64_t microseconds) {
  if (microseconds < kMinMicros) microseconds = kMinMicros;
  if (microseconds > kMaxMicros) microseconds = kMaxMicros;
  const std::int64_t days = FloorDiv(microseconds, kMicrosPerDay);
  std::int64_t rest = microseconds - days * kMicrosPerDay;

  const std::chrono::year_month_day date{
      std::chrono::sys_days{std::chrono::days{days + kEpochDays}}};
  DateTime result;
  result.year = static_cast<int>(date.year());
  result.month = static_cast<int>(static_cast<unsigned>(date.month()));
  result.day = static_cast<int>(static_cast<unsigned>(date.day()));
  // Each remainder is taken before the division that discards it. A rest of 3661000005 gives
  // microsecond 5, second 1, minute 1 and hour 1.
  result.microsecond = static_cast<int>(rest % kMicrosPerSecond);
  rest /= kMicrosPerSecond;
  result.second = static_cast<int>(rest % 60);
  rest /= 60;
  result.minute = static_cast<int>(rest % 60);
  result.hour = static_cast<int>(rest / 60);
  return result;
}

DateTime DateTime::AddMicroseconds(std::int64_t microseconds) const {
  // A valid base lies between the two limits, so the subtractions below cannot overflow, whereas
  // adding first could.
  const std::int64_t base = ToMicroseconds();
  // Saturate rather than overflow; FromMicroseconds clamps to the calendar range anyway.
  if (microseconds > kMaxMicros - base) return FromMicroseconds(kMaxMicros);
  if (microseconds < kMinMicros - base) return FromMicroseconds(kMinMicros);
  return FromMicroseconds(base + microseconds);
}

DateTime DateTime::AddSeconds(double seconds) const {
  if (!std::isfinite(seconds)) return *this;
  const double micros = std::round(seconds * static_cast<double>(kMicrosPerSecond));
  // The whole calendar spans about 3.2e17 microseconds; anything larger saturates.
  constexpr double kSpan = 4e17;
  // Must precede the cast, since converting a double outside the 64-bit range is undefined.
  if (micros >= kSpan) return FromMicroseconds(kMaxMicros);
  if (micros <= -kSpan) return FromMicroseconds(kMinMicros);
  return AddMicroseconds(static_cast<std::int64_t>(micros));
}

std::int64_t DateTime::MicrosecondsBetween(const DateTime& from, const DateTime& to) {
  return to.ToMicroseconds() - from.ToMicroseconds();
}

}  // namespace gf
