#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"

namespace gf {

// A device's number and date culture: how numbers and date-times are shown to
// the player in that language and region. Nothing stored goes through it (the
// save store uses TextForms), so changing it never invalidates a save.
class Culture {
 public:
  // The invariant culture: '.' decimals, "MM/dd/yyyy HH:mm:ss".
  Culture();

  static const Culture& Invariant();
  // A known culture by its name ("en-US", "vi-VN", "de-DE", "fr-FR", "en-GB";
  // "" is the invariant culture). Letter case is ignored and '_' may stand for
  // '-'. An unknown name gives std::nullopt.
  static std::optional<Culture> ByName(std::string_view name);
  // From a POSIX locale name such as "vi_VN.UTF-8" or "de_DE@euro"; "C",
  // "POSIX", empty and unknown names give std::nullopt.
  static std::optional<Culture> FromLocaleName(std::string_view localeName);
  // The culture the process's locale environment (LC_ALL, LC_NUMERIC, LANG)
  // names, or en-US when it names none we know.
  static Culture FromSystemLocale();
  // Every name ByName accepts, invariant ("") first.
  static std::vector<std::string> Names();

  const std::string& Name() const { return name_; }
  char DecimalSeparator() const { return decimalSeparator_; }
  // The general date-and-time pattern, e.g. "M/d/yyyy h:mm:ss tt".
  const std::string& GeneralDateTimePattern() const { return dateTimePattern_; }

  // TextForms::FormatGeneral with this culture's decimal separator.
  std::string FormatNumber(double value, int significantDigits) const;
  // The inverse of FormatNumber: TextForms::ParseDouble's grammar with this
  // culture's separator (a '.' is refused in a decimal-comma culture, where it
  // would be a group separator). False and `value` untouched on bad text.
  bool ParseNumber(std::string_view text, double& value) const;

  // The general date-and-time text (whole seconds; the fraction is dropped).
  std::string FormatDateTime(const DateTime& value) const;
  // Reads this culture's general date-and-time text: one or two digits where the
  // pattern has a single letter, any run of spaces for a space, AM/PM designators
  // in any case, surrounding whitespace ignored. The date must exist. False and
  // `value` untouched otherwise.
  bool ParseDateTime(std::string_view text, DateTime& value) const;

  friend bool operator==(const Culture& a, const Culture& b) { return a.name_ == b.name_; }

 private:
  Culture(std::string name, char decimalSeparator, std::string dateTimePattern,
          std::string amDesignator, std::string pmDesignator);

  std::string name_;
  char decimalSeparator_;
  std::string dateTimePattern_;
  std::string amDesignator_;
  std::string pmDesignator_;
};

}  // namespace gf
