#include "engine/prefs/PrefsDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace gf {
namespace {

// The layout this build writes, kept in PRAGMA user_version (0 = a new file).
constexpr int kFormatVersion = 1;

// The kind column; numbers are on disk, never renumber them.
constexpr int kStoredInt = 1;
constexpr int kStoredFloat = 2;
constexpr int kStoredString = 3;

// `value` has no declared type so SQLite keeps each value exactly as bound: the
// string "123" stays text. A NaN float is stored as NULL, the only form SQLite
// gives it. The CHECK uses BETWEEN because IN (...) builds a temporary table on
// every insert, which made commits ten times slower.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL CHECK (kind BETWEEN 1 AND 3), "
    "value"
    ") WITHOUT ROWID";

constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsFull(int code) {
  return (code & 0xff) == SQLITE_FULL;
}

bool IsBusy(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Quoted(const std::filesystem::path& path) {
  std::string text = path.string();
  text.insert(text.begin(), '\'');
  text.push_back('\'');
  return text;
}

std::filesystem::path WithSuffix(std::filesystem::path path, std::string_view suffix) {
  path += suffix;
  return path;
}

// SQLite's integrity report can span lines; the log gets one.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (text.size() > 200) text.resize(200);
  return text;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

bool AnyExists(const std::filesystem::path& base) {
  std::error_code ec;
  if (std::filesystem::exists(base, ec)) return true;
  for (const char* sibling : kSiblings) {
    if (std::filesystem::exists(WithSuffix(base, sibling), ec)) return true;
  }
  return false;
}

// Renames `file` and its siblings to a name nothing holds yet. The sibling
// `<target>-wal` keeps the moved copy openable with its log. Returns the new
// name, or an empty path with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view tag,
                                std::string& error) {
  std::string suffix = ".";
  suffix.append(tag).append("-").append(UtcStamp());
  const std::filesystem::path stem = WithSuffix(file, suffix);
  std::filesystem::path target = stem;
  for (int n = 2; AnyExists(target); ++n) {
    target = WithSuffix(stem, std::string("-").append(std::to_string(n)));
  }

  std::error_code ec;
  std::filesystem::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (const char* sibling : kSiblings) {
    const std::filesystem::path from = WithSuffix(file, sibling);
    if (!std::filesystem::exists(from, ec)) continue;
    // A stale log left beside the new file would be replayed into it.
    std::filesystem::rename(from, WithSuffix(target, sibling), ec);
    if (ec) {
      error = Quoted(from) + ": " + ec.message();
      return {};
    }
  }
  return target;
}

std::string InUse(const std::filesystem::path& file) {
  return "save file " + Quoted(file) + " is in use by another running copy of the game";
}

// Takes the lock beside `file` in one step: open-or-create, then a
// non-blocking flock. SQLite's own exclusive mode takes its lock in stages
// (shared, then exclusive at the first write), and two copies started at once
// could each hold the shared lock and both give up. Returns the descriptor,
// or -1 with `error` set. The lock goes with the descriptor, also on a crash.
int TakeLock(const std::filesystem::path& file, std::string& error) {
  std::filesystem::path lock = file;
  lock.replace_extension(".lock");
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // A lock file we may only read still locks.
  if (fd < 0 && errno == EACCES) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    error = "cannot create lock file " + Quoted(lock) + ": " + std::strerror(errno);
    return -1;
  }
  int rc = 0;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int cause = errno;
    ::close(fd);
    error = cause == EWOULDBLOCK ? InUse(file)
                                 : "cannot lock " + Quoted(lock) + ": " + std::strerror(cause);
    return -1;
  }
  return fd;
}

// What the lock file remembers of the write-ahead log, so that a log that is
// not ours (copied from another save, or an old copy put back) is never
// replayed into the file: SQLite itself would take any log with valid
// checksums. Kept in host byte order; the file never leaves the device.
struct LogRecord {
  char magic[4] = {'G', 'F', 'L', '1'};
  std::uint32_t state = 0;  // one of the kLog* below
  std::uint32_t salt1 = 0;  // the log header's salts, which change with every
  std::uint32_t salt2 = 0;  // restart of the log
  std::uint64_t size = 0;   // the log's size after the last commit
};
constexpr std::uint32_t kLogUnknown = 0;  // nothing known: trust the log
constexpr std::uint32_t kLogOpen = 1;     // the fields describe the log
constexpr std::uint32_t kLogClosed = 2;   // closed cleanly: no log should exist
constexpr std::size_t kLogHeaderSize = 32;

