/*
 * Turns the bytes of a content file into a JSON document or a one-line error. ReadJsonFile loads
 * the bytes under the size limit and passes them to ParseJsonText, which drives the nlohmann SAX
 * parser with a DocumentBuilder that grows the tree and refuses input past the limits. The first
 * parse runs over plain pointers; if the builder itself refuses something, a second parse through
 * TrackingIterator finds the line and column. The caller's document is assigned only after a
 * complete parse. The single-value reads at the end work on any node and share no state with the
 * parser.
 */
#include "content/loader/JsonText.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "content/loader/ContentLimits.h"

namespace gf {

using nlohmann::json;

namespace {

// Line and column of the byte-th character (1-based) of text.
std::string LineColumn(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A character iterator that tells the parse handler how far the lexer has
// read, so that faults the handler finds get a line and column too.
class TrackingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator(const char* at, const char** seen) : at_(at), seen_(seen) {}
  // Records on reading, not on advancing, so *seen_ is the last character the lexer looked at.
  reference operator*() const {
    *seen_ = at_;
    return *at_;
  }
  TrackingIterator& operator++() {
    ++at_;
    return *this;
  }
  TrackingIterator operator++(int) {
    TrackingIterator before = *this;
    ++at_;
    return before;
  }
  friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) {
    return a.at_ == b.at_;
  }

 private:
  const char* at_;
  // Points at a variable of the caller, so that copies of the iterator made by the parser all
  // report to one place.
  const char** seen_;
};

// Builds the document from parse events, enforcing the limits as it goes.
// Containers on the stack are never moved while open: only the innermost
// one grows.
class DocumentBuilder {
 public:
  // `seen`: where the lexer is, or null when not followed.
  DocumentBuilder(json& root, std::string_view text, const char** seen)
      : root_(root), text_(text), seen_(seen) {}

  const std::string& fault() const { return fault_; }
  // A fault of ours was found without knowing where the lexer was.
  bool faultUnplaced() const { return unplaced_; }

  // Each event returns whether to go on: false from Place or Fail ends sax_parse, which then
  // returns false as well.
  bool null() { return Value(json(nullptr)); }
  bool boolean(bool v) { return Value(json(v)); }
  bool number_integer(json::number_integer_t v) { return Value(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Value(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) {
    if (!std::isfinite(v)) return Fail("number out of range");
    return Value(json(v));
  }
  bool string(json::string_t& v) { return Value(json(std::move(v))); }
  bool binary(json::binary_t&) { return Fail("binary data is not JSON"); }

  bool start_object(size_t) { return Open(json::object()); }
  bool key(json::string_t& k) {
    json& object = *stack_.back();
    // Tested before the insert, so exactly kListItems keys are accepted and the next one is
    // refused.
    if (object.size() >= ContentLimits::kListItems)
      return Fail("an object with more than " + std::to_string(ContentLimits::kListItems) +
                  " keys");
    // A new key gets a null value that the next event fills through slot_. One slot serves every
    // depth, because the value of a key arrives, and an opened container is on the stack, before
    // another key can be read. The message quotes it->first since k may have been moved from.
    auto [it, inserted] = object.get_ref<json::object_t&>().try_emplace(std::move(k));
    if (!inserted) return Fail("the key \"" + it->first + "\" appears twice in one object");
    slot_ = &it->second;
    return true;
  }
  bool end_object() {
    // Drops only the pointer; the finished container stays in its parent or in the root.
    stack_.pop_back();
    return true;
  }
  bool start_array(size_t) { return Open(json::array()); }
  bool end_array() {
    stack_.pop_back();
    return true;
  }

  bool parse_error(size_t position, const std::string&, const json::exception& e) {
    // 406: a number the lexer could not hold in a double.
    const char* what = e.id == 406 ? "number out of range" : "not valid JSON";
    // The parser supplies the position here, so unplaced_ stays false and no second parse is
    // needed.
    fault_ = std::string(what) + " at " + LineColumn(text_, position);
    return false;
  }

 private:
  // Where the next value goes: the root, the innermost list, or the slot of
  // the key just read.
  json* Place(json&& value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& top = *stack_.back();
    if (top.is_array()) {
      auto& items = top.get_ref<json::array_t&>();
      if (items.size() >= ContentLimits::kListItems) {
        Fail("a list with more than " + std::to_string(ContentLimits::kListItems) + " items");
        return nullptr;
      }
      // May relocate the finished items of this list, but stack_ holds no pointer to them: were
      // one still open, it would be the top instead.
      items.push_back(std::move(value));
      return &items.back();
    }
    *slot_ = std::move(value);
    return slot_;
  }
  bool Value(json&& value) { return Place(std::move(value)) != nullptr; }
  bool Open(json&& container) {
    // Counts open containers only. With a limit of 2, [[1]] is accepted and the third bracket of
    // [[[1]]] is refused.
    if (stack_.size() >= static_cast<size_t>(ContentLimits::kJsonDepth))
      return Fail("lists and objects nested more than " +
                  std::to_string(ContentLimits::kJsonDepth) + " deep");
    json* placed = Place(std::move(container));
    if (!placed) return false;
    stack_.push_back(placed);
    return true;
  }
  bool Fail(const std::string& message) {
    if (!seen_) {
      fault_ = message;
      unplaced_ = true;
      return false;
    }
    // Turns the pointer into the 1-based position LineColumn expects; null means no character was
    // read yet. The place is the last character read, which for a number can be the one after it.
    const size_t byte = *seen_ ? static_cast<size_t>(*seen_ - text_.data()) + 1 : 1;
    fault_ = message + " at " + LineColumn(text_, byte);
    return false;
  }

  json& root_;
  std::string_view text_;
  const char** seen_;
  // Open containers, outermost first. The pointers lead into root_, which owns the whole tree.
  std::vector<json*> stack_;
  json* slot_ = nullptr;
  std::string fault_;
  bool unplaced_ = false;
};

std::string TooBig(const std::string& display, uintmax_t size) {
  return display + ": " + std::to_string(size) + " bytes, more than the limit of " +
         std::to_string(ContentLimits::kFileBytes);
}

}  // namespace

bool ParseJsonText(std::string_view text, const std::string& display, json& out,
                   std::string& error) {
  // Repeated here for callers that bring their own text instead of going through ReadFileText.
  if (text.size() > ContentLimits::kFileBytes) {
    error = TooBig(display, text.size());
    return false;
  }
  // Built in a local, so a failed parse leaves `out` as it was.
  json document;
  DocumentBuilder builder(document, text, nullptr);
  const char* begin = text.data();
  const char* end = begin + text.size();
  std::string fault;
  bool ok = false;
  try {
    // sax_parse is strict by default: anything but whitespace after the first value is an error.
    ok = json::sax_parse(begin, end, &builder);
    fault = builder.fault();
    if (!ok && builder.faultUnplaced()) {
      // Reading again, following the lexer, places the fault; a file that
      // reads well never pays for following.
      json scratch;
      const char* seen = nullptr;
      // The same bytes under the same rules stop at the same event, so this pass yields the same
      // message, now with its place.
      DocumentBuilder again(scratch, text, &seen);
      json::sax_parse(TrackingIterator(begin, &seen), TrackingIterator(end, &seen), &again);
      fault = again.fault();
    }
  } catch (const std::exception& e) {
    // The builder answers every fault itself; this is only a backstop.
    error = display + ": cannot be read as JSON (" + e.what() + ")";
    return false;
  }
  if (!ok) {
    error = display + ": " + (fault.empty() ? "not valid JSON" : fault);
    // A repeated key is quoted with its escapes already decoded, so it can contain a real newline.
    KeepOnOneLine(error);
    return false;
  }
  out = std::move(document);
  return true;
}

bool ReadFileText(const std::filesystem::path& path, const std::string& display, std::string& text,
                  std::string& error) {
  std::error_code ec;
  // The error_code overload does not throw. If the size is unavailable the check is skipped, and
  // opening and reading decide.
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > ContentLimits::kFileBytes) {
    error = TooBig(display, size);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = display + ": cannot be read";
    return false;
  }
  // At most one byte past the limit, for a file that grew since the check.
  text.clear();
  char chunk[1 << 16];
  while (text.size() <= ContentLimits::kFileBytes && in) {
    // The last read usually comes up short and sets the stream's fail state, which ends the loop;
    // gcount tells how many bytes did arrive.
    in.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<size_t>(in.gcount()));
  }
  // Only bad() marks a real read error, since reaching the end normally sets failbit too.
  if (in.bad()) {
    error = display + ": cannot be read";
    return false;
  }
  if (text.size() > ContentLimits::kFileBytes) {
    error = TooBig(display, text.size());
    return false;
  }
  return true;
}

