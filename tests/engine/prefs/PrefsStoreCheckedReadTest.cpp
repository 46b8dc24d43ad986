/*
 * Checks what a preferences store returns when a stored value is missing, out of range, not finite
 * or of another kind, and that it reports such damage without flooding the log. One test alters
 * the SQLite file directly between two openings of the store. The others write awkward values into
 * an in-memory store with the ordinary setters, then read them through the checked getters. Their
 * log capture starts after the writes, so it counts what the reads report.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace gf {
namespace {

namespace fs = std::filesystem;
using prefs_test::TempDir;
using Range = PrefsStore::OutOfRange;

// Writes a row straight into the file, as damage or another build would.
void Insert(const fs::path& dir, const std::string& values) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
  // `values` is pasted in as SQL, so the caller supplies the brackets and quotes of the (key,
  // kind, value) row. The table must already exist, so a store has to have opened this directory
  // first.
  const std::string sql = "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES " + values;
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  // The message stays null on success, and sqlite3_free accepts null.
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST(PrefsStoreCheckedReadTest, ANullFloatInTheFileReadsAsTheDefault) {
  TempDir dir;
  { ASSERT_TRUE(PrefsStore::Open(dir.path()).store); }
  // The first opening created the file and its table, and its store is gone by now. The row goes
  // in before the second opening, which then has to read it from disk.
  Insert(dir.path(), "('Moneycashier0-4', 2, NULL)");
  auto store = PrefsStore::Open(dir.path()).store;
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->HasKey("Moneycashier0-4"));
  EXPECT_EQ(store->GetFloat("Moneycashier0-4", 0.f), 0.f);
  // The second default tells a returned default apart from a NULL that was merely converted to 0.
  EXPECT_EQ(store->GetFloat("Moneycashier0-4", 7.f), 7.f);
}

struct FloatCase {
  const char* name;
  std::function<void(PrefsStore&)> store;  // what the key "k" holds
  Range range;
  float expected;  // read with default 5 in [0, 100]
  bool warns;
};

TEST(PrefsStoreCheckedReadTest, FloatsOutsideTheirRangeOrNotFiniteReadSanely) {
  using Limits = std::numeric_limits<float>;
  // NaN and both infinities give the default even under Clamp; finite strays are pulled to a
  // bound, -3 to 0 and 3e38 to 100. Another kind is not converted: the text 12.5 and the integer
  // 12 read as 5 although both would fit the range. A missing key is not damage and logs nothing.
  const std::vector<FloatCase> cases = {
      {"absent", [](PrefsStore&) {}, Range::Clamp, 5.f, false},
      {"in range", [](PrefsStore& s) { s.SetFloat("k", 42.5f); }, Range::Clamp, 42.5f, false},
      {"on the bounds", [](PrefsStore& s) { s.SetFloat("k", 100.f); }, Range::Clamp, 100.f, false},
      {"zero", [](PrefsStore& s) { s.SetFloat("k", 0.f); }, Range::Clamp, 0.f, false},
      {"NaN", [](PrefsStore& s) { s.SetFloat("k", Limits::quiet_NaN()); }, Range::Clamp, 5.f, true},
      {"infinity", [](PrefsStore& s) { s.SetFloat("k", Limits::infinity()); }, Range::Clamp, 5.f,
       true},
      {"minus infinity", [](PrefsStore& s) { s.SetFloat("k", -Limits::infinity()); }, Range::Clamp,
       5.f, true},
      {"negative, clamped", [](PrefsStore& s) { s.SetFloat("k", -3.f); }, Range::Clamp, 0.f, true},
      {"huge, clamped", [](PrefsStore& s) { s.SetFloat("k", 3e38f); }, Range::Clamp, 100.f, true},
      {"negative, default", [](PrefsStore& s) { s.SetFloat("k", -3.f); }, Range::Default, 5.f,
       true},
      {"huge, default", [](PrefsStore& s) { s.SetFloat("k", 1e20f); }, Range::Default, 5.f, true},
      {"text", [](PrefsStore& s) { s.SetString("k", "12.5"); }, Range::Clamp, 5.f, true},
      {"empty text", [](PrefsStore& s) { s.SetString("k", ""); }, Range::Clamp, 5.f, true},
      {"an integer", [](PrefsStore& s) { s.SetInt("k", 12); }, Range::Clamp, 5.f, true},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = PrefsStore::OpenInMemory();
    c.store(*store);
    ScopedLogCapture log;
    // Repeated reads must keep giving the same value while the warning comes once.
    for (int read = 0; read < 3; ++read) {
      EXPECT_EQ(store->GetFloatChecked("k", 5.f, 0.f, 100.f, c.range), c.expected);
    }
    EXPECT_EQ(log.lines(), c.warns ? 1 : 0) << log.text();
    if (c.warns) {
      EXPECT_TRUE(log.Contains("\"k\"")) << log.text();
    }
  }
}

struct IntCase {
  const char* name;
  std::function<void(PrefsStore&)> store;
  Range range;
  std::int32_t expected;  // read with default 1 in [0, 10]
  bool warns;
};

TEST(PrefsStoreCheckedReadTest, IntegersOutsideTheirRangeOrOfAnotherKindReadSanely) {
  // The bounds are inclusive: 10 passes quietly, while 11 is out and reads as 1 under Default,
  // where Clamp would give 10. The integer extremes go to 0 and 10, and a 7 held as text or float
  // gives the default.
  const std::vector<IntCase> cases = {
      {"absent", [](PrefsStore&) {}, Range::Clamp, 1, false},
      {"in range", [](PrefsStore& s) { s.SetInt("k", 7); }, Range::Clamp, 7, false},
      {"upper bound", [](PrefsStore& s) { s.SetInt("k", 10); }, Range::Clamp, 10, false},
      {"negative", [](PrefsStore& s) { s.SetInt("k", -1); }, Range::Clamp, 0, true},
      {"int min", [](PrefsStore& s) { s.SetInt("k", std::numeric_limits<std::int32_t>::min()); },
       Range::Clamp, 0, true},
      {"int max", [](PrefsStore& s) { s.SetInt("k", std::numeric_limits<std::int32_t>::max()); },
       Range::Clamp, 10, true},
      {"above, default", [](PrefsStore& s) { s.SetInt("k", 11); }, Range::Default, 1, true},
      {"text digits", [](PrefsStore& s) { s.SetString("k", "7"); }, Range::Clamp, 1, true},
      {"a float", [](PrefsStore& s) { s.SetFloat("k", 7.f); }, Range::Clamp, 1, true},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = PrefsStore::OpenInMemory();
    c.store(*store);
    ScopedLogCapture log;
    EXPECT_EQ(store->GetIntChecked("k", 1, 0, 10, c.range), c.expected);
    EXPECT_EQ(store->GetIntChecked("k", 1, 0, 10, c.range), c.expected);
    EXPECT_EQ(log.lines(), c.warns ? 1 : 0) << log.text();
  }
}

// One line per damaged key, not one per key read, and not one for all.
TEST(PrefsStoreCheckedReadTest, EachDamagedKeyIsReportedOnceInOneLine) {
  auto store = PrefsStore::OpenInMemory();
  store->SetInt("a", -5);
  store->SetInt("b\nc", -5);
  ScopedLogCapture log;
  for (int i = 0; i < 10; ++i) {
    store->GetIntChecked("a", 0, 0, 10);
    store->GetIntChecked("b\nc", 0, 0, 10);
  }
  EXPECT_EQ(log.lines(), 2) << log.text();
  // Written raw, the line break in this key would split its report in two, so the key may not
  // appear in the log unchanged.
  EXPECT_EQ(log.text().find("b\nc"), std::string::npos) << log.text();
}

}  // namespace
}  // namespace gf