bool ReadRecord(int lockFd, LogRecord& record) {
  LogRecord read;
  if (::pread(lockFd, &read, sizeof read, 0) != static_cast<ssize_t>(sizeof read)) return false;
  if (std::memcmp(read.magic, LogRecord{}.magic, sizeof read.magic) != 0) return false;
  record = read;
  return true;
}

void WriteRecord(int lockFd, const LogRecord& record) {
  // A lock file we may not write keeps no record; an unknown one is trusted.
  (void)!::pwrite(lockFd, &record, sizeof record, 0);
}

// The salts of the log header in `fd`; false when it holds no header.
bool ReadSalts(int fd, std::uint32_t& salt1, std::uint32_t& salt2) {
  unsigned char header[kLogHeaderSize];
  if (::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return false;
  const auto word = [&](std::size_t at) {
    return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 |
           std::uint32_t{header[at + 2]} << 8 | std::uint32_t{header[at + 3]};
  };
  salt1 = word(16);
  salt2 = word(20);
  return true;
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty key or value is still text.
  return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                             SQLITE_STATIC, SQLITE_UTF8);
}

// The value column of `row` into `out`; false when the row does not hold
// what its kind says (such a row is skipped, not loaded).
bool ReadValue(sqlite3_stmt* row, PrefsValue& out) {
  const int type = sqlite3_column_type(row, 2);
  switch (sqlite3_column_int(row, 1)) {
    case kStoredInt: {
      if (type != SQLITE_INTEGER) return false;
      const sqlite3_int64 v = sqlite3_column_int64(row, 2);
      if (v < std::numeric_limits<std::int32_t>::min() ||
          v > std::numeric_limits<std::int32_t>::max()) {
        return false;
      }
      out.emplace<0>(static_cast<std::int32_t>(v));
      return true;
    }
    case kStoredFloat: {
      if (type == SQLITE_NULL) {
        out.emplace<1>(std::numeric_limits<float>::quiet_NaN());
        return true;
      }
      if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return false;
      const double v = sqlite3_column_double(row, 2);
      if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return false;
      out.emplace<1>(static_cast<float>(v));
      return true;
    }
    case kStoredString: {
      if (type != SQLITE_TEXT) return false;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
      const int size = sqlite3_column_bytes(row, 2);
      out.emplace<2>(text, static_cast<std::size_t>(size));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void PrefsDatabase::SetAsideForeignLog(const std::filesystem::path& file, int lockFd) {
  const std::filesystem::path log = WithSuffix(file, "-wal");
  LogRecord record;
  const bool known = ReadRecord(lockFd, record) && record.state != kLogUnknown;
  // From here until the first commit is noted, a log left by a crash is trusted.
  WriteRecord(lockFd, LogRecord{});
  if (!known) return;
  const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  std::uint32_t salt1 = 0, salt2 = 0;
  const bool hasHeader = ::fstat(fd, &info) == 0 && ReadSalts(fd, salt1, salt2);
  ::close(fd);
  if (!hasHeader) return;  // SQLite replays nothing from it either

  std::string why;
  if (record.state == kLogClosed) {
    why = "the save was closed cleanly, so it is not this save's";
  } else if (salt1 != record.salt1 || salt2 != record.salt2) {
    why = "it belongs to another save or an older session";
  } else if (static_cast<std::uint64_t>(info.st_size) < record.size) {
    why = "it is an older copy of this save's log";
  } else {
    return;  // this save's own log, left by a crash: replaying it keeps the last frames
  }
  std::filesystem::path target = WithSuffix(log, ".stale-" + UtcStamp());
  for (int n = 2; std::filesystem::exists(target); ++n) {
    target = WithSuffix(log, ".stale-" + UtcStamp() + "-" + std::to_string(n));
  }
  std::error_code ec;
  std::filesystem::rename(log, target, ec);
  if (ec) {
    // Leaving it would replay it; SQLite's checks then decide, as before.
    Log::Warning("prefs: " + Quoted(log) + " is not this save's log (" + why +
                 ") and could not be moved aside: " + ec.message());
    return;
  }
  Log::Warning("prefs: set aside the write-ahead log " + Quoted(log) + " as " + Quoted(target) +
               ": " + why);
}

void PrefsDatabase::NoteLog() {
  if (lockFd_ < 0) return;
  if (logFd_ < 0) logFd_ = ::open(WithSuffix(file_, "-wal").c_str(), O_RDONLY | O_CLOEXEC);
  LogRecord record;
  struct stat info {};
  if (logFd_ >= 0 && ::fstat(logFd_, &info) == 0) {
    record.size = static_cast<std::uint64_t>(info.st_size);
    // An empty log (just folded) replays nothing whatever it is said to be.
    if (ReadSalts(logFd_, record.salt1, record.salt2) || info.st_size == 0) {
      record.state = kLogOpen;
    }
  }
  WriteRecord(lockFd_, record);
}

struct PrefsDatabase::Attempt {
  std::unique_ptr<PrefsDatabase> database;
  std::vector<Row> rows;
  std::string error;   // unusable: the file is left as it is
  std::string damage;  // unreadable: the file must be moved aside
  std::string tag = "corrupt";
};

PrefsDatabase::OpenResult PrefsDatabase::Open(const std::filesystem::path& file, bool empty) {
  std::string lockError;
  const int lockFd = TakeLock(file, lockError);
  if (lockFd < 0) return {nullptr, {}, lockError};
  SetAsideForeignLog(file, lockFd);
  return OpenLocked(file, empty, lockFd);
}

PrefsDatabase::OpenResult PrefsDatabase::OpenLocked(const std::filesystem::path& file, bool empty,
                                                    int lockFd) {
  Attempt attempt = TryOpen(file);
  if (!attempt.damage.empty()) {
    std::string moveError;
    const std::filesystem::path moved = MoveAside(file, attempt.tag, moveError);
    if (moved.empty()) {
      ::close(lockFd);
      return {nullptr,
              {},
              "save file " + Quoted(file) + " is unreadable (" + attempt.damage +
                  ") and could not be moved aside: " + moveError};
    }
    Log::Warning("prefs: " + Quoted(file) + " is unreadable (" + attempt.damage +
                 "); moved it to " + Quoted(moved) + " and started an empty save");
    attempt = TryOpen(file);
    if (!attempt.damage.empty())
      attempt.error = "cannot create " + Quoted(file) + ": " + attempt.damage;
  }
  if (!attempt.database) {
    ::close(lockFd);
    return {nullptr, {}, attempt.error};
  }
  attempt.database->lockFd_ = lockFd;  // closed with the database from here on
  attempt.database->NoteLog();
  if (empty) {
    attempt.rows.clear();
    if (!attempt.database->Apply(true, {})) {
      return {nullptr, {}, "cannot empty " + Quoted(file) + ": " + attempt.database->LastError()};
    }
  }
  return {std::move(attempt.database), std::move(attempt.rows), {}};
}

PrefsDatabase::Attempt PrefsDatabase::TryOpen(const std::filesystem::path& file) {
  Attempt attempt;
  std::unique_ptr<PrefsDatabase> database(new PrefsDatabase(file));
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(file.c_str(), &database->db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    attempt.error = "cannot open save file " + Quoted(file) + ": " +
                    (database->db_ ? sqlite3_errmsg(database->db_) : sqlite3_errstr(rc));
    return attempt;
  }
  sqlite3_extended_result_codes(database->db_, 1);
  // SQLite quietly opens a file it may not write read-only; we would fail later.
  if (sqlite3_db_readonly(database->db_, "main") == 1) {
    attempt.error = "save file " + Quoted(file) + " is read-only";
    return attempt;
  }

  std::string damage;
  if (!database->Setup(damage, attempt.tag) || !database->LoadRows(attempt.rows, damage)) {
    if (damage.empty() && IsDamage(database->lastCode_)) damage = database->lastError_;
    if (!damage.empty()) {
      // Closing must not checkpoint a damaged log into the file we are keeping.
      database->Close(false);
      attempt.damage = OneLine(damage);
      attempt.rows.clear();
    } else if (IsBusy(database->lastCode_)) {
      // A process that does not take our lock file (an older build, a tool).
      attempt.error = InUse(file);
    } else {
      attempt.error = "cannot open save file " + Quoted(file) + ": " + database->lastError_;
    }
    return attempt;
  }
  attempt.database = std::move(database);
  return attempt;
}

bool PrefsDatabase::Setup(std::string& damage, std::string& tag) {
  // Exclusive before WAL: the log index then lives in our memory (no -shm
  // file) and the lock keeps other processes out until we close.
  if (!Exec("PRAGMA locking_mode=EXCLUSIVE")) return false;

  // Recognise a foreign or damaged file before anything writes to it.
  std::string version;
  if (!QueryText("PRAGMA user_version", version)) return false;
  const long format = std::strtol(version.c_str(), nullptr, 10);
  if (format < 0 || format > kFormatVersion) {
    damage = "unknown format " + version + ", perhaps from a newer version of the game";
    tag = "newer";
    return false;
  }
  std::string check;
  if (!QueryText("PRAGMA quick_check", check)) return false;
  if (check != "ok") {
    damage = check;
    return false;
  }

  // A table of our name with other columns: not a file we can read, and
  // nothing below could be prepared against it. Checked before anything is
  // written, so the file is moved aside exactly as it was found.
  std::string tables;
  if (!QueryText("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
                 tables)) {
    return false;
  }
  if (tables != "0") {
    sqlite3_stmt* probe = nullptr;
    const int layout =
        sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (layout != SQLITE_OK) {
      damage = "unexpected table layout: " + std::string(sqlite3_errmsg(db_));
      return false;
    }
  }

  std::string mode;
  if (!QueryText("PRAGMA journal_mode=WAL", mode)) return false;
  if (mode != "wal") {
    lastError_ = "no write-ahead log (journal mode " + mode + ")";
    return false;
  }
  // WAL + NORMAL: a commit survives the process being killed; only a power
  // loss can take the last few.
  if (!Exec("PRAGMA synchronous=NORMAL")) return false;
  // Fold the log early and keep little of it afterwards: left to the default
  // it grows to 4 MB, which a nearly full disk may not have.
  if (!Exec("PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimit)) ||
      !Exec("PRAGMA wal_autocheckpoint=" + std::to_string(kAutoFoldPages))) {
    return false;
  }

  // A write transaction also takes the exclusive lock now, not at the first commit.
  const bool created =
      Exec("BEGIN IMMEDIATE") && Exec(kCreateTable) &&
      (format != 0 || Exec("PRAGMA user_version=" + std::to_string(kFormatVersion))) &&
      Exec("COMMIT");
  if (!created) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }

  return Prepare("BEGIN IMMEDIATE", &begin_) && Prepare("COMMIT", &commit_) &&
         Prepare("ROLLBACK", &rollback_) &&
         Prepare(
             "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
             &upsert_) &&
         Prepare("DELETE FROM prefs WHERE key = ?1", &remove_) &&
         Prepare("DELETE FROM prefs", &removeAll_);
}

bool PrefsDatabase::LoadRows(std::vector<Row>& rows, std::string& damage) {
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &select, nullptr) !=
      SQLITE_OK) {
    // A table of that name with other columns: not a file we can read.
    damage = "unexpected table layout: " + std::string(sqlite3_errmsg(db_));
    sqlite3_finalize(select);
    return false;
  }
  int skipped = 0;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    const int keySize = sqlite3_column_bytes(select, 0);
    PrefsValue value;
    if (!key || !ReadValue(select, value)) {
      ++skipped;
      continue;
    }
    rows.emplace_back(std::string(key, static_cast<std::size_t>(keySize)), std::move(value));
  }
  if (rc != SQLITE_DONE) Failed(rc);
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return false;
  if (skipped > 0) {
    Log::Warning("prefs: skipped " + std::to_string(skipped) + " unreadable entries in " +
                 Quoted(file_));
  }
  return true;
}

