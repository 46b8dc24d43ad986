/*
 * Checks how PrefsStore::Open deals with a save file it cannot use and with a write-ahead log that
 * may not belong to the save beside it. The table cases build a real save in a temporary
 * directory, then alter it with plain file writes, raw SQL or a child that dies. The bytes on disk
 * are read before the open under test, because opening may move or rewrite them, and are compared
 * afterwards with whatever was set aside. Log capture starts after the setup, so it counts only
 * the lines of that open.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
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

void MakeSave(const fs::path& dir, int value) {
  // There is no Commit here: the store is destroyed on return, and that has to save the 200
  // values. A failed assertion leaves this helper only, and the caller carries on.
  auto store = PrefsStore::Open(dir).store;
  ASSERT_TRUE(store);
  for (int i = 0; i < 200; ++i) store->SetInt("key" + std::to_string(i), value);
}

// Goes straight to SQLite, so it can build tables that PrefsStore would not. sqlite3_open creates
// the file when it is missing.
void Execute(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // `error` stays null on success, which sqlite3_free accepts, so both outcomes share the same
  // cleanup.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

// `make` is handed the path of an existing, closed save and may overwrite or replace it.
struct FileCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

// Each leaves a file that is no save of ours: it is moved aside intact with
// one line, the game starts empty and what it then saves is kept.
TEST(PrefsStoreDamagedFileTest, AFileThatIsNoSaveIsMovedAsideAndTheGameStartsEmpty) {
  const std::vector<FileCase> cases = {
      {"zero-filled", [](const fs::path& file) { WriteBytes(file, std::string(8192, '\0')); }},
      {"a text file", [](const fs::path& file) { WriteBytes(file, "money=100\nTotalMap=1\n"); }},
      {"a header and nothing else",
       [](const fs::path& file) {
         // An SQLite header is 100 bytes long, so the file still introduces itself as a database
         // but has no complete first page.
         std::string bytes = ReadBytes(file);
         WriteBytes(file, bytes.substr(0, 100));
       }},
      {"a save table with other columns",
       [](const fs::path& file) {
         // The real save already has a prefs table, so CREATE TABLE would fail unless the file
         // went first.
         fs::remove(file);
         Execute(file,
                 "CREATE TABLE prefs (name TEXT, amount REAL); INSERT INTO prefs VALUES "
                 "('money', 5)");
       }},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MakeSave(dir.path(), 1);
    const fs::path file = dir.path() / "prefs.sqlite";
    c.make(file);
    const std::string original = ReadBytes(file);
    {
      ScopedLogCapture log;
      PrefsStore::OpenResult opened = PrefsStore::Open(dir.path());
      ASSERT_TRUE(opened.store) << opened.error;
      EXPECT_FALSE(opened.store->HasKey("key1"));
      EXPECT_EQ(log.lines(), 1) << log.text();
      const std::vector<std::string> moved = NamesStartingWith(dir.path(), "prefs.sqlite.corrupt-");
      ASSERT_GE(moved.size(), 1u);
      // Compared inside EXPECT_TRUE so that a mismatch does not print kilobytes of binary. The
      // first name is taken as the main file; further names may only be that name plus -wal or
      // -shm.
      EXPECT_TRUE(ReadBytes(dir.path() / moved[0]) == original) << "the moved file was changed";
      for (std::size_t i = 1; i < moved.size(); ++i) {
        EXPECT_TRUE(moved[i] == moved[0] + "-wal" || moved[i] == moved[0] + "-shm") << moved[i];
      }
      // Left uncommitted on purpose: closing the store at the end of this block must write it for
      // the reopen below.
      opened.store->SetInt("after", 3);
    }
    auto store = PrefsStore::Open(dir.path()).store;
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("after"), 3);
  }
}

// An empty file is what a crash during creation leaves: it is simply a new save.
TEST(PrefsStoreDamagedFileTest, AnEmptyFileIsANewSave) {
  TempDir dir;
  WriteBytes(dir.path() / "prefs.sqlite", "");
  ScopedLogCapture log;
  auto store = PrefsStore::Open(dir.path()).store;
  ASSERT_TRUE(store);
  EXPECT_EQ(log.lines(), 0) << log.text();
  // The trailing dot matches files moved aside but not the live prefs.sqlite-wal, which continues
  // with a hyphen.
  EXPECT_EQ(NamesStartingWith(dir.path(), "prefs.sqlite."), std::vector<std::string>{});
}

// A log with frames, as a running game has it, kept aside for a case to put back.
std::string OpenLogOf(const fs::path& dir, int value) {
  auto store = PrefsStore::Open(dir).store;
  if (!store) return {};
  for (int i = 0; i < 200; ++i) store->SetInt("key" + std::to_string(i), value);
  store->Commit();
  // The result is read before `store` is destroyed. After a clean close the frames would be folded
  // into the main file and the log would be gone.
  return ReadBytes(dir / "prefs.sqlite-wal");
}

struct LogCase {
  const char* name;
  // Leaves the save dir `dir` with a log beside its file; returns the value
  // every key must then read, or -1 when the log must be set aside.
  std::function<int(const fs::path& dir, const fs::path& other)> make;
};

TEST(PrefsStoreDamagedFileTest, OnlyThisSavesOwnLogIsReplayed) {
  const std::vector<LogCase> cases = {
      {"an older copy of the log put back after a clean close",
       [](const fs::path& dir, const fs::path&) {
         // If this log were replayed later, the keys would read 1 instead of the 2 that MakeSave
         // puts in the main file.
         const std::string old = OpenLogOf(dir, 1);  // closed cleanly on return
         MakeSave(dir, 2);
         WriteBytes(dir / "prefs.sqlite-wal", old);
         return 2;
       }},
      {"another save's log after a clean close",
       [](const fs::path& dir, const fs::path& other) {
         MakeSave(dir, 2);
         WriteBytes(dir / "prefs.sqlite-wal", OpenLogOf(other, 7));
         return 2;
       }},
      {"another save's log in place of the log of a crash",
       [](const fs::path& dir, const fs::path& other) {
         MakeSave(dir, 2);
         // Fetched before the crash is staged, so that nothing but the overwrite below touches the
         // crashed save.
         const std::string foreign = OpenLogOf(other, 7);
         const int code = RunInChild([&] {
           auto store = PrefsStore::Open(dir).store;
           if (!store) return 2;
           // This 3 exists only in the crash log. Once that log is overwritten, key0 must read 2
           // like the rest; a 7 would mean the foreign log was replayed.
           store->SetInt("key0", 3);
           if (!store->Commit()) return 3;
           (void)store.release();  // dies with its log on disk
           return 0;
         });
         EXPECT_EQ(code, 0);
         WriteBytes(dir / "prefs.sqlite-wal", foreign);
         return 2;
       }},
      {"the log of a crash",
       [](const fs::path& dir, const fs::path&) {
         MakeSave(dir, 2);
         const int code = RunInChild([&] {
           auto store = PrefsStore::Open(dir).store;
           if (!store) return 2;
           // The main file holds 2 and only the log holds 4, so reading 4 proves that the log was
           // replayed.
           for (int i = 0; i < 200; ++i) store->SetInt("key" + std::to_string(i), 4);
           if (!store->Commit()) return 3;
           (void)store.release();
           return 0;
         });
         EXPECT_EQ(code, 0);
         return 4;
       }},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, other;
    const int expected = c.make(dir.path(), other.path());
    ASSERT_TRUE(fs::exists(dir.path() / "prefs.sqlite-wal"));
    const std::string log = ReadBytes(dir.path() / "prefs.sqlite-wal");
    // Among the cases, 4 is the one value that comes from the log; 2 comes from the main file and
    // means the log was refused.
    const bool replayed = expected == 4;

    ScopedLogCapture capture;
    auto store = PrefsStore::Open(dir.path()).store;
    ASSERT_TRUE(store);
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(store->GetInt("key" + std::to_string(i), -1), expected) << "key" << i;
    }
    const std::vector<std::string> aside = NamesStartingWith(dir.path(), "prefs.sqlite-wal.stale-");
    if (replayed) {
      EXPECT_EQ(capture.lines(), 0) << capture.text();
      EXPECT_TRUE(aside.empty());
    } else {
      EXPECT_EQ(capture.lines(), 1) << capture.text();
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_TRUE(ReadBytes(dir.path() / aside[0]) == log) << "the log set aside was changed";
    }
    // Refusing a log must not condemn the save: the main file stays in place in all the cases.
    EXPECT_EQ(NamesStartingWith(dir.path(), "prefs.sqlite.corrupt-"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace gf
