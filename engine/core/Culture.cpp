/*
 * Turns numbers and date-times into one region's text and back, driven by a small table of
 * regions. A successful lookup, whether by culture name, locale name or environment, ends in a
 * table row copied into a Culture, which then owns its strings. Number text goes through TextForms
 * with '.', and only the separator is swapped. Date text is written and read by two loops that
 * walk the same pattern run by run, so a new pattern letter needs a case in both and an entry in
 * IsPatternLetter.
 */
#include "engine/core/Culture.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/TextForms.h"

namespace gf {
namespace {

// Row 0 must stay the invariant culture: the default constructor reads it by index, and Names
// lists the rows in this order.
struct CultureRow {
  const char* name;
  char decimalSeparator;
  const char* dateTimePattern;
  const char* am;
  const char* pm;
};

// The cultures the game ships text for, with the runtime's general ("G") pattern.
// Designators are unused where the pattern has no "tt".
constexpr CultureRow kCultures[] = {
    {"", '.', "MM/dd/yyyy HH:mm:ss", "AM", "PM"},
    {"en-US", '.', "M/d/yyyy h:mm:ss tt", "AM", "PM"},
    {"en-GB", '.', "dd/MM/yyyy HH:mm:ss", "am", "pm"},
    {"vi-VN", ',', "dd/MM/yyyy HH:mm:ss", "SA", "CH"},
    {"de-DE", ',', "dd.MM.yyyy HH:mm:ss", "", ""},
    {"fr-FR", ',', "dd/MM/yyyy HH:mm:ss", "", ""},
};

// A bare language picks the region the game was released in first.
constexpr struct {
  // The culture must name a row of kCultures, since FromLocaleName passes on whatever ByName finds
  // for it.
  const char* language;
  const char* culture;
} kLanguageDefaults[] = {{"en", "en-US"}, {"vi", "vi-VN"}, {"de", "de-DE"}, {"fr", "fr-FR"}};

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal lengths are required, so an empty name matches only the invariant row. "VI_vn" matches
// "vi-VN".
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = Lower(a[i]);
    char y = Lower(b[i]);
    if (x == '_') x = '-';
    if (y == '_') y = '-';
    if (x != y) return false;
  }
  return true;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Other characters in a pattern are literals. A letter listed here without a case in the two
// switches would be skipped silently.
bool IsPatternLetter(char c) {
  return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'h' || c == 'm' || c == 's' ||
         c == 't';
}

// Needs pos inside the pattern. The result is then at least 1, which keeps both pattern loops
// advancing.
std::size_t RunLength(std::string_view pattern, std::size_t pos) {
  std::size_t end = pos;
  while (end < pattern.size() && pattern[end] == pattern[pos]) ++end;
  return end - pos;
}

void AppendNumber(std::string& out, int value, int minDigits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", minDigits, value);
  out.append(buffer);
}

// Reads between minDigits and maxDigits digits at text[pos], advancing pos.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t minDigits,
                std::size_t maxDigits, int& out) {
  // Takes as many digits as allowed: "123" with a limit of 2 reads 12 and leaves '3' for what
  // follows. Callers ask for at most 4 digits, so value cannot overflow. On failure pos and out
  // are unchanged.
  std::size_t count = 0;
  int value = 0;
  while (count < maxDigits && pos + count < text.size() && IsDigit(text[pos + count])) {
    value = value * 10 + (text[pos + count] - '0');
    ++count;
  }
  if (count < minDigits) return false;
  pos += count;
  out = value;
  return true;
}

// An empty word never matches, so a culture with blank designators cannot satisfy a "tt" by
// consuming nothing.
bool MatchesAt(std::string_view text, std::size_t pos, std::string_view word) {
  if (word.empty() || pos + word.size() > text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(text[pos + i]) != Lower(word[i])) return false;
  }
  return true;
}

}  // namespace

Culture::Culture()
    : Culture(kCultures[0].name, kCultures[0].decimalSeparator, kCultures[0].dateTimePattern,
              kCultures[0].am, kCultures[0].pm) {}

