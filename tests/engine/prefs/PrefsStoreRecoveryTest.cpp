/*
 * Checks how PrefsStore recovers from damaged, newer, partly unreadable, unusable, full or
 * vanished storage. Most tests follow one path: make a save, harm it behind the store's back, open
 * or commit again, then compare the stored values, the names in the directory and the number of
 * log lines. Offsets into the file follow SQLite's published format, so saves must be closed, with
 * their log folded in, before their bytes are edited. Tests that need lower privileges, a file
 * size limit or a sudden death run in a child process, which keeps those effects out of the test
 * runner.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace gf {
namespace {

namespace fs = std::filesystem;
using prefs_test::NamesStartingWith;
using prefs_test::ReadBytes;
using prefs_test::RunInChild;
using prefs_test::TempDir;
using prefs_test::WriteBytes;

// Pages are numbered from 1, so page n starts at (n - 1) * kPageSize. The damage cases below rely
// on the save using this size.
constexpr int kPageSize = 4096;  // SQLite's default

// A real save of a few hundred kilobytes, closed cleanly (log folded in).
void MakeRealSave(const fs::path& dir) {
  auto store = PrefsStore::Open(dir).store;
  ASSERT_TRUE(store);
  // 2000 values of 100 bytes are about 200 KB, enough for the cases that overwrite the third page
  // or need whole pages to fall free.
  for (int i = 0; i < 2000; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // The cast stops a byte of 0x80 or above from being sign-extended over the higher bytes. The
    // bytes 00 00 01 02 give 258, and at() throws if the string is too short.
    value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
  }
  return value;
}

// The moved-aside main files (not their -wal/-shm siblings).
std::vector<std::string> MovedFiles(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const std::string& name : NamesStartingWith(dir, prefix)) {
    if (!name.ends_with("-wal") && !name.ends_with("-shm") && !name.ends_with("-journal")) {
      names.push_back(name);
    }
  }
  return names;
}

// `damage` gets an empty directory and must leave a prefs.sqlite in it, with or without a log.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path& dir)> damage;
};

TEST(PrefsStoreRecoveryTest, ADamagedFileIsMovedAsideAndTheGameStartsEmpty) {
  const std::vector<DamageCase> cases = {
      {"random bytes, with a log beside them",
       [](const fs::path& dir) {
         WriteBytes(dir / "prefs.sqlite", RandomBytes(3 * kPageSize, 1));
         WriteBytes(dir / "prefs.sqlite-wal", RandomBytes(1000, 2));
       }},
      {"a real save cut in half",
       [](const fs::path& dir) {
         MakeRealSave(dir);
         const std::string bytes = ReadBytes(dir / "prefs.sqlite");
         // The header survives the cut but describes a file twice as long, and pages that the
         // table refers to are missing.
         WriteBytes(dir / "prefs.sqlite", bytes.substr(0, bytes.size() / 2));
       }},
      {"a real save with a page overwritten",
       [](const fs::path& dir) {
         MakeRealSave(dir);
         std::string bytes = ReadBytes(dir / "prefs.sqlite");
         // Byte 8192 is the start of page 3, so the header and the first two pages stay intact.
         bytes.replace(2 * kPageSize, kPageSize, std::string(kPageSize, '\x5a'));
         WriteBytes(dir / "prefs.sqlite", bytes);
       }},
      // Reading every key still works; only the integrity check sees this.
      {"a real save with its free-page list overwritten",
       [](const fs::path& dir) {
         MakeRealSave(dir);
         {
           // The inner block closes the store, which brings the deletions into the main file
           // before its bytes are read. Removing 1500 of 2000 keys empties whole pages, and these
           // go on the free list.
           auto store = PrefsStore::Open(dir).store;
           ASSERT_TRUE(store);
           for (int i = 0; i < 1500; ++i) store->DeleteKey("key" + std::to_string(i));
         }
         std::string bytes = ReadBytes(dir / "prefs.sqlite");
         // Bytes 32 to 35 of the header hold the number of the first free-list trunk page, or 0
         // when no page is free.
         const std::uint32_t trunk = BigEndian32(bytes, 32);
         ASSERT_GT(trunk, 1u) << "no free pages to damage";
         // For trunk page 5 this overwrites 4096 bytes from offset 16384.
         bytes.replace((trunk - 1) * kPageSize, kPageSize, std::string(kPageSize, '\x5a'));
         WriteBytes(dir / "prefs.sqlite", bytes);
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.damage(dir.path());
    const fs::path file = dir.path() / "prefs.sqlite";
    const std::string original = ReadBytes(file);
    const bool hadLog = fs::exists(dir.path() / "prefs.sqlite-wal");
    const std::string originalLog = hadLog ? ReadBytes(dir.path() / "prefs.sqlite-wal") : "";

    std::string moved;
    {
      ScopedLogCapture log;
      PrefsStore::OpenResult opened = PrefsStore::Open(dir.path());
      ASSERT_TRUE(opened.store) << opened.error;
      EXPECT_FALSE(opened.store->HasKey("key1"));

      const std::vector<std::string> movedFiles = MovedFiles(dir.path(), "prefs.sqlite.corrupt-");
      ASSERT_EQ(movedFiles.size(), 1u);
      moved = movedFiles[0];
      EXPECT_EQ(ReadBytes(dir.path() / moved), original);
      if (hadLog) {
        // The log must travel with its file and take the new name plus -wal, so that the two still
        // belong together.
        EXPECT_EQ(ReadBytes(dir.path() / (moved + "-wal")), originalLog);
      }
      EXPECT_EQ(log.lines(), 1) << log.text();
      // The one line has to name both the original path and the new name, which is enough to find
      // the old save.
      EXPECT_TRUE(log.Contains(file.string())) << log.text();
      EXPECT_TRUE(log.Contains(moved)) << log.text();

      opened.store->SetInt("after", 7);
      EXPECT_TRUE(opened.store->Commit());
    }
    // A new capture for the second open: it must be silent and must move nothing more, which shows
    // that the replacement file is sound.
    ScopedLogCapture log;
    auto reopened = PrefsStore::Open(dir.path()).store;
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("after"), 7);
    EXPECT_EQ(log.lines(), 0) << log.text();
    // The prefix ends in a dot and names no reason, so a second file moved aside for a different
    // cause would fail here too.
    EXPECT_EQ(MovedFiles(dir.path(), "prefs.sqlite."), std::vector<std::string>{moved});
  }
}

TEST(PrefsStoreRecoveryTest, ASaveFromANewerFormatIsMovedAsideNotOverwritten) {
  TempDir dir;
  MakeRealSave(dir.path());
  const fs::path file = dir.path() / "prefs.sqlite";
  std::string bytes = ReadBytes(file);
  // The explicit length is needed because the literal starts with a NUL and would otherwise become
  // an empty string.
  bytes.replace(60, 4, std::string("\0\0\0\x63", 4));  // user_version, big-endian: 99
  WriteBytes(file, bytes);

  ScopedLogCapture log;
  auto store = PrefsStore::Open(dir.path()).store;
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("key1"));
  const std::vector<std::string> moved = MovedFiles(dir.path(), "prefs.sqlite.newer-");
  ASSERT_EQ(moved.size(), 1u);
  // The whole file must match, edited version included: the newer save is kept as it was found.
  EXPECT_EQ(ReadBytes(dir.path() / moved[0]), bytes);
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.Contains("99")) << log.text();
}

// Uses its own connection, so rows go in without passing through PrefsStore's typed setters. The
// store must have been closed first.
void Execute(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST(PrefsStoreRecoveryTest, RowsThisBuildCannotReadAreSkippedAndTheRestLoads) {
  TempDir dir;
  {
    auto store = PrefsStore::Open(dir.path()).store;
    ASSERT_TRUE(store);
    store->SetInt("good", 5);
  }
  // Each row claims a type in the second column that its value does not fit. 1099511627776 is 2 to
  // the power 40, too large for a 32-bit int.
  Execute(dir.path() / "prefs.sqlite",
          "INSERT INTO prefs VALUES ('int as text', 1, 'abc'), ('int too big', 1, 1099511627776),"
          " ('string as number', 3, 5), ('float as text', 2, 'x')");
  {
    ScopedLogCapture log;
    auto store = PrefsStore::Open(dir.path()).store;
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("good"), 5);
    EXPECT_FALSE(store->HasKey("int as text"));
    // The oversized number must not be truncated or clamped; the caller gets its own default, as
    // for a missing key.
    EXPECT_EQ(store->GetInt("int too big", -1), -1);
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.Contains("skipped 4")) << log.text();
    // Unreadable rows do not count as damage to the file, so it stays in place.
    EXPECT_EQ(MovedFiles(dir.path(), "prefs.sqlite."), std::vector<std::string>{});
    // DeleteAll also clears what memory never held.
    store->DeleteAll();
  }
  ScopedLogCapture log;
  auto store = PrefsStore::Open(dir.path()).store;
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("good"));
  // Silence is the proof that DeleteAll removed the skipped rows from the file: had they stayed,
  // this open would report them again.
  EXPECT_EQ(log.lines(), 0) << log.text();
}

// `make` runs with the test's own rights. The path it returns need not exist or be a directory.
struct UnusableDirCase {
  const char* name;
  std::function<fs::path(const fs::path& root)> make;  // returns the save dir to open
  const char* expected;                                // part of the error line
};

// Runs Open in a child, without root's right to write anywhere. Returns the
// error line, or "<opened>" / "<skip>".
std::string OpenAsUnprivilegedUser(const fs::path& dir) {
  int fds[2];
  if (pipe(fds) != 0) return "<pipe failed>";
  const int code = RunInChild([&] {
    close(fds[0]);
    // The group goes first, since after setuid the process would no longer have the right to
    // change it. 77 is passed on as "<skip>".
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 77;
    const std::string error = PrefsStore::Open(dir).error;
    // The parent starts reading only after the child has ended, so the message must fit in the
    // pipe's buffer. One error line does.
    if (write(fds[1], error.data(), error.size()) != static_cast<ssize_t>(error.size())) return 2;
    return error.empty() ? 1 : 0;
  });
  // With this end still open in the parent, the read loop below would not reach end of stream.
  close(fds[1]);
  std::string error;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, n);
  close(fds[0]);
  if (code == 77) return "<skip>";
  if (code == 1) return "<opened>";
  return code == 0 ? error : "<child failed with " + std::to_string(code) + ">";
}

TEST(PrefsStoreRecoveryTest, AnUnusableSaveDirFailsWithAClearOneLineError) {
  const std::vector<UnusableDirCase> cases = {
      {"a dir under a regular file",
       [](const fs::path& root) {
         WriteBytes(root / "plain", "x");
         return root / "plain" / "saves";
       },
       "cannot create save dir"},
      {"a regular file",
       [](const fs::path& root) {
         WriteBytes(root / "plain", "x");
         return root / "plain";
       },
       "is not a directory"},
      {"a read-only dir",
       [](const fs::path& root) {
         fs::create_directory(root / "locked");
         fs::permissions(root / "locked", fs::perms(0555));
         return root / "locked";
       },
       "is not writable"},
      {"a read-only save file",
       [](const fs::path& root) {
         MakeRealSave(root / "saves");
         // The directory is opened to everyone so that the file's own mode is the only obstacle
         // left to the child.
         fs::permissions(root / "saves", fs::perms(0777));
         fs::permissions(root / "saves" / "prefs.sqlite", fs::perms(0444));
         return root / "saves";
       },
       "is read-only"},
  };
  for (const UnusableDirCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    // The unprivileged child must be able to pass through the root directory, or the cases would
    // fail for that reason instead of their own.
    fs::permissions(root.path(), fs::perms(0755));
    const fs::path dir = c.make(root.path());
    const std::string error = OpenAsUnprivilegedUser(dir);
    if (error == "<skip>") GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // A save that merely cannot be written is not damaged, so nothing may be renamed. The cases
    // whose path is not a directory have nothing to list.
    if (fs::is_directory(dir)) {
      EXPECT_EQ(MovedFiles(dir, "prefs.sqlite."), std::vector<std::string>{});
    }
  }
}

TEST(PrefsStoreRecoveryTest, AFailedCommitKeepsItsChangesAndTheNextCommitRetries) {
  TempDir dir;
  const std::string big(1 << 20, 'b');
  // A file size limit makes the disk look full to this child only.
  const int step = RunInChild([&] {
    auto store = PrefsStore::Open(dir.path()).store;
    if (!store) return 2;
    store->SetInt("before", 1);
    if (!store->Commit()) return 3;

    // Going over the limit raises SIGXFSZ, which kills the process by default. Once it is ignored,
    // the write fails with an error that Commit can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit unlimited = limit;
    // Only the soft limit drops, to 64 KiB against a value of 1 MiB. The hard limit is left alone,
    // so the child may raise the soft one again without privileges.
    limit.rlim_cur = 64 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;

    ScopedLogCapture log;
    store->SetString("big", big);
    store->SetInt("small", 2);
    // One success among the three attempts ends the child with 5. The repeated failures must share
    // a single log line.
    if (store->Commit() || store->Commit() || store->Commit()) return 5;
    if (log.lines() != 1 || !log.Contains("could not save")) return 6;
    if (store->GetString("big") != big || !store->HasUncommittedChanges()) return 7;

    if (setrlimit(RLIMIT_FSIZE, &unlimited) != 0) return 8;
    // Nothing is set again before this call, so it can succeed only with the changes kept from the
    // failed attempts.
    if (!store->Commit()) return 9;
    if (!log.Contains("works again")) return 10;
    // No destructor: the file holds only what Commit wrote.
    (void)store.release();
    return 0;
  });
  ASSERT_EQ(step, 0) << "the child's step that failed (see the returns above)";
  auto store = PrefsStore::Open(dir.path()).store;
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("before"), 1);
  EXPECT_EQ(store->GetInt("small"), 2);
  EXPECT_EQ(store->GetString("big"), big);
}

TEST(PrefsStoreRecoveryTest, ASaveFileRemovedWhileRunningIsWrittenAgainFromMemory) {
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
      {"the save file",
       [](const fs::path& save) {
         // fs::remove returns false for a name that does not exist, so the case works whichever of
         // the companions are present.
         for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"}) {
           fs::remove(save / name);
         }
       }},
      {"the whole save dir", [](const fs::path& save) { fs::remove_all(save); }},
  };
  for (const auto& [name, remove] : cases) {
    SCOPED_TRACE(name);
    TempDir root;
    const fs::path save = root.path() / "save";
    {
      auto store = PrefsStore::Open(save).store;
      ASSERT_TRUE(store);
      store->SetInt("before", 1);
      ASSERT_TRUE(store->Commit());
      // The store still has the files open. On POSIX, writes to a removed file keep succeeding but
      // land in a file without a name, so the store has to notice the loss itself.
      remove(save);

      ScopedLogCapture log;
      store->SetInt("after", 2);
      // Writing only the pending change would not do: "before" was committed to the removed file
      // and has to be written again from memory.
      EXPECT_TRUE(store->Commit());
      store->SetInt("later", 3);
      EXPECT_TRUE(store->Commit());
      // One line covers both commits: the first finds the loss and rebuilds the file, and the
      // second is an ordinary one.
      EXPECT_EQ(log.lines(), 1) << log.text();
      EXPECT_TRUE(log.Contains("removed or replaced")) << log.text();
    }
    auto store = PrefsStore::Open(save).store;
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("before"), 1);
    EXPECT_EQ(store->GetInt("after"), 2);
    EXPECT_EQ(store->GetInt("later"), 3);
  }
}

}  // namespace
}  // namespace gf