bool PrefsDatabase::Apply(bool removeAllFirst, std::span<const Change> changes) {
  if (Transaction(removeAllFirst, changes)) {
    // A fold that cannot finish now loses nothing; the log stays until the next.
    if (++commitsSinceFold_ >= kCommitsBetweenFolds) FoldLog();
    NoteLog();
    return true;
  }
  if (!IsFull(lastCode_)) return false;
  // The log may hold the very space the commit needed.
  const std::string error = lastError_;
  const int code = lastCode_;
  if (FoldLog()) {
    const bool ok = Transaction(removeAllFirst, changes);
    NoteLog();
    return ok;
  }
  lastError_ = error;
  lastCode_ = code;
  return false;
}

bool PrefsDatabase::FoldLog() {
  commitsSinceFold_ = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  return rc == SQLITE_OK || Failed(rc);
}

bool PrefsDatabase::Transaction(bool removeAllFirst, std::span<const Change> changes) {
  if (!Run(begin_)) return false;
  bool ok = !removeAllFirst || Run(removeAll_);
  for (const Change& change : changes) {
    if (!ok) break;
    ok = change.value ? Put(change.key, *change.value) : Remove(change.key);
  }
  if (ok && Run(commit_)) return true;
  if (!sqlite3_get_autocommit(db_)) {
    sqlite3_step(rollback_);
    sqlite3_reset(rollback_);
  }
  return false;
}

