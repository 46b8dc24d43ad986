#pragma once

#include <functional>

#include "engine/core/Culture.h"
#include "engine/core/DateTime.h"

namespace gf {

// The wall clock and the device culture, the only place game code learns the
// local date and time. Both are injectable: tests and the headless runner fix
// "now" or drive it from a function, and pick the culture. Main thread only.
class Clock {
 public:
  // Supplies the local date-time before the advance offset is added. Must
  // return a valid DateTime (asserted).
  using Source = std::function<DateTime()>;

  // The current local date-time: the source's value shifted by every Advance
  // since the source was set. Always valid.
  static DateTime Now();
  // Day of the year of Now(), 1..366.
  static int DayOfYear();
  // The local wall clock itself, ignoring any injected source or offset.
  static DateTime WallClockNow();

  // Replaces the source; an empty function restores the wall clock. Clears the
  // advance offset.
  static void SetSource(Source source);
  // Freezes Now() at `now` (which must be valid) until it is advanced or reset.
  static void SetNowForTesting(const DateTime& now);
  // Moves Now() forward (or back, when negative) by `seconds`, whatever the source.
  static void Advance(double seconds);

  // The culture for what the player reads (a copy). Default: FromSystemLocale().
  static Culture CurrentCulture();
  static void SetCulture(const Culture& culture);

  // Back to the wall clock, no offset, the system culture (test tear-down).
  static void Reset();
};

}  // namespace gf
