#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/PrefsValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace gf {

// The SQLite file behind PrefsStore: one table of (key, kind, value) rows.
// Keys and values only ever reach SQLite as bound parameters. An open database
// holds an exclusive lock on `prefs.lock` beside the file, taken in one step
// before SQLite touches anything, so of two copies of the game started at once
// on one save dir exactly one runs. The write-ahead log is folded back into the
// file regularly and kept small, so a nearly full disk does not stop saving.
// Main thread only.
class PrefsDatabase {
 public:
  using Row = std::pair<std::string, PrefsValue>;

  // One key to write; a null value deletes the key.
  struct Change {
    std::string_view key;
    const PrefsValue* value = nullptr;
  };

  struct OpenResult {
    std::unique_ptr<PrefsDatabase> database;  // null when the file cannot be used
    std::vector<Row> rows;                    // every readable row of the file
    std::string error;                        // one line, set when database is null
  };

  // Opens or creates `file` (its directory must exist). A file that is damaged
  // or written in a newer format is never deleted: it is renamed, with its
  // -wal/-shm/-journal siblings, to `<file>.corrupt-<UTC yyyymmdd-hhmmss>` (or
  // `.newer-`), one warning is logged and an empty file takes its place. Rows
  // the file holds but this build cannot read are skipped with one warning.
  // `empty` deletes every row (committed) and returns no rows.
  // Fails, without touching the file, when it is read-only, locked by another
  // process (or another open database in this one), or cannot be opened.
  static OpenResult Open(const std::filesystem::path& file, bool empty);

  ~PrefsDatabase();
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;

  // Applies `changes` in one transaction, after deleting every row when
  // `removeAllFirst`. All or nothing: on failure the file is as it was,
  // LastError() says why, and the call may simply be repeated. A transaction
  // that fails for want of space folds the log back into the file and
  // truncates it, then tries once more.
  bool Apply(bool removeAllFirst, std::span<const Change> changes);

  // Folds the whole log back into the file and truncates the log to nothing.
  // False when that could not finish (the log is then kept, nothing is lost).
  bool FoldLog();

  // Every this many commits the log is folded and truncated.
  static constexpr int kCommitsBetweenFolds = 256;
  // Pages in the log after which SQLite folds it on its own (4 KiB each).
  static constexpr int kAutoFoldPages = 64;
  // Bytes a folded log may keep on disk for reuse.
  static constexpr long kLogSizeLimit = 256 * 1024;

  // True when the path no longer names the file we hold open (deleted,
  // renamed or replaced while the game ran): writes would go nowhere.
  bool HasMoved() const;

  const std::filesystem::path& File() const { return file_; }
  const std::string& LastError() const { return lastError_; }

 private:
  struct Attempt;

  explicit PrefsDatabase(std::filesystem::path file) : file_(std::move(file)) {}
  // Takes ownership of `lockFd`: it goes to the database, or is closed.
  static OpenResult OpenLocked(const std::filesystem::path& file, bool empty, int lockFd);
  // Renames a write-ahead log that is not this save's own out of SQLite's way.
  static void SetAsideForeignLog(const std::filesystem::path& file, int lockFd);
  // Tells the lock file what the log looks like after a commit.
  void NoteLog();
  static Attempt TryOpen(const std::filesystem::path& file);
  bool Transaction(bool removeAllFirst, std::span<const Change> changes);
  bool Setup(std::string& damage, std::string& tag);
  bool LoadRows(std::vector<Row>& rows, std::string& damage);
  bool Put(std::string_view key, const PrefsValue& value);
  bool Remove(std::string_view key);
  bool Prepare(const char* sql, sqlite3_stmt** statement);
  bool Run(sqlite3_stmt* statement);
  bool Exec(const std::string& sql);
  bool QueryText(const char* sql, std::string& text);
  bool Failed(int code);
  void Close(bool checkpoint);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;
  std::string lastError_;
  int lastCode_ = 0;
  int lockFd_ = -1;
  int logFd_ = -1;
  int commitsSinceFold_ = 0;
};

}  // namespace gf