bool ReadJsonFile(const std::filesystem::path& path, const std::string& display, json& out,
                  std::string& error, size_t* bytes) {
  std::string text;
  if (!ReadFileText(path, display, text, error)) return false;
  // Set before parsing, so the size is reported even when the text turns out to be invalid.
  if (bytes) *bytes = text.size();
  return ParseJsonText(text, display, out, error);
}

void KeepOnOneLine(std::string& message) {
  size_t i = 0;
  // Most messages need no change and return without a copy. The cast matters where char is signed:
  // UTF-8 bytes from 0x80 up would be negative and look like control characters.
  while (i < message.size() && static_cast<unsigned char>(message[i]) >= 0x20 && message[i] != 0x7f)
    ++i;
  if (i == message.size()) return;
  std::string kept = message.substr(0, i);
  for (; i < message.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(message[i]);
    if (c == '\n') {
      kept += "\\n";
    } else if (c == '\t') {
      kept += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      kept += "\\x";
      // High four bits first, then the low four: 0x1b becomes \x1b.
      kept += kHex[c >> 4];
      kept += kHex[c & 15];
    } else {
      kept += static_cast<char>(c);
    }
  }
  message = std::move(kept);
}

bool JsonToFloat(const json& node, float& out) {
  if (!node.is_number()) return false;
  const double d = node.get<double>();
  // Checked as a double, because converting a value outside the float range is undefined. 1e39 is
  // refused; 0.1 passes and is rounded to the nearest float.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

bool JsonToInt(const json& node, int& out) {
  if (node.is_number_integer()) {
    // is_number_integer() is true for both signed and unsigned storage. Unsigned values are
    // compared in their own type, so a huge one cannot wrap into a small negative int.
    if (node.is_number_unsigned()) {
      const auto u = node.get<json::number_unsigned_t>();
      if (u > static_cast<json::number_unsigned_t>(std::numeric_limits<int>::max())) return false;
      out = static_cast<int>(u);
      return true;
    }
    const auto i = node.get<json::number_integer_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (!node.is_number()) return false;
  const double d = node.get<double>();
  // Accepts whole numbers written as floats: 3.0 gives 3, while 3.5 and 2147483648.0 are refused.
  // The range test must precede the cast, which is undefined for values that do not fit.
  if (!std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
    return false;
  out = static_cast<int>(d);
  return true;
}

}  // namespace gf
