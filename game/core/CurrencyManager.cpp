#include "game/core/CurrencyManager.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/TextForms.h"

namespace gf {
namespace {

double RoundHalfEven(double value) {
  // std::round takes halves away from zero; an exact half goes to the even neighbour.
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
  return std::round(value);
}

// Always the invariant form, then a comma: the text must not change with the culture.
std::string WithDecimalComma(std::string text) {
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

}  // namespace

std::string CurrencyManager::Convert(double input) {
  if (input < 1000.0) return TextForms::FormatMoney(RoundHalfEven(input));

  for (int k = 1; k <= static_cast<int>(format.size()); ++k) {
    const double a = input / std::pow(1000.0, k);
    if (a < 1000.0) {
      const double rounded = a < 100.0 ? RoundHalfEven(a * 10.0) / 10.0 : RoundHalfEven(a);
      return WithDecimalComma(TextForms::FormatMoney(rounded)) +
             std::string(format[static_cast<std::size_t>(k - 1)]);
    }
  }

  std::string text =
      WithDecimalComma(TextForms::FormatMoney(input / std::pow(1000.0, format.size())));
  Log::Info("offline: " + text);
  return text;
}

std::string CurrencyManager::ConvertTime(int second) {
  const int days = second / 86400;
  const int hours = (second % 86400) / 3600;
  const int minutes = (second % 3600) / 60;
  const int secs = second % 60;

  std::string text;
  if (second >= 86400) {
    text = std::to_string(days) + "d ";
    if (hours >= 1) text += std::to_string(hours) + "h";
  } else if (second % 86400 >= 3600) {
    text = std::to_string(hours) + "h ";
    if (minutes >= 1) text += std::to_string(minutes) + "m";
  } else if (second % 3600 < 60) {
    text = std::to_string(secs) + "s";
  } else {
    text = std::to_string(minutes) + "m ";
    if (secs >= 1) text += std::to_string(secs) + "s";
  }
  return text;
}

int CurrencyManager::Offline(const std::string& dateTime) {
  if (dateTime.empty()) return 0;

  DateTime start;
  if (!TextForms::ParseDateTime(dateTime, start) &&
      !Clock::CurrentCulture().ParseDateTime(dateTime, start)) {
    // A damaged stamp must not stop the game; reading it as "just started" keeps the order.
    Log::Warning("CurrencyManager.Offline: not a date-time: \"" + dateTime + "\"");
    return 0;
  }

  // Rounded on whole microseconds so an exact half is seen as one.
  constexpr std::int64_t kMicrosPerSecond = 1'000'000;
  const std::int64_t micros = DateTime::MicrosecondsBetween(start, Clock::Now());
  std::int64_t seconds = micros / kMicrosPerSecond;
  std::int64_t rest = micros % kMicrosPerSecond;
  if (rest < 0) {
    rest += kMicrosPerSecond;
    --seconds;
  }
  if (rest > kMicrosPerSecond / 2 || (rest == kMicrosPerSecond / 2 && seconds % 2 != 0)) ++seconds;

  if (seconds > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (seconds < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(seconds);
}

float CurrencyManager::ReduceMoney(double _moneyReduce, double _totalMoney) {
  // A balance that is not a number can pay nothing.
  if (std::isnan(_totalMoney)) return 0.0f;
  const bool balanceCovers = _moneyReduce <= _totalMoney;
  const double x = balanceCovers ? _moneyReduce : _totalMoney;
  if (!balanceCovers && x <= 0.0) return 0.0f;
  if (x <= 10.0) return 1.0f;
  if (x <= 100.0) return 5.0f;
  if (x <= 1000.0) return 50.0f;
  return 500.0f;
}

}  // namespace gf