bool PrefsDatabase::Put(std::string_view key, const PrefsValue& value) {
  int rc = BindText(upsert_, 1, key);
  if (const auto* i = std::get_if<0>(&value)) {
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kStoredInt);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 3, *i);
  } else if (const auto* f = std::get_if<1>(&value)) {
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kStoredFloat);
    if (rc == SQLITE_OK) {
      rc = std::isnan(*f) ? sqlite3_bind_null(upsert_, 3) : sqlite3_bind_double(upsert_, 3, *f);
    }
  } else {
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kStoredString);
    if (rc == SQLITE_OK) rc = BindText(upsert_, 3, std::get<2>(value));
  }
  if (rc != SQLITE_OK) {
    sqlite3_clear_bindings(upsert_);
    return Failed(rc);
  }
  return Run(upsert_);
}

bool PrefsDatabase::Remove(std::string_view key) {
  const int rc = BindText(remove_, 1, key);
  if (rc != SQLITE_OK) return Failed(rc);
  return Run(remove_);
}

bool PrefsDatabase::HasMoved() const {
  int moved = 0;
  return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
         moved != 0;
}

bool PrefsDatabase::Prepare(const char* sql, sqlite3_stmt** statement) {
  const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
  return rc == SQLITE_OK || Failed(rc);
}

