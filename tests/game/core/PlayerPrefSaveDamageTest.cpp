/*
 * Plants damaged values in the preferences store and checks that PlayerPrefSave reads each one as
 * something usable and refuses to write values that are not finite. Most tests are tables: empty
 * the store, write one value under its raw key, then read it through the accessor, so the key
 * strings here must match those the accessors build. The last two tests reopen a store on disk
 * under another culture and let a zone with a damaged price charge the player.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/PlayerPrefSave.h"
#include "game/progression/UnlockItem.h"
#include "game/world/GameStateManager.h"
#include "tests/game/support/FarmFixture.h"
#include "tests/support/SimFixture.h"
#include "tests/support/TempDir.h"

namespace gf {
namespace {

// NaN fails every ordered comparison, so a range check can miss it unless it is tested for by
// itself. Infinity passes any lower bound.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class PlayerPrefSaveDamageTest : public ::testing::Test {
 protected:
  SimFixture sim;
};

struct MoneyCase {
  const char* stored;
  double expected;
  // Whether the two reads of a case should log one line between them or none.
  bool warns;
};

TEST_F(PlayerPrefSaveDamageTest, ABalanceThatIsNoSaneNumberReadsSanely) {
  // Text that is no finite number falls back to 100, a negative number reads as 0 and a finite but
  // huge one is capped at 1e18. So 1E+400, which overflows a double, gives 100, while 1E+300 gives
  // 1e18. A lone comma counts as the decimal sign, but two commas, or a comma with a point, make
  // the text unreadable.
  const std::vector<MoneyCase> cases = {
      {"250.5", 250.5, false}, {"0", 0, false},          {"1E+16", 1e16, false},
      {"250,5", 250.5, false},  // written with a decimal comma
      {"", 100, true},         {"lots", 100, true},      {"NaN", 100, true},
      {"Infinity", 100, true}, {"-Infinity", 100, true}, {"1E+400", 100, true},
      {"1,234.5", 100, true},  {"1,2,3", 100, true},     {"-50", 0, true},
      {"1E+300", 1e18, true},
  };
  for (const MoneyCase& c : cases) {
    SCOPED_TRACE(c.stored);
    auto store = PrefsStore::OpenInMemory();
    PrefsStore::SetCurrent(store.get());
    store->SetString("money", c.stored);
    ScopedLogCapture log;
    EXPECT_EQ(PlayerPrefSave::Money(), c.expected);
    // The second read must give the same value without logging the damage again.
    EXPECT_EQ(PlayerPrefSave::Money(), c.expected);
    EXPECT_EQ(log.lines(), c.warns ? 1 : 0) << log.text();
    // Points the accessors back at the fixture's store before this case's own store is destroyed
    // at the end of the loop body.
    PrefsStore::SetCurrent(&sim.prefs());
  }
}

TEST_F(PlayerPrefSaveDamageTest, ABalanceThatIsNotFiniteIsNeverWritten) {
  PlayerPrefSave::SetMoney(640);
  ScopedLogCapture log;
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    PlayerPrefSave::SetMoney(bad);
    EXPECT_EQ(PlayerPrefSave::Money(), 640) << bad;
  }
  // Three refused writes share one log line.
  EXPECT_EQ(log.lines(), 1) << log.text();
  // A finite negative balance is not refused like the values above; it replaces the 640 and reads
  // as 0.
  PlayerPrefSave::SetMoney(-30);
  EXPECT_EQ(PlayerPrefSave::Money(), 0);
}

struct PriceCase {
  const char* name;
  std::function<void(PrefsStore&)> store;  // what "priceZone" holds
  float expected;                          // asked with a full price of 300
};

TEST_F(PlayerPrefSaveDamageTest, ADamagedRemainingPriceAsksTheFullPrice) {
  // Any stored float that is a plausible remainder is kept, even 0.5. The rest asks the full 300,
  // including 1e35, which is finite but absurd, and the text "120", which is not converted
  // although it looks like a number.
  const std::vector<PriceCase> cases = {
      {"part paid", [](PrefsStore& s) { s.SetFloat("priceZone", 120.5f); }, 120.5f},
      {"all but a little paid", [](PrefsStore& s) { s.SetFloat("priceZone", 0.5f); }, 0.5f},
      {"NaN", [](PrefsStore& s) { s.SetFloat("priceZone", kNaN); }, 300},
      {"infinity", [](PrefsStore& s) { s.SetFloat("priceZone", kInf); }, 300},
      {"negative", [](PrefsStore& s) { s.SetFloat("priceZone", -20); }, 300},
      {"huge", [](PrefsStore& s) { s.SetFloat("priceZone", 1e35f); }, 300},
      {"text", [](PrefsStore& s) { s.SetString("priceZone", "120"); }, 300},
      {"empty text", [](PrefsStore& s) { s.SetString("priceZone", ""); }, 300},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's value, which may have been of another type under the same key.
    sim.prefs().DeleteAll();
    c.store(sim.prefs());
    EXPECT_EQ(PlayerPrefSave::GetPrice("Zone", 300), c.expected);
  }
  ScopedLogCapture log;
  // Both saves are refused, the refusal is logged once and no key is created.
  PlayerPrefSave::SavePrice("OtherZone", kNaN);
  PlayerPrefSave::SavePrice("OtherZone", kNaN);
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_FALSE(sim.prefs().HasKey("priceOtherZone"));
}

// Every integer accessor, each with values of every damaged kind.
TEST_F(PlayerPrefSaveDamageTest, DamagedCountsLevelsAndFlagsReadInTheirRange) {
  struct Accessor {
    const char* key;
    std::function<int()> read;
    int max;  // what a huge value reads as
  };
  // The truck order accessors take no map argument, yet their keys name the map, so map 1 has to
  // be current before they are read. "TotalNeedOderCarMap10" is Map1 followed by the argument 0,
  // not map 10.
  GameStateManager::LoadMain();
  GameStateManager::Map1();
  const std::vector<Accessor> accessors = {
      {"TotalItemUnlocked", &PlayerPrefSave::TotalItemUnlocked, 1'000'000'000},
      {"TotalMap", &PlayerPrefSave::TotalMap, 1'000'000'000},
      {"TotalWatchAdsX2Money", &PlayerPrefSave::TotalWatchAdsX2Money, 1'000'000'000},
      {"LevelCardMatching", &PlayerPrefSave::LevelCardMatching, 1'000'000'000},
      {"LuckySpin", &PlayerPrefSave::LuckySpin, 1},
      {"NotiUpgradeAnimal", &PlayerPrefSave::NotiUpgradeAnimal, 1},
      {"UnlockMiniGameCard", &PlayerPrefSave::UnlockMiniGameCard, 1},
      {"IdLanguage", &PlayerPrefSave::IdLanguage, 0},  // a language that does not exist
      {"LevelUpgradeStackFarmer",
       [] { return PlayerPrefSave::GetLevelUpgrade("Farmer", TypeActionUpgrade::Stack); }, 1000},
      {"AdsCountUpgrade2SpeedCow",
       [] { return PlayerPrefSave::GetAdsCountUpgrade("Cow", TypeActionUpgrade::Speed, 2); },
       1'000'000'000},
      {"TotalNeedOderCarMap10", [] { return PlayerPrefSave::GetTotalNeedOderCarOderCar(0); },
       1'000'000'000},
      {"UnlockCarOderMap1", &PlayerPrefSave::UnlockCarOder, 1},
  };
  for (const Accessor& a : accessors) {
    SCOPED_TRACE(a.key);
    struct Value {
      const char* name;
      std::function<void(PrefsStore&)> store;
      int expected;
    };
    // 1 lies in the range of every accessor, flags included, and must come back unchanged.
    // Negative values read as 0, and so does a value of the wrong type: the text "3" is not
    // converted to 3. Huge values stop at the accessor's own maximum, except for the language,
    // which falls back to 0.
    const std::vector<Value> values = {
        {"one", [&](PrefsStore& s) { s.SetInt(a.key, 1); }, 1},
        {"negative", [&](PrefsStore& s) { s.SetInt(a.key, -4); }, 0},
        {"huge", [&](PrefsStore& s) { s.SetInt(a.key, 2147483647); }, a.max},
        {"text", [&](PrefsStore& s) { s.SetString(a.key, "3"); }, 0},
        {"NaN", [&](PrefsStore& s) { s.SetFloat(a.key, kNaN); }, 0},
    };
    for (const Value& v : values) {
      SCOPED_TRACE(v.name);
      sim.prefs().DeleteAll();
      v.store(sim.prefs());
      EXPECT_EQ(a.read(), v.expected);
    }
  }
}

// "+ 1" on the largest level a save can hold must not overflow.
TEST_F(PlayerPrefSaveDamageTest, IncrementsStopAtTheTopOfTheirRange) {
  // The keys join the action and the name, here "T". The advert count key also puts its index in
  // front of the action.
  sim.prefs().SetInt("LevelUpgradeSpeedT", 2147483647);
  sim.prefs().SetInt("AdsCountUpgrade1StackT", 2147483647);
  sim.prefs().SetFloat("countskinunlock4", kNaN);
  PlayerPrefSave::SaveLevelUpgrade("T", TypeActionUpgrade::Speed);
  PlayerPrefSave::SaveAdsCountUpgrade("T", TypeActionUpgrade::Stack, 1);
  // The stored NaN counts as 0, so one more unlock makes 1.
  PlayerPrefSave::SaveCountUnlock(4);
  EXPECT_EQ(PlayerPrefSave::GetLevelUpgrade("T", TypeActionUpgrade::Speed), 1000);
  EXPECT_EQ(PlayerPrefSave::GetAdsCountUpgrade("T", TypeActionUpgrade::Stack, 1), 1'000'000'000);
  EXPECT_EQ(PlayerPrefSave::GetCountUnlock(4), 1.f);
}

TEST_F(PlayerPrefSaveDamageTest, DamagedVolumesTotalsSkinsAndDatesReadSanely) {
  struct Case {
    const char* name;
    std::function<void(PrefsStore&)> store;
    // The accessors return floats, an enum and a string, so each case does its own comparison and
    // hands back only the verdict.
    std::function<bool()> check;
  };
  GameStateManager::LoadMain();
  GameStateManager::Map1();
  // A volume outside 0 to 1 goes to the nearer end, so 40 reads as 1 and -1 as 0, but one that is
  // NaN or text falls back to full volume. A damaged money total or skin count reads as 0, and an
  // unknown state for skin 1 reads as Selected. The truck's start time is returned as stored if it
  // is a date and as an empty string if not.
  const std::vector<Case> cases = {
      {"music NaN", [](PrefsStore& s) { s.SetFloat("Music", kNaN); },
       [] { return PlayerPrefSave::Music() == 1.f; }},
      {"music loud", [](PrefsStore& s) { s.SetFloat("Music", 40.f); },
       [] { return PlayerPrefSave::Music() == 1.f; }},
      {"sound negative", [](PrefsStore& s) { s.SetFloat("Sound", -1.f); },
       [] { return PlayerPrefSave::Sound() == 0.f; }},
      {"sound as text", [](PrefsStore& s) { s.SetString("Sound", "0.5"); },
       [] { return PlayerPrefSave::Sound() == 1.f; }},
      {"money used infinite", [](PrefsStore& s) { s.SetFloat("TotalMoneyUsed", kInf); },
       [] { return PlayerPrefSave::TotalMoneyUsed() == 0.f; }},
      {"money used negative", [](PrefsStore& s) { s.SetFloat("TotalMoneyUsed", -8.f); },
       [] { return PlayerPrefSave::TotalMoneyUsed() == 0.f; }},
      {"skin state unknown", [](PrefsStore& s) { s.SetString("skin1", "Rainbow"); },
       [] { return PlayerPrefSave::ConvertToEnumTypeSkin(1) == TypeSkin::Selected; }},
      {"skin state empty", [](PrefsStore& s) { s.SetString("skin1", ""); },
       [] { return PlayerPrefSave::ConvertToEnumTypeSkin(1) == TypeSkin::Selected; }},
      {"skin count negative", [](PrefsStore& s) { s.SetFloat("countskinunlock1", -2.f); },
       [] { return PlayerPrefSave::GetCountUnlock(1) == 0.f; }},
      {"truck start not a date",
       [](PrefsStore& s) { s.SetString("TimeStartCarOderMap1", "yesterday"); },
       [] { return PlayerPrefSave::TimeStartCarOder().empty(); }},
      {"truck start a date",
       [](PrefsStore& s) { s.SetString("TimeStartCarOderMap1", "2026-12-24T18:30:00"); },
       [] { return PlayerPrefSave::TimeStartCarOder() == "2026-12-24T18:30:00"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.prefs().DeleteAll();
    c.store(sim.prefs());
    EXPECT_TRUE(c.check());
  }
}

// A balance and a position key written in one culture read back the same
// after the player switches to one with a decimal comma.
TEST(PlayerPrefSaveCultureTest, AChangeToADecimalCommaBetweenRunsLosesNothing) {
  TempDir dir;
  // The culture is set on Clock rather than on a scene of this test, so it is put back at the end
  // for the tests that follow.
  const Culture before = Clock::CurrentCulture();
  // Both coordinates have a fraction, so a key built with the current culture's decimal sign would
  // differ between the two runs. These and the other fractions used here are exact in binary,
  // which allows comparing without a tolerance.
  const Vec3 at{12.5f, 0.f, -3.25f};
  {
    auto store = PrefsStore::Open(dir.path()).store;
    ASSERT_TRUE(store);
    PrefsStore::SetCurrent(store.get());
    PlayerPrefSave::SetMoney(1234.75);
    PlayerPrefSave::SavePrice("Zone", 99.5f);
    store->SetInt(PlayerPrefSave::PositionKey("CurrentProductStall", at), 6);
  }
  Clock::SetCulture(*Culture::ByName("vi-VN"));
  {
    ScopedLogCapture log;
    // The first store has gone out of scope, so what is read below comes from the directory it
    // wrote.
    auto store = PrefsStore::Open(dir.path()).store;
    ASSERT_TRUE(store);
    PrefsStore::SetCurrent(store.get());
    EXPECT_EQ(PlayerPrefSave::Money(), 1234.75);
    EXPECT_EQ(PlayerPrefSave::GetPrice("Zone", 300), 99.5f);
    // A changed key would miss the entry and return the default -1 instead of 6.
    EXPECT_EQ(store->GetInt(PlayerPrefSave::PositionKey("CurrentProductStall", at), -1), 6);
    EXPECT_EQ(log.lines(), 0) << log.text();
    PrefsStore::SetCurrent(nullptr);
  }
  Clock::SetCulture(before);
}

// The pad of a zone whose saved remaining price is damaged.
class DamagedZone : public FarmFixture {
 public:
  // The balance and the damaged price are stored before the zone exists, so it meets them on its
  // first read.
  DamagedZone(const std::function<void(PrefsStore&)>& damage, float price, double balance) {
    PlayerPrefSave::SetMoney(balance);
    damage(prefs());
    SceneObject* o = Create("ZoneDamaged");
    // The object stays inactive until its collider, price and facility are set, so that activation
    // finds the zone complete.
    o->SetActive(false);
    auto& c = o->AddComponent<Collider>();
    c.isTrigger = true;
    c.size = {2, 2, 2};
    zone = &o->AddComponent<UnlockItem>();
    zone->price = price;
    zone->objUnlock = Create("Facility");
    zone->objUnlock->SetActive(false);
    o->SetActive(true);
    Frame();
  }
  UnlockItem* zone = nullptr;
};

TEST(PlayerPrefSaveZoneTest, AZoneWithADamagedPriceTakesTheFullPriceOnceAndUnlocks) {
  const std::vector<std::pair<const char*, std::function<void(PrefsStore&)>>> cases = {
      {"NaN", [](PrefsStore& s) { s.SetFloat("priceZoneDamaged", kNaN); }},
      {"negative", [](PrefsStore& s) { s.SetFloat("priceZoneDamaged", -250.f); }},
      {"infinite", [](PrefsStore& s) { s.SetFloat("priceZoneDamaged", kInf); }},
  };
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    DamagedZone f(damage, 300, 1000);
    f.PutPlayer({0, 0, 0});
    f.Frames(2);
    // Allows up to 20 s of simulated time, 200 steps of 0.1 s, and stops at the unlock, so a zone
    // that never opens fails the test instead of hanging it.
    for (int tick = 0; tick < 200 && !f.zone->unlocked(); ++tick) f.Advance(0.1);
    EXPECT_TRUE(f.zone->unlocked());
    // 1000 - 300 = 700: the full price was taken exactly once. Had the stored -250 been used as
    // the price, the balance would not have dropped by 300, and a NaN or infinite price could
    // never be paid off.
    EXPECT_EQ(PlayerPrefSave::Money(), 700);
  }
}

}  // namespace
}  // namespace gf