Culture::Culture(std::string name, char decimalSeparator, std::string dateTimePattern,
                 std::string amDesignator, std::string pmDesignator)
    : name_(std::move(name)),
      decimalSeparator_(decimalSeparator),
      dateTimePattern_(std::move(dateTimePattern)),
      amDesignator_(std::move(amDesignator)),
      pmDesignator_(std::move(pmDesignator)) {}

const Culture& Culture::Invariant() {
  static const Culture invariant;
  return invariant;
}

std::optional<Culture> Culture::ByName(std::string_view name) {
  for (const CultureRow& row : kCultures) {
    if (SameName(name, row.name)) {
      return Culture(row.name, row.decimalSeparator, row.dateTimePattern, row.am, row.pm);
    }
  }
  return std::nullopt;
}

std::optional<Culture> Culture::FromLocaleName(std::string_view localeName) {
  // Without a suffix, cut is npos and substr keeps the whole name.
  const std::size_t cut = localeName.find_first_of(".@");
  const std::string_view base = localeName.substr(0, cut);
  // The empty test must come before ByName, which would accept "" as the invariant culture.
  if (base.empty() || base == "C" || base == "POSIX") return std::nullopt;
  // Only a bare language falls through to a default region: "fr" gives fr-FR, but "fr_CA" gives
  // nothing.
  if (std::optional<Culture> culture = ByName(base)) return culture;
  for (const auto& row : kLanguageDefaults) {
    if (SameName(base, row.language)) return ByName(row.culture);
  }
  return std::nullopt;
}

Culture Culture::FromSystemLocale() {
  // POSIX precedence: LC_ALL overrides the category, which overrides LANG.
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    if (std::optional<Culture> culture = FromLocaleName(value)) return *culture;
    // The first variable that is set decides, even when its value is not recognised: LC_ALL=C with
    // LANG=de_DE gives en-US, not de-DE.
    break;
  }
  // Depends on the en-US row staying in kCultures, because the optional is dereferenced unchecked.
  return *ByName("en-US");
}

std::vector<std::string> Culture::Names() {
  std::vector<std::string> names;
  for (const CultureRow& row : kCultures) names.emplace_back(row.name);
  return names;
}

std::string Culture::FormatNumber(double value, int significantDigits) const {
  std::string text = TextForms::FormatGeneral(value, significantDigits);
  if (decimalSeparator_ != '.') {
    for (char& c : text) {
      if (c == '.') c = decimalSeparator_;
    }
  }
  return text;
}

bool Culture::ParseNumber(std::string_view text, double& value) const {
  if (decimalSeparator_ == '.') return TextForms::ParseDouble(text, value);
  std::string invariant(text);
  for (char& c : invariant) {
    // Tests the character before the swap below, so a '.' made from a ',' is not refused. With a
    // decimal comma "1,5" becomes "1.5", while "1.5" fails.
    if (c == '.') return false;
    if (c == decimalSeparator_) c = '.';
  }
  return TextForms::ParseDouble(invariant, value);
}

std::string Culture::FormatDateTime(const DateTime& value) const {
  const std::string_view pattern = dateTimePattern_;
  std::string out;
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const char letter = pattern[pos];
    if (!IsPatternLetter(letter)) {
      out.push_back(letter);
      ++pos;
      continue;
    }
    const std::size_t run = RunLength(pattern, pos);
    // Runs longer than two still pad to two digits. The year ignores this width and pads to four.
    const int width = run >= 2 ? 2 : 1;
    switch (letter) {
      case 'y':
        AppendNumber(out, value.year, 4);
        break;
      case 'M':
        AppendNumber(out, value.month, width);
        break;
      case 'd':
        AppendNumber(out, value.day, width);
        break;
      case 'H':
        AppendNumber(out, value.hour, width);
        break;
      case 'h':
        // Midnight and noon both show as 12, and hour 13 shows as 1.
        AppendNumber(out, value.hour % 12 == 0 ? 12 : value.hour % 12, width);
        break;
      case 'm':
        AppendNumber(out, value.minute, width);
        break;
      case 's':
        AppendNumber(out, value.second, width);
        break;
      case 't': {
        const std::string& designator = value.hour < 12 ? amDesignator_ : pmDesignator_;
        out.append(run >= 2 ? designator : designator.substr(0, 1));
        break;
      }
      default:
        break;
    }
    pos += run;
  }
  return out;
}

