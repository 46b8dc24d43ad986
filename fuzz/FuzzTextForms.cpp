// The save store's text forms and the cultures' number and date parsing, fed
// arbitrary text. Beyond not crashing, whatever parses must be a value the
// game can use, and must read back the same after writing it out again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Culture.h"
#include "engine/core/DateTime.h"
#include "engine/core/TextForms.h"

namespace {

using gf::Culture;
using gf::DateTime;
using gf::TextForms;

// Aborting is what makes the fuzzer keep the input as a failure, so a broken rule counts the same
// as a crash.
void Require(bool holds, const char* what, std::string_view text) {
  if (holds) return;
  // The view has no terminating zero, so its length goes along as the precision, which printf
  // takes as an int. Printing still stops at a zero byte inside the input.
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

// A date-time written without its fraction reads back as the same second.
void RequireSameSecond(const DateTime& original, const DateTime& reread, std::string_view text) {
  Require(reread.IsValid(), "a written date-time reads back invalid", text);
  // Counted from the reread time to the original: 12:00:05.7 written as 12:00:05 gives 700000 and
  // passes. Had the writer rounded up to 12:00:06, the result would be -300000 and fail.
  const auto behind = DateTime::MicrosecondsBetween(reread, original);
  Require(behind >= 0 && behind < 1000000, "a written date-time reads back another second", text);
}

void TextFormsOn(std::string_view text) {
  double d = 0;
  if (TextForms::ParseDouble(text, d)) {
    Require(std::isfinite(d), "ParseDouble gave a non-finite value", text);
    double back = 0;
    // Exact equality is meant here: 17 significant digits are enough to tell every finite double
    // from its neighbours.
    Require(TextForms::ParseDouble(TextForms::FormatGeneral(d, 17), back) && back == d,
            "a double does not read back", text);
  }
  float f = 0;
  if (TextForms::ParseFloat(text, f)) {
    Require(std::isfinite(f), "ParseFloat gave a non-finite value", text);
    float back = 0;
    // For a float, 9 significant digits do the same.
    Require(TextForms::ParseFloat(TextForms::FormatGeneral(f, 9), back) && back == f,
            "a float does not read back", text);
  }
  int i = 0;
  if (TextForms::ParseInt(text, i)) {
    int back = 0;
    Require(TextForms::ParseInt(TextForms::FormatInt(i), back) && back == i,
            "an int does not read back", text);
  }
  bool b = false;
  if (TextForms::ParseBool(text, b)) {
    // Starting from the opposite value catches a parser that reports success without storing a
    // result.
    bool back = !b;
    Require(TextForms::ParseBool(TextForms::FormatBool(b), back) && back == b,
            "a bool does not read back", text);
  }
  DateTime t;
  if (TextForms::ParseDateTime(text, t)) {
    Require(t.IsValid(), "ParseDateTime gave an invalid date", text);
    DateTime back;
    Require(TextForms::ParseDateTime(TextForms::FormatDateTime(t), back),
            "a date-time does not read back", text);
    RequireSameSecond(t, back, text);
  }
}

void CultureOn(const Culture& culture, std::string_view text) {
  double d = 0;
  if (culture.ParseNumber(text, d)) {
    Require(std::isfinite(d), "ParseNumber gave a non-finite value", text);
    double back = 0;
    // Writing and reading must go through the same culture, since the decimal mark may differ
    // between cultures.
    Require(culture.ParseNumber(culture.FormatNumber(d, 17), back) && back == d,
            "a culture's number does not read back", text);
  }
  DateTime t;
  if (culture.ParseDateTime(text, t)) {
    Require(t.IsValid(), "a culture's ParseDateTime gave an invalid date", text);
    DateTime back;
    Require(culture.ParseDateTime(culture.FormatDateTime(t), back),
            "a culture's date-time does not read back", text);
    RequireSameSecond(t, back, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and kept for the whole process. A name that ByName does not resolve
  // is left out.
  static const std::vector<Culture> cultures = [] {
    std::vector<Culture> all;
    for (const std::string& name : Culture::Names())
      if (auto c = Culture::ByName(name)) all.push_back(*c);
    return all;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TextFormsOn(text);
  // Each input runs under every culture in the list. The two lookups that follow take the raw text
  // as a name; their results are dropped, so only a crash counts there.
  for (const Culture& culture : cultures) CultureOn(culture, text);
  (void)Culture::ByName(text);
  (void)Culture::FromLocaleName(text);
  return 0;
}
