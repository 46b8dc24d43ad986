/*
 * Keeps saved preferences in a hash map and brings a database file up to date on demand. Open()
 * loads the stored rows into entries_, and reads look there through Find(). Setters get their node
 * from Slot() and pass it to MarkChanged(), which lists it in dirty_. Commit() gives those nodes,
 * or the whole map when rewriteAll_ is set, to the database through WriteToDisk(), and only after
 * success does ForgetChanges() reset the bookkeeping. A failed write therefore leaves the same
 * changes pending for the next call.
 */
#include "engine/prefs/PrefsStore.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/TextForms.h"

namespace gf {
namespace {

constexpr const char* kFileName = "prefs.sqlite";

// Not owned: SetCurrent() only stores the pointer, and the destructor of the store it points at
// resets it.
PrefsStore* gCurrent = nullptr;

std::string Quoted(const std::filesystem::path& path) {
  std::string text = path.string();
  text.insert(text.begin(), '\'');
  text.push_back('\'');
  return text;
}

// Returns an error line, or nothing when `dir` is a directory we may write in.
std::string PrepareDir(const std::filesystem::path& dir) {
  std::error_code ec;
  // If exists() itself fails it returns false, so the trouble is left for create_directories()
  // below to report with its reason.
  if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
    return "save dir " + Quoted(dir) + " is not a directory";
  }
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create save dir " + Quoted(dir) + ": " + ec.message();
  // create_directories() succeeds on a directory that already exists, whatever its permissions.
  // Adding files to it needs both write and search permission, so both are asked for here.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    return "save dir " + Quoted(dir) + " is not writable: " + std::strerror(errno);
  }
  return {};
}

}  // namespace

PrefsStore::OpenResult PrefsStore::Open(const std::filesystem::path& requested, OpenMode mode) {
  if (requested.empty()) return {nullptr, "no save dir given"};
  // Absolute, so a later change of working dir cannot send saves elsewhere.
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(requested, ec);
  if (ec) dir = requested;
  if (std::string error = PrepareDir(dir); !error.empty()) return {nullptr, std::move(error)};
  const std::filesystem::path file = dir / kFileName;
  PrefsDatabase::OpenResult opened = PrefsDatabase::Open(file, mode == OpenMode::Fresh);
  if (!opened.database) return {nullptr, std::move(opened.error)};

  std::unique_ptr<PrefsStore> store(new PrefsStore());
  store->dir_ = dir;
  store->file_ = file;
  store->database_ = std::move(opened.database);
  store->entries_.reserve(opened.rows.size());
  for (auto& [key, value] : opened.rows) {
    // Loaded entries start present and not dirty, so the first Commit() does not write them back.
    store->entries_.emplace(std::move(key), Entry{std::move(value), true, false});
  }
  return {std::move(store), {}};
}

// With file_ empty and database_ null, Commit() skips the disk and FoldLog() has nothing to fold.
std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  return std::unique_ptr<PrefsStore>(new PrefsStore());
}

PrefsStore::~PrefsStore() {
  // Cleared only if it is this store: another one may have been made current since.
  if (gCurrent == this) gCurrent = nullptr;
  if (!Commit()) {
    Log::Error("prefs: closing " + Quoted(file_) + " with changes that could not be saved");
  }
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const Entry* entry = Find(key);
  const auto* value = entry ? std::get_if<std::int32_t>(&entry->value) : nullptr;
  return value ? *value : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  const Entry* entry = Find(key);
  const auto* value = entry ? std::get_if<float>(&entry->value) : nullptr;
  return value && !std::isnan(*value) ? *value : defaultValue;
}

namespace {

const char* KindName(const PrefsValue& value) {
  switch (value.index()) {
    case 0:
      return "an integer";
    case 1:
      return "a decimal number";
    default:
      return "text";
  }
}

template <typename T>
std::string NumberText(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
  }
  if constexpr (std::is_floating_point_v<T>) {
    return TextForms::FormatGeneral(value, TextForms::kFloatKeyDigits);
  } else {
    return std::to_string(value);
  }
}

