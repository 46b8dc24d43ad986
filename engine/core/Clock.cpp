/*
 * Supplies the current local date-time and culture from one shared state. A reading starts from
 * the installed source, or the system clock if there is none, and then has the accumulated offset
 * added, so time can be replaced or shifted without callers knowing. The culture is cached
 * separately and survives a change of source; only a reset drops it.
 */
#include "engine/core/Clock.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <utility>

namespace gf {
namespace {

struct ClockState {
  Clock::Source source;
  std::int64_t offsetMicroseconds = 0;
  std::optional<Culture> culture;  // resolved on first use: reading the locale costs a getenv
};

ClockState& State() {
  static ClockState state;
  return state;
}

}  // namespace

DateTime Clock::WallClockNow() {
  using namespace std::chrono;
  const std::int64_t micros =
      duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  std::int64_t seconds = micros / 1'000'000;
  std::int64_t fraction = micros % 1'000'000;
  // Division truncates toward zero, so a time before the epoch leaves a negative remainder: -1 µs
  // gives 0 s and -1, corrected here to -1 s and 999,999.
  if (fraction < 0) {
    fraction += 1'000'000;
    --seconds;
  }
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &time);
#else
  localtime_r(&time, &local);
#endif
  DateTime now;
  now.year = local.tm_year + 1900;
  now.month = local.tm_mon + 1;
  now.day = local.tm_mday;
  now.hour = local.tm_hour;
  now.minute = local.tm_min;
  // tm_sec may be 60 on a leap second; DateTime has none.
  now.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  now.microsecond = static_cast<int>(fraction);
  return now;
}

DateTime Clock::Now() {
  ClockState& state = State();
  const DateTime base = state.source ? state.source() : WallClockNow();
  assert(base.IsValid() && "a clock source returned an impossible date-time");
  if (state.offsetMicroseconds == 0) return base;
  return base.AddMicroseconds(state.offsetMicroseconds);
}

int Clock::DayOfYear() {
  return Now().DayOfYear();
}

void Clock::SetSource(Source source) {
  State().source = std::move(source);
  // Earlier advances belonged to the previous source; kept, they would shift the new one's first
  // reading.
  State().offsetMicroseconds = 0;
}

void Clock::SetNowForTesting(const DateTime& now) {
  assert(now.IsValid());
  // The captured copy is a frozen base, so time then moves only through Advance.
  SetSource([now] { return now; });
}

void Clock::Advance(double seconds) {
  if (!std::isfinite(seconds)) return;
  // Far beyond the calendar's span; DateTime clamps to its range anyway, this only
  // keeps the offset arithmetic from overflowing.
  constexpr double kLimit = 4e17;
  const double moved = static_cast<double>(State().offsetMicroseconds) + seconds * 1'000'000.0;
  // Even a finite argument can overflow to infinity when scaled; clamping first keeps llround's
  // result within 64 bits.
  const double clamped = moved > kLimit ? kLimit : (moved < -kLimit ? -kLimit : moved);
  State().offsetMicroseconds = static_cast<std::int64_t>(std::llround(clamped));
}

Culture Clock::CurrentCulture() {
  ClockState& state = State();
  if (!state.culture) state.culture = Culture::FromSystemLocale();
  return *state.culture;
}

void Clock::SetCulture(const Culture& culture) {
  State().culture = culture;
}

void Clock::Reset() {
  ClockState& state = State();
  state.source = nullptr;
  state.offsetMicroseconds = 0;
  state.culture.reset();
}

}  // namespace gf
