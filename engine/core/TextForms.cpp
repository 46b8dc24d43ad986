/*
 * Converts numbers, booleans and date-times to and from fixed text without consulting a locale.
 * Floating-point output goes through one formatter that takes correctly rounded digits from
 * to_chars and lays them out as plain or exponent text. Parsers first check the characters, then
 * convert into a local and assign the caller's value last, which is why a failed parse changes
 * nothing. The helpers at the top hold the grammar and digit checks the parsers share.
 */
#include "engine/core/TextForms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace gf {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
  // The runtime's boolean parser also trims NUL characters.
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

// Checks the decimal grammar before from_chars, which on its own would accept
// "inf", "nan", hex-free forms like "1." and stop silently at trailing junk.
bool IsDecimalText(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  const std::size_t intStart = i;
  while (i < n && IsDigit(text[i])) ++i;
  // At least one digit must come before the point, so ".5" and a lone "-" fail here.
  if (i == intStart) return false;
  if (i < n && text[i] == '.') {
    ++i;
    const std::size_t fracStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i == fracStart) return false;
  }
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t expStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i == expStart) return false;
  }
  return i == n;
}

// Parsing straight into T matters for float: going through double first would round twice and
// could land on a neighbouring value.
template <typename T>
bool ParseFloating(std::string_view text, T& value) {
  if (!IsDecimalText(text)) return false;
  T parsed{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
  // The grammar puts no limit on the exponent, so "1E+999" gets this far and is refused by the
  // range error.
  if (ec != std::errc{} || ptr != end || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    // Only ASCII letters are folded, by arithmetic, so the process locale has no say in the match.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Reads exactly `count` digits at text[pos].
bool ReadFixedDigits(std::string_view text, std::size_t pos, int count, int& out) {
  // Checking the length up front keeps every index in the loop inside the text.
  if (pos + static_cast<std::size_t>(count) > text.size()) return false;
  int result = 0;
  for (int i = 0; i < count; ++i) {
    const char c = text[pos + static_cast<std::size_t>(i)];
    if (!IsDigit(c)) return false;
    result = result * 10 + (c - '0');
  }
  out = result;
  return true;
}

}  // namespace

std::string TextForms::FormatGeneral(double value, int significantDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0.0) return "0";
  const int digits = std::clamp(significantDigits, 1, 17);

  // to_chars rounds the exact binary value correctly and ignores the C locale.
  char buffer[64];
  // Scientific form has one digit before the point, so digits - 1 after it gives the wanted total.
  // With 7 digits, 1234.5 becomes "1.234500e+03", which is split into mantissa "12345" and
  // exponent 3.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, digits - 1);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t ePos = scientific.find('e');

  std::string mantissa;
  for (char c : scientific.substr(0, ePos)) {
    if (c != '.') mantissa.push_back(c);
  }
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  int exponent = 0;
  // from_chars accepts a leading '-' but not '+', so a plus sign is stepped over.
  std::from_chars(scientific.data() + ePos + 1 + (scientific[ePos + 1] == '+' ? 1 : 0),
                  scientific.data() + scientific.size(), exponent);

  std::string text;
  if (value < 0) text.push_back('-');
  // The exponent is the one after rounding: 9999999.6 at 7 digits rounds to 1.000000e+07, and 7 >=
  // 7 selects "1E+07".
  if (exponent >= digits || exponent <= -5) {
    text.push_back(mantissa[0]);
    if (mantissa.size() > 1) {
      text.push_back('.');
      text.append(mantissa, 1, std::string::npos);
    }
    text.push_back('E');
    text.push_back(exponent < 0 ? '-' : '+');
    const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
    if (magnitude.size() < 2) text.push_back('0');
    text.append(magnitude);
  } else if (exponent >= 0) {
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    // Trimmed zeros that belong to the integer part are put back: 1200 has mantissa "12" and 4
    // integer digits, so two zeros follow.
    if (mantissa.size() <= integerDigits) {
      text.append(mantissa);
      text.append(integerDigits - mantissa.size(), '0');
    } else {
      text.append(mantissa, 0, integerDigits);
      text.push_back('.');
      text.append(mantissa, integerDigits, std::string::npos);
    }
  } else {
    text.append("0.");
    // For 0.0015 the exponent is -3, giving two zeros between the point and "15".
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text.append(mantissa);
  }
  return text;
}

std::string TextForms::FormatFloatKey(float value) {
  // Widening is exact but exposes float noise, such as 0.1f being slightly above 0.1; rounding to
  // 7 digits brings back "0.1".
  return FormatGeneral(static_cast<double>(value), kFloatKeyDigits);
}

std::string TextForms::FormatMoney(double value) {
  return FormatGeneral(value, kMoneyDigits);
}

std::string TextForms::FormatInt(int value) {
  return std::to_string(value);
}

std::string TextForms::FormatBool(bool value) {
  return value ? "True" : "False";
}

std::string TextForms::FormatDateTime(const DateTime& value) {
  char buffer[48];
  // Microseconds are left out, so a value parsed with a fraction formats back to the whole second.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", value.year, value.month,
                value.day, value.hour, value.minute, value.second);
  return buffer;
}

