#pragma once

#include <array>
#include <string>
#include <string_view>

namespace gf {

// How every display of money and time is written: compact money with thousand
// suffixes, short countdowns, seconds elapsed since a stored stamp, and the step
// an unlock zone pays per tick. Stateless; all rounding is halves-to-even.
class CurrencyManager {
 public:
  // Suffix k (0-based) stands for a factor of 1000^(k+1): "K" 10^3 ... "az" 10^90.
  static constexpr std::array<std::string_view, 30> format = {
      "K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj", "ak",
      "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az"};

  // Compact money text. Below 1000 (negatives included): the whole number, no
  // suffix ("999.5" gives "1000"). From 1000: one decimal below 100 of a unit,
  // none above, then the suffix, always with a decimal comma ("1,5K") whatever
  // the device culture. From 1000^31 the unrounded amount in units of 10^90, no
  // suffix, and a line on the log.
  static std::string Convert(double input);

  // Short duration: "45s", "5m 30s", "1h " (the space stays when the second unit
  // is zero), "2d 7h". A negative count gives its remainder in seconds ("-5s").
  static std::string ConvertTime(int second);

  // Whole seconds from `dateTime` to Clock::Now(), halves-to-even; negative when
  // the stamp lies in the future, clamped to the int range. `dateTime` is the
  // save store's form (TextForms::FormatDateTime); the current culture's general
  // date-time text is read too. Empty gives 0 (never started); any other text
  // that is not a date-time gives 0 and logs a warning.
  static int Offline(const std::string& dateTime);

  // The payment step of an unlock zone, from the price still due and the
  // balance: banded by the price when the balance covers it (1, 5, 50, 500 up to
  // 10, 100, 1000 and above), else by the balance, where a balance of 0 or less
  // gives 0 (as does a NaN balance). Not clamped to the price.
  static float ReduceMoney(double _moneyReduce, double _totalMoney);
};

}  // namespace gf