bool Culture::ParseDateTime(std::string_view text, DateTime& value) const {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);

  const std::string_view pattern = dateTimePattern_;
  // Filled in place of the caller's value, which is assigned only after the last check. The
  // pattern has no fraction, so microsecond stays 0.
  DateTime parsed;
  // -1 marks a part not read yet. The 12-hour value is held apart because the designator that
  // completes it comes later in the pattern.
  int hour12 = -1;
  int designator = -1;  // 0 am, 1 pm
  std::size_t p = 0;
  std::size_t t = 0;
  while (p < pattern.size()) {
    const char letter = pattern[p];
    if (letter == ' ') {
      // One pattern space needs at least one whitespace character and takes the whole run, tabs
      // included.
      if (t >= text.size() || !IsSpace(text[t])) return false;
      while (t < text.size() && IsSpace(text[t])) ++t;
      ++p;
      continue;
    }
    if (!IsPatternLetter(letter)) {
      if (t >= text.size() || text[t] != letter) return false;
      ++t;
      ++p;
      continue;
    }
    const std::size_t run = RunLength(pattern, p);
    // The pattern moves on here, so the cases below advance only t. They take one or two digits
    // whatever the run length, except the year, which needs exactly four.
    p += run;
    bool ok = true;
    switch (letter) {
      case 'y':
        ok = ReadDigits(text, t, 4, 4, parsed.year);
        break;
      case 'M':
        ok = ReadDigits(text, t, 1, 2, parsed.month);
        break;
      case 'd':
        ok = ReadDigits(text, t, 1, 2, parsed.day);
        break;
      case 'H':
        ok = ReadDigits(text, t, 1, 2, parsed.hour);
        break;
      case 'h':
        ok = ReadDigits(text, t, 1, 2, hour12);
        break;
      case 'm':
        ok = ReadDigits(text, t, 1, 2, parsed.minute);
        break;
      case 's':
        ok = ReadDigits(text, t, 1, 2, parsed.second);
        break;
      case 't': {
        // The longer designator first, so "AM" is not read as "A" + junk.
        const bool amFirst = amDesignator_.size() >= pmDesignator_.size();
        const std::string& first = amFirst ? amDesignator_ : pmDesignator_;
        const std::string& second = amFirst ? pmDesignator_ : amDesignator_;
        const std::string_view firstWord =
            run >= 2 ? std::string_view(first) : std::string_view(first).substr(0, 1);
        const std::string_view secondWord =
            run >= 2 ? std::string_view(second) : std::string_view(second).substr(0, 1);
        // amFirst maps the matched word back to its meaning. "SA" and "CH" are equally long, so am
        // is tried first and "CH" reaches the second branch as 1.
        if (MatchesAt(text, t, firstWord)) {
          designator = amFirst ? 0 : 1;
          t += firstWord.size();
        } else if (MatchesAt(text, t, secondWord)) {
          designator = amFirst ? 1 : 0;
          t += secondWord.size();
        } else {
          ok = false;
        }
        break;
      }
      default:
        break;
    }
    if (!ok) return false;
  }
  if (t != text.size()) return false;
  // 12 am becomes 0, 12 pm becomes 12 and 3 pm becomes 15. A 12-hour value without a designator is
  // ambiguous and refused.
  if (hour12 >= 0) {
    if (hour12 < 1 || hour12 > 12 || designator < 0) return false;
    parsed.hour = hour12 % 12 + (designator == 1 ? 12 : 0);
  }
  // Catches what the digit counts let through, such as hour 25 or 31 February.
  if (!parsed.IsValid()) return false;
  value = parsed;
  return true;
}

}  // namespace gf
