#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/prefs/PrefsDatabase.h"
#include "engine/prefs/PrefsValue.h"

namespace gf {

// The persistent key-value store the game saves into: 32-bit ints, 32-bit
// floats and strings under string keys. A key may be any bytes, the empty
// string included. Everything lives in memory and reads never touch the disk;
// writes are remembered until Commit() stores them, so a crash or kill loses
// at most what was written since the last Commit(). Main thread only.
class PrefsStore {
 public:
  enum class OpenMode {
    Keep,   // load what the save dir holds
    Fresh,  // start empty: every stored key is deleted (committed at once), the file is kept
  };

  struct OpenResult {
    std::unique_ptr<PrefsStore> store;  // null when the save dir cannot be used
    std::string error;                  // one line for the user, set when store is null
  };

  // Opens `dir`/prefs.sqlite, creating the dir and the file when missing.
  // A file that is damaged, or written in a format this build does not know,
  // is moved aside (never deleted) as prefs.sqlite.corrupt-<UTC time> or
  // prefs.sqlite.newer-<UTC time>, with its -wal/-shm siblings as
  // <that name>-wal/-shm; one warning is logged and the store starts empty.
  // A write-ahead log beside the file that is not this save's own (copied
  // from another save, or an old copy put back) is renamed to
  // prefs.sqlite-wal.stale-<UTC time> with one warning and not replayed; the
  // log a crash left is replayed, so no committed frame is lost.
  // `dir`/prefs.lock is held while the store is open: of two copies of the
  // game started at once on one save dir, exactly one opens it.
  // Fails with an error when the dir cannot be created or written, the file is
  // read-only, or another running copy of the game holds it.
  static OpenResult Open(const std::filesystem::path& dir, OpenMode mode = OpenMode::Keep);

  // A store without any file: Commit() only forgets the pending changes.
  static std::unique_ptr<PrefsStore> OpenInMemory();

  // Commits what is pending (logged if that fails), then closes the file.
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // A key that is absent, or holds another kind, reads as `defaultValue`; so
  // does a NaN float (what a NULL in the file loads as).
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // What a checked read does with a finite number outside its range.
  enum class OutOfRange {
    Clamp,    // read the nearest bound
    Default,  // read the default
  };
  // Reads of saved numbers that must lie in [min, max]. An absent key reads
  // `defaultValue` quietly. Another kind, a NaN or an infinity reads
  // `defaultValue`, and a number outside the range reads as `outOfRange`
  // says; either is logged once per key for the life of the store.
  std::int32_t GetIntChecked(std::string_view key, std::int32_t defaultValue, std::int32_t min,
                             std::int32_t max, OutOfRange outOfRange = OutOfRange::Clamp) const;
  float GetFloatChecked(std::string_view key, float defaultValue, float min, float max,
                        OutOfRange outOfRange = OutOfRange::Clamp) const;

  // Logs `problem` about `key` unless this store has already logged one
  // about it: a damaged value read every frame makes one line, not thousands.
  void WarnOnce(std::string_view key, std::string_view problem) const;

  // Each replaces whatever the key held, of any kind. Writing the value a key
  // already holds changes nothing and costs no disk write.
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;  // of any kind
  void DeleteKey(std::string_view key);     // an absent key is fine
  void DeleteAll();

  // Writes every change since the last successful Commit() in one
  // transaction; does nothing when nothing changed. On failure (disk full,
  // file gone and not recreatable) returns false and keeps the changes, so the
  // next call retries; one warning is logged per run of failures, and one info
  // line when saving works again. A save file deleted or replaced while the
  // game runs is recreated from memory.
  bool Commit();
  // Commits, then folds the write-ahead log into the file and truncates it,
  // giving its disk space back. The store folds on its own every few hundred
  // commits; this is for quiet moments (a pause, going to the background).
  // False when either step failed; nothing is lost then.
  bool FoldLog();
  // True while some change has not reached the file.
  bool HasUncommittedChanges() const { return !dirty_.empty() || rewriteAll_; }

  // The save file, as an absolute path; empty for an in-memory store.
  const std::filesystem::path& File() const { return file_; }

  // The process-wide store the game's accessors use; null until the frame
  // loop sets it. A store clears it when it is destroyed while current.
  static PrefsStore* Current();
  static void SetCurrent(PrefsStore* store);

 private:
  struct Entry {
    PrefsValue value;
    bool present = false;  // false: deleted, kept until committed
    bool dirty = false;
  };
  // Transparent hashing: string_view and const char* keys find entries
  // without building a std::string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
  using Node = Map::value_type;

  PrefsStore() = default;
  const Entry* Find(std::string_view key) const;
  Node& Slot(std::string_view key);
  void MarkChanged(Node& node, bool present);
  bool WriteToDisk();
  bool Reconnect(std::string& error);
  void ReportFailure(const std::string& error);
  void ForgetChanges();

  Map entries_;
  // Nodes of a std::unordered_map keep their address, so the list of changed
  // keys can point at them.
  std::vector<Node*> dirty_;
  // Every row must be rewritten: after DeleteAll(), or on a recreated file.
  bool rewriteAll_ = false;
  bool failing_ = false;
  std::vector<PrefsDatabase::Change> changes_;
  std::filesystem::path dir_;
  std::filesystem::path file_;
  std::unique_ptr<PrefsDatabase> database_;
  // Keys whose damaged value has been logged; bounded by the keys the game has.
  mutable std::unordered_set<std::string, KeyHash, std::equal_to<>> warned_;
};

}  // namespace gf