// The shared body of the checked reads; `T` is the kind the key should hold.
template <typename T>
T CheckedRead(const PrefsStore& store, const PrefsValue* stored, std::string_view key,
              T defaultValue, T min, T max, PrefsStore::OutOfRange outOfRange) {
  if (!stored) return defaultValue;
  const T* value = std::get_if<T>(stored);
  if (!value) {
    store.WarnOnce(key, std::string("holds ") + KindName(*stored) +
                            " instead of a number; reading " + NumberText(defaultValue));
    return defaultValue;
  }
  // Tested before the range, because a NaN fails both comparisons below and would end up as `max`
  // under Clamp, while an infinity would read as a bound instead of the default.
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(*value)) {
      store.WarnOnce(key, "holds " + NumberText(*value) + "; reading " + NumberText(defaultValue));
      return defaultValue;
    }
  }
  if (*value >= min && *value <= max) return *value;
  // With a range of 0 to 10 under Clamp, a stored 15 reads as 10 and a stored -3 as 0. Under
  // Default both read as `defaultValue`, which is not itself held to the range.
  const T sane = outOfRange == PrefsStore::OutOfRange::Default ? defaultValue
                 : *value < min                                ? min
                                                               : max;
  store.WarnOnce(key, "holds " + NumberText(*value) + ", outside " + NumberText(min) + " to " +
                          NumberText(max) + "; reading " + NumberText(sane));
  return sane;
}

}  // namespace

std::int32_t PrefsStore::GetIntChecked(std::string_view key, std::int32_t defaultValue,
                                       std::int32_t min, std::int32_t max,
                                       OutOfRange outOfRange) const {
  const Entry* entry = Find(key);
  return CheckedRead<std::int32_t>(*this, entry ? &entry->value : nullptr, key, defaultValue, min,
                                   max, outOfRange);
}

float PrefsStore::GetFloatChecked(std::string_view key, float defaultValue, float min, float max,
                                  OutOfRange outOfRange) const {
  const Entry* entry = Find(key);
  return CheckedRead<float>(*this, entry ? &entry->value : nullptr, key, defaultValue, min, max,
                            outOfRange);
}

void PrefsStore::WarnOnce(std::string_view key, std::string_view problem) const {
  if (warned_.find(key) != warned_.end()) return;
  // The whole key is remembered, so two long keys that look the same in the shortened log line
  // still get a warning each.
  warned_.emplace(key);
  std::string line = "prefs: saved value \"";
  // A key may be any bytes; the log gets one short line.
  for (const char c : key.substr(0, 120)) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
  line.append("\" ").append(problem);
  Log::Warning(line);
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Entry* entry = Find(key);
  const auto* value = entry ? std::get_if<std::string>(&entry->value) : nullptr;
  return value ? *value : std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
  Node& node = Slot(key);
  const auto* held = std::get_if<std::int32_t>(&node.second.value);
  // A new slot already holds the int 0, so `present` has to be tested too: otherwise setting a new
  // key to 0 would pass for no change and never be stored.
  if (node.second.present && held && *held == value) return;
  node.second.value.emplace<std::int32_t>(value);
  MarkChanged(node, true);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  Node& node = Slot(key);
  const auto* held = std::get_if<float>(&node.second.value);
  // Bitwise, so NaN equals itself and -0 differs from 0, as they are stored.
  if (node.second.present && held &&
      std::bit_cast<std::uint32_t>(*held) == std::bit_cast<std::uint32_t>(value)) {
    return;
  }
  node.second.value.emplace<float>(value);
  MarkChanged(node, true);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Node& node = Slot(key);
  if (auto* held = std::get_if<std::string>(&node.second.value)) {
    // A deleted entry keeps its old text until the next commit, so equal text means no change only
    // while the entry is present.
    if (node.second.present && *held == value) return;
    held->assign(value);  // reuses the buffer
  } else {
    node.second.value.emplace<std::string>(value);
  }
  MarkChanged(node, true);
}

bool PrefsStore::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

void PrefsStore::DeleteKey(std::string_view key) {
  const auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.present) return;
  // The entry stays in the map, because Commit() still needs its key to delete the row;
  // ForgetChanges() erases it afterwards.
  MarkChanged(*it, false);
}

void PrefsStore::DeleteAll() {
  // dirty_ points into entries_, so the two must be emptied together or the list would hold
  // dangling pointers.
  entries_.clear();
  dirty_.clear();
  // Also removes rows this build could not read, which memory never held.
  rewriteAll_ = true;
}

