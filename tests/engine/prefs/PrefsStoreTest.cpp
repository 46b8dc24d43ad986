/*
 * Runs PrefsStore against real files in a temporary directory, then against in-memory stores. The
 * persistence tests share one pattern: write through a store, let it go out of scope or reset it,
 * open the same directory again and compare. The close must come first, because a directory that
 * already has an open store refuses a second one. Other tests watch the size and time of the files
 * to see whether a commit wrote anything, and the last one follows the static current-store
 * pointer.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace gf {
namespace {

using prefs_test::NamesStartingWith;
using prefs_test::TempDir;

// GoogleTest builds a new fixture for each test, so each starts with its own directory. Stores are
// locals of the test body and are therefore closed before `dir` is destroyed.
class PrefsStoreTest : public ::testing::Test {
 protected:
  // ASSERT_ macros need a function returning void, so a failed open is recorded with EXPECT_ and
  // the null pointer still goes back to the caller.
  std::unique_ptr<PrefsStore> OpenStore(PrefsStore::OpenMode mode = PrefsStore::OpenMode::Keep) {
    PrefsStore::OpenResult opened = PrefsStore::Open(dir.path(), mode);
    EXPECT_TRUE(opened.store) << opened.error;
    EXPECT_EQ(opened.error, "");
    return std::move(opened.store);
  }

  TempDir dir;
};

// A variant holds one alternative at a time, so exactly one of the three lines stores something.
// The setter picked this way fixes the kind under which the key is kept.
void Set(PrefsStore& store, const std::string& key, const PrefsValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
  if (const auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
  if (const auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// Reads `key` as the kind `expected` holds and compares; floats bit for bit
// (so -0 is not 0). A NaN is kept under its key but reads as the default.
void ExpectHolds(const PrefsStore& store, const std::string& key, const PrefsValue& expected) {
  // ASSERT_ returns from this helper only; the calling test goes on with its next key.
  ASSERT_TRUE(store.HasKey(key)) << key;
  if (const auto* i = std::get_if<std::int32_t>(&expected)) {
    // The default 12345 equals none of the sample values, so a read that falls back to it cannot
    // pass for a stored value.
    EXPECT_EQ(store.GetInt(key, 12345), *i) << key;
  } else if (const auto* f = std::get_if<float>(&expected)) {
    const float got = store.GetFloat(key, 12345.f);
    if (std::isnan(*f)) {
      EXPECT_EQ(got, 12345.f) << key;
    } else {
      // Comparing with == would accept 0 for -0; the bit patterns 0x00000000 and 0x80000000
      // differ.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*f))
          << key << ": " << got << " != " << *f;
    }
  } else {
    EXPECT_EQ(store.GetString(key, "<default>"), std::get<std::string>(expected)) << key;
  }
}

// Extremes and look-alikes of each kind. The string with a NUL passes its length, 6 + 1 + 5 = 12,
// because the constructor taking only a char pointer would stop at the NUL and test just "before".
std::vector<std::pair<std::string, PrefsValue>> ValuesOfEveryKind() {
  using Limits = std::numeric_limits<float>;
  return {
      {"int zero", 0},
      {"int minus one", -1},
      {"int min", std::numeric_limits<std::int32_t>::min()},
      {"int max", std::numeric_limits<std::int32_t>::max()},
      {"float zero", 0.f},
      {"float minus zero", -0.f},
      {"float 12.5", 12.5f},
      {"float tenth", 0.1f},
      {"float smallest denormal", Limits::denorm_min()},
      {"float max", Limits::max()},
      {"float infinity", Limits::infinity()},
      {"float minus infinity", -Limits::infinity()},
      {"float nan", Limits::quiet_NaN()},
      {"string empty", std::string()},
      // Must come back as text, not as the number it looks like.
      {"string digits", std::string("123")},
      {"string float-like", std::string("1.5E+16")},
      {"string with nul", std::string("before\0after", 12)},
      {"string unicode", std::string("ферма 🌾 農場")},
      {"string long", std::string(100000, 'x')},
  };
}

TEST_F(PrefsStoreTest, EveryKindReadsBackTheSameBeforeAndAfterReopen) {
  const auto values = ValuesOfEveryKind();
  {
    auto store = OpenStore();
    for (const auto& [key, value] : values) Set(*store, key, value);
    // Read before the commit, so these values come from changes still pending; the loop after the
    // reopen reads what reached the disk.
    for (const auto& [key, value] : values) ExpectHolds(*store, key, value);
    EXPECT_TRUE(store->Commit());
  }
  auto reopened = OpenStore();
  for (const auto& [key, value] : values) ExpectHolds(*reopened, key, value);
}

TEST_F(PrefsStoreTest, ReadingAKeyAsAnotherKindGivesTheDefault) {
  {
    auto store = OpenStore();
    store->SetInt("int", 7);
    store->SetFloat("float", 2.5f);
    store->SetString("string", "text");
    store->Commit();
  }
  auto store = OpenStore();
  // Kinds are not converted: the stored 7 reads as the default -1, not as 7.0.
  EXPECT_EQ(store->GetFloat("int", -1.f), -1.f);
  EXPECT_EQ(store->GetString("int", "none"), "none");
  EXPECT_EQ(store->GetInt("float", -1), -1);
  EXPECT_EQ(store->GetString("float"), "");
  EXPECT_EQ(store->GetInt("string"), 0);
  EXPECT_EQ(store->GetFloat("string", 4.f), 4.f);

  // Writing another kind replaces the value, on disk too.
  store->SetString("int", "now text");
  EXPECT_EQ(store->GetInt("int", -1), -1);
  store->Commit();
  // Needed before the assignment below, which would otherwise run Open first, while the old store
  // still held the directory.
  store.reset();
  store = OpenStore();
  EXPECT_EQ(store->GetString("int"), "now text");
  EXPECT_EQ(store->GetInt("int", -1), -1);
}

TEST_F(PrefsStoreTest, AbsentKeysReadAsTheDefaults) {
  auto store = OpenStore();
  EXPECT_FALSE(store->HasKey("money"));
  // Without a second argument the default is 0, 0.0 or the empty string; with one, the caller's
  // value is returned.
  EXPECT_EQ(store->GetInt("money"), 0);
  EXPECT_EQ(store->GetInt("money", 42), 42);
  EXPECT_EQ(store->GetFloat("Music"), 0.f);
  EXPECT_EQ(store->GetFloat("Music", 1.f), 1.f);
  EXPECT_EQ(store->GetString("money"), "");
  EXPECT_EQ(store->GetString("money", "100"), "100");
}

TEST_F(PrefsStoreTest, DeletedKeysStayDeletedAfterReopen) {
  {
    auto store = OpenStore();
    store->SetInt("kept", 1);
    store->SetInt("deleted", 2);
    store->SetInt("deleted then set again", 3);
    store->Commit();

    // All of these changes go into one commit, where the last operation on a key must win: delete
    // then set leaves 4, set then delete leaves nothing. The key "deleted" is already on disk,
    // while the new one never got there.
    store->DeleteKey("deleted");
    store->DeleteKey("deleted then set again");
    store->SetInt("deleted then set again", 4);
    store->SetString("new and deleted before commit", "x");
    store->DeleteKey("new and deleted before commit");
    store->DeleteKey("never existed");

    EXPECT_FALSE(store->HasKey("deleted"));
    EXPECT_EQ(store->GetInt("deleted", -1), -1);
    EXPECT_FALSE(store->HasKey("new and deleted before commit"));
    EXPECT_TRUE(store->Commit());
    // Deleting again after the commit is still just absent.
    store->DeleteKey("deleted");
    EXPECT_FALSE(store->HasKey("deleted"));
  }
  auto store = OpenStore();
  EXPECT_EQ(store->GetInt("kept"), 1);
  // HasKey is what proves the deletion, since GetInt would return 0 both for an absent key and for
  // a stored 0.
  EXPECT_FALSE(store->HasKey("deleted"));
  EXPECT_EQ(store->GetInt("deleted then set again"), 4);
  EXPECT_FALSE(store->HasKey("new and deleted before commit"));
  EXPECT_FALSE(store->HasKey("never existed"));
}

TEST_F(PrefsStoreTest, KeysWithAnyCharactersAreStoredApart) {
  // Quotes and SQL text must be taken as plain data, and wildcards must match only themselves.
  // Neighbours such as "nul\0inside" and "nul" would become one key if a key were cut at its first
  // NUL.
  const std::vector<std::string> keys = {
      "",
      "it's",
      "say \"hi\"",
      "x'; DROP TABLE prefs; --",
      "Robert'); DELETE FROM prefs; --",
      "a;b;c",
      "%_*?",
      "ключ",
      "🌾field",
      std::string("nul\0inside", 10),
      "nul",
      "\xff\xfe not utf-8",
      "CurrentProductStorageField12.5-3",
      "CurrentProductStorageField12,5-3",
  };
  {
    auto store = OpenStore();
    // Values start at 1, so none equals the 0 read for an absent key. Colliding keys would show
    // too: "nul\0inside" gets 10, and if it were cut to "nul" the next write would turn it into
    // 11.
    for (std::size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 1);
    store->Commit();
  }
  auto store = OpenStore();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 1) << "key #" << i;
  }
  // The empty string is an ordinary key: it can be deleted without touching the others, so "it's"
  // still holds 2.
  store->DeleteKey("");
  store->Commit();
  store.reset();
  store = OpenStore();
  EXPECT_FALSE(store->HasKey(""));
  EXPECT_EQ(store->GetInt("it's"), 2);
}

TEST_F(PrefsStoreTest, TheDestructorCommitsWhatIsPending) {
  // The temporary store dies at the end of this statement without a call to Commit. Its destructor
  // has to write the value and release the directory before the next line opens it.
  OpenStore()->SetString("unlock", "yes");
  EXPECT_EQ(OpenStore()->GetString("unlock"), "yes");
}

// Size and modification time together, since a rewrite in place can leave the size as it was.
struct FileState {
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileState&) const = default;
};

// A file that cannot be examined gives the all-zero state. Times are joined into nanoseconds: 2 s
// and 5 ns become 2000000005.
FileState StateOf(const std::filesystem::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return {};
  return {info.st_size, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

TEST_F(PrefsStoreTest, NothingIsWrittenWhenNothingChanged) {
  auto store = OpenStore();
  store->SetInt("count", 3);
  store->SetFloat("volume", 0.5f);
  store->SetString("name", "Ann");
  ASSERT_TRUE(store->Commit());
  // SQLite's write-ahead log sits beside the database under the same name plus "-wal", and commits
  // are appended there first.
  const std::filesystem::path wal = store->File().string() + "-wal";
  const FileState walBefore = StateOf(wal);
  const FileState fileBefore = StateOf(store->File());
  // Guards the comparisons below: two missing logs would both read as zero and compare equal.
  ASSERT_GT(walBefore.size, 0);

  // Same values again, and deleting what is not there, are no changes.
  store->SetInt("count", 3);
  store->SetFloat("volume", 0.5f);
  store->SetString("name", "Ann");
  store->DeleteKey("absent");
  EXPECT_FALSE(store->HasUncommittedChanges());
  // Commits like a game loop that calls it each frame; with nothing pending each call still
  // reports success.
  for (int frame = 0; frame < 10; ++frame) EXPECT_TRUE(store->Commit());
  EXPECT_EQ(StateOf(wal), walBefore);
  EXPECT_EQ(StateOf(store->File()), fileBefore);

  store->SetFloat("volume", 0.25f);
  EXPECT_TRUE(store->HasUncommittedChanges());
  EXPECT_TRUE(store->Commit());
  EXPECT_FALSE(store->HasUncommittedChanges());
  // The counterpart of the checks above: a real change does make the log grow, so the unchanged
  // state was not just a blind measurement.
  EXPECT_GT(StateOf(wal).size, walBefore.size);
}

TEST_F(PrefsStoreTest, DeleteAllEmptiesTheFileToo) {
  {
    auto store = OpenStore();
    for (int i = 0; i < 50; ++i) store->SetInt("key" + std::to_string(i), i);
    store->Commit();
    // DeleteAll and the following SetInt land in the same commit, so their order must be kept: the
    // 50 old keys go and "after" stays.
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("key1"));
    store->SetInt("after", 1);
    store->Commit();
  }
  auto store = OpenStore();
  EXPECT_FALSE(store->HasKey("key1"));
  EXPECT_FALSE(store->HasKey("key49"));
  EXPECT_EQ(store->GetInt("after"), 1);
}

TEST_F(PrefsStoreTest, FreshModeStartsEmptyAndKeepsTheFile) {
  {
    auto store = OpenStore();
    store->SetString("money", "2500");
    store->SetInt("TotalMap", 2);
  }
  // Capture starts after the first store is closed, so only the Fresh open and the reopen can add
  // lines.
  ScopedLogCapture log;
  {
    auto fresh = OpenStore(PrefsStore::OpenMode::Fresh);
    EXPECT_FALSE(fresh->HasKey("money"));
    EXPECT_FALSE(fresh->HasKey("TotalMap"));
    EXPECT_FALSE(fresh->HasUncommittedChanges());
  }
  // The emptying was committed by Open itself, and nothing was moved aside.
  auto store = OpenStore();
  EXPECT_FALSE(store->HasKey("money"));
  // The trailing dot in the prefix leaves out prefs.sqlite itself and prefs.sqlite-wal, and
  // matches only names that extend it with a further dot.
  EXPECT_EQ(NamesStartingWith(dir.path(), "prefs.sqlite."), std::vector<std::string>{});
  EXPECT_EQ(log.lines(), 0) << log.text();
}

TEST_F(PrefsStoreTest, ASecondStoreOnTheSameSaveDirIsRefused) {
  auto first = OpenStore();
  first->SetInt("a", 1);
  first->Commit();

  // Calls Open directly because OpenStore would count the expected refusal as a failure.
  PrefsStore::OpenResult second = PrefsStore::Open(dir.path());
  EXPECT_FALSE(second.store);
  EXPECT_NE(second.error.find("in use by another running copy"), std::string::npos) << second.error;

  // The refused open left the save alone.
  first->SetInt("b", 2);
  EXPECT_TRUE(first->Commit());
  first.reset();
  auto reopened = OpenStore();
  EXPECT_EQ(reopened->GetInt("a"), 1);
  EXPECT_EQ(reopened->GetInt("b"), 2);
  EXPECT_EQ(NamesStartingWith(dir.path(), "prefs.sqlite."), std::vector<std::string>{});
}

TEST(PrefsStoreInMemoryTest, WorksWithoutAnyFile) {
  auto store = PrefsStore::OpenInMemory();
  EXPECT_TRUE(store->File().empty());
  store->SetInt("LevelUpgradeStackT", 2);
  store->SetString("skin3", "Use");
  store->DeleteKey("skin3");
  // The set and delete of "skin3" cancel out, but "LevelUpgradeStackT" is still pending. Commit
  // clears that state even though there is no file.
  EXPECT_TRUE(store->HasUncommittedChanges());
  EXPECT_TRUE(store->Commit());
  EXPECT_FALSE(store->HasUncommittedChanges());
  EXPECT_EQ(store->GetInt("LevelUpgradeStackT"), 2);
  EXPECT_FALSE(store->HasKey("skin3"));
  store->DeleteAll();
  EXPECT_TRUE(store->Commit());
  EXPECT_FALSE(store->HasKey("LevelUpgradeStackT"));
}

TEST(PrefsStoreInMemoryTest, LookupsTakeViewsAndCharPointers) {
  auto store = PrefsStore::OpenInMemory();
  const std::string built = std::string("price") + "Tomato";
  store->SetFloat(built, 3.5f);
  const char* pointer = "priceTomato";
  EXPECT_EQ(store->GetFloat(pointer), 3.5f);
  // The view covers the 11 characters of "priceTomato" but no NUL follows them; a lookup that ran
  // on to the terminator would search for "priceTomatoes".
  EXPECT_EQ(store->GetFloat(std::string_view("priceTomatoes").substr(0, 11)), 3.5f);
  EXPECT_TRUE(store->HasKey(pointer));
}

// SetCurrent takes a raw pointer and the unique_ptr keeps ownership. A closing store clears the
// pointer only if it is the current one, so Current() does not dangle.
TEST(PrefsStoreCurrentTest, ClosingTheCurrentStoreClearsIt) {
  auto store = PrefsStore::OpenInMemory();
  auto other = PrefsStore::OpenInMemory();
  PrefsStore::SetCurrent(store.get());
  EXPECT_EQ(PrefsStore::Current(), store.get());
  other.reset();  // not current: changes nothing
  EXPECT_EQ(PrefsStore::Current(), store.get());
  store.reset();
  EXPECT_EQ(PrefsStore::Current(), nullptr);
}

}  // namespace
}  // namespace gf