bool TextForms::ParseDouble(std::string_view text, double& value) {
  return ParseFloating(text, value);
}

bool TextForms::ParseFloat(std::string_view text, float& value) {
  return ParseFloating(text, value);
}

bool TextForms::ParseInt(std::string_view text, int& value) {
  std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
  // Catches both empty text and a lone "-".
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
  }
  int parsed = 0;
  const char* end = text.data() + text.size();
  // Digits alone do not guarantee a fit: "2147483648" passes the loop and is refused here as out
  // of range.
  const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
  if (ec != std::errc{} || ptr != end) return false;
  value = parsed;
  return true;
}

bool TextForms::ParseBool(std::string_view text, bool& value) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  if (EqualsIgnoringCase(text, "True")) {
    value = true;
    return true;
  }
  if (EqualsIgnoringCase(text, "False")) {
    value = false;
    return true;
  }
  return false;
}

bool TextForms::ParseDateTime(std::string_view text, DateTime& value) {
  // yyyy-MM-ddTHH:mm:ss
  // 0123456789012345678
  if (text.size() < 19) return false;
  // The separators sit at fixed positions, and the length check above makes these indexes valid.
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return false;
  }
  DateTime parsed;
  if (!ReadFixedDigits(text, 0, 4, parsed.year) || !ReadFixedDigits(text, 5, 2, parsed.month) ||
      !ReadFixedDigits(text, 8, 2, parsed.day) || !ReadFixedDigits(text, 11, 2, parsed.hour) ||
      !ReadFixedDigits(text, 14, 2, parsed.minute) ||
      !ReadFixedDigits(text, 17, 2, parsed.second)) {
    return false;
  }
  if (text.size() > 19) {
    if (text[19] != '.') return false;
    const std::string_view fraction = text.substr(20);
    if (fraction.empty() || fraction.size() > 7) return false;
    int micro = 0;
    for (std::size_t i = 0; i < fraction.size(); ++i) {
      if (!IsDigit(fraction[i])) return false;
      // A seventh digit must still be a digit but is dropped, not rounded: ".1234567" gives
      // 123456.
      if (i < 6) micro = micro * 10 + (fraction[i] - '0');
    }
    // Short fractions are scaled up to microseconds: ".5" reads as 5 and five more factors of ten
    // make 500000.
    for (std::size_t i = fraction.size(); i < 6; ++i) micro *= 10;
    parsed.microsecond = micro;
  }
  // The digit checks alone would let a month of 13 through.
  if (!parsed.IsValid()) return false;
  value = parsed;
  return true;
}

}  // namespace gf