bool PrefsDatabase::Run(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW || Failed(rc);
  sqlite3_reset(statement);
  // Bindings point into strings that are about to go away.
  sqlite3_clear_bindings(statement);
  return ok;
}

bool PrefsDatabase::Exec(const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    lastCode_ = rc;
    lastError_ = message ? message : sqlite3_errstr(rc);
  }
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

bool PrefsDatabase::QueryText(const char* sql, std::string& text) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      text = column ? column : "";
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) Failed(rc);
  sqlite3_finalize(statement);
  return rc == SQLITE_OK;
}

bool PrefsDatabase::Failed(int code) {
  lastCode_ = code;
  lastError_ = sqlite3_errmsg(db_);
  return false;
}

void PrefsDatabase::Close(bool checkpoint) {
  if (!db_) return;
  if (!checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  for (sqlite3_stmt* statement : {begin_, commit_, rollback_, upsert_, remove_, removeAll_}) {
    sqlite3_finalize(statement);
  }
  begin_ = commit_ = rollback_ = upsert_ = remove_ = removeAll_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

PrefsDatabase::~PrefsDatabase() {
  Close(true);
  if (logFd_ >= 0) ::close(logFd_);
  if (lockFd_ >= 0) {
    // Closing folded and removed the log; one found later is not ours. If
    // it is still there, the fold failed and it holds the latest frames.
    std::error_code ec;
    LogRecord record;
    if (!std::filesystem::exists(WithSuffix(file_, "-wal"), ec) && !ec) {
      record.state = kLogClosed;
      WriteRecord(lockFd_, record);
    } else {
      NoteLog();
    }
    // Only once the file is closed may another copy take it.
    ::close(lockFd_);
  }
}

}  // namespace gf