bool PrefsStore::Commit() {
  if (!HasUncommittedChanges()) return true;
  // An in-memory store has no path and goes straight on to forgetting. A failed write returns
  // before that step, which keeps dirty_ and rewriteAll_ for the retry.
  if (!file_.empty() && !WriteToDisk()) return false;
  ForgetChanges();
  return true;
}

bool PrefsStore::FoldLog() {
  if (!Commit()) return false;
  return !database_ || database_->FoldLog();
}

PrefsStore* PrefsStore::Current() {
  return gCurrent;
}
void PrefsStore::SetCurrent(PrefsStore* store) {
  gCurrent = store;
}

const PrefsStore::Entry* PrefsStore::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  // An entry whose deletion is not committed yet is still in the map, but counts as absent here.
  return it != entries_.end() && it->second.present ? &it->second : nullptr;
}

// Finds or creates the entry a setter will fill. A new one is neither present nor dirty, so reads
// miss it until MarkChanged() is called. The reference survives rehashing and ends only when the
// entry is erased.
PrefsStore::Node& PrefsStore::Slot(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
  return *it;
}

void PrefsStore::MarkChanged(Node& node, bool present) {
  node.second.present = present;
  // A node is listed once however often it changes: with 1 stored, setting 2 and then 1 leaves one
  // listed node, and Commit() writes the 1.
  if (node.second.dirty) return;
  node.second.dirty = true;
  dirty_.push_back(&node);
}

bool PrefsStore::WriteToDisk() {
  std::string error;
  // database_ is null here when an earlier Reconnect() dropped it and then failed, so each later
  // commit tries again.
  if ((!database_ || database_->HasMoved()) && !Reconnect(error)) {
    ReportFailure(error);
    return false;
  }
  changes_.clear();
  // Read only after Reconnect(), which may just have set it. Deleted keys need no mention in a
  // full rewrite: leaving them out is enough.
  if (rewriteAll_) {
    for (const auto& [key, entry] : entries_) {
      if (entry.present) changes_.push_back({key, &entry.value});
    }
  } else {
    for (const Node* node : dirty_) {
      // A null value stands for a deletion. The others point into entries_, which must stay
      // untouched until Apply() returns.
      changes_.push_back({node->first, node->second.present ? &node->second.value : nullptr});
    }
  }
  if (!database_->Apply(rewriteAll_, changes_)) {
    ReportFailure(database_->LastError());
    return false;
  }
  if (failing_) {
    failing_ = false;
    Log::Info("prefs: saving to " + Quoted(file_) + " works again");
  }
  return true;
}

bool PrefsStore::Reconnect(std::string& error) {
  if (database_) {
    Log::Warning("prefs: " + Quoted(file_) +
                 " was removed or replaced while the game ran; saving everything to a new file");
    // Leaves database_ null if a step below fails, so the next attempt does not log this warning
    // again.
    database_.reset();
  }
  // Whatever the path holds now, memory is what the player has.
  rewriteAll_ = true;
  error = PrepareDir(dir_);
  if (!error.empty()) return false;
  // Rows found in the reopened file are not loaded; rewriteAll_ makes the next Apply() write out
  // memory instead.
  PrefsDatabase::OpenResult opened = PrefsDatabase::Open(file_, false);
  if (!opened.database) {
    error = std::move(opened.error);
    return false;
  }
  database_ = std::move(opened.database);
  return true;
}

void PrefsStore::ReportFailure(const std::string& error) {
  // A full disk fails every frame; one line is enough until it recovers.
  if (failing_) return;
  failing_ = true;
  Log::Warning("prefs: could not save to " + Quoted(file_) + ": " + error + "; will retry");
}

void PrefsStore::ForgetChanges() {
  // Written entries become clean and deleted ones finally leave the map. Erasing leaves that
  // pointer in dirty_ dangling, so the list is cleared right after the loop.
  for (Node* node : dirty_) {
    if (node->second.present) {
      node->second.dirty = false;
    } else {
      entries_.erase(entries_.find(node->first));
    }
  }
  dirty_.clear();
  rewriteAll_ = false;
}

}  // namespace gf
