/*
 * Checks saved progress by writing through PlayerPrefSave and reading back either through it or
 * straight from the store that SimFixture provides. The direct reads pin the exact key text and
 * number format, so a renamed key fails here even when its writer and reader still agree with each
 * other. The tests count on a key being absent until they write it themselves.
 */
#include "game/core/PlayerPrefSave.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/world/GameStateManager.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

class PlayerPrefSaveTest : public ::testing::Test {
 protected:
  SimFixture sim;
};

TEST_F(PlayerPrefSaveTest, FreshInstallReadsTheDefaults) {
  EXPECT_EQ(PlayerPrefSave::Money(), 100.0);
  EXPECT_EQ(PlayerPrefSave::Music(), 1.0f);
  EXPECT_EQ(PlayerPrefSave::Sound(), 1.0f);
  EXPECT_EQ(PlayerPrefSave::TotalMap(), 0);
  EXPECT_EQ(PlayerPrefSave::GetLevelUpgrade("Farmer", TypeActionUpgrade::Stack), 0);
  EXPECT_FALSE(PlayerPrefSave::CheckUnlockItem("FieldCorn"));
  EXPECT_EQ(PlayerPrefSave::ConvertToEnumTypeSkin(3), TypeSkin::LockAds);
}

TEST_F(PlayerPrefSaveTest, MoneyRoundTripsExactly) {
  // Zero must not be taken for a missing value and read as the default 100. 0.1 has no exact
  // binary form, so its text needs enough digits to give back the same double.
  for (double money : {250.5, 0.0, 1e16, 123456789.25, 0.1}) {
    PlayerPrefSave::SetMoney(money);
    EXPECT_EQ(PlayerPrefSave::Money(), money);
  }
  PlayerPrefSave::SetMoney(1e16);
  EXPECT_EQ(sim.prefs().GetString("money"), "1E+16");
}

TEST_F(PlayerPrefSaveTest, MoneyThatIsNotANumberReadsAsTheDefault) {
  sim.prefs().SetString("money", "lots");
  // The capture starts after the bad text is stored, so the one line counted below comes from the
  // read.
  ScopedLogCapture log;
  EXPECT_EQ(PlayerPrefSave::Money(), 100.0);
  EXPECT_EQ(log.lines(), 1);
}

TEST_F(PlayerPrefSaveTest, GetPriceWritesTheOriginOnlyTheFirstTime) {
  EXPECT_EQ(PlayerPrefSave::GetPrice("ZoneA", 300), 300);
  // The first call stored 300, so the new origin 999 is ignored.
  EXPECT_EQ(PlayerPrefSave::GetPrice("ZoneA", 999), 300);
  PlayerPrefSave::SavePrice("ZoneA", 120.5f);
  EXPECT_EQ(PlayerPrefSave::GetPrice("ZoneA", 300), 120.5f);
  EXPECT_TRUE(sim.prefs().HasKey("priceZoneA"));
}

TEST_F(PlayerPrefSaveTest, UpgradeLevelsAreIndependentPerTrackAndKeyedByName) {
  PlayerPrefSave::SaveLevelUpgrade("T", TypeActionUpgrade::Stack);
  // A save takes no level but adds one to the stored level, so two calls read back as 2.
  PlayerPrefSave::SaveLevelUpgrade("T", TypeActionUpgrade::Stack);
  EXPECT_EQ(PlayerPrefSave::GetLevelUpgrade("T", TypeActionUpgrade::Stack), 2);
  EXPECT_EQ(PlayerPrefSave::GetLevelUpgrade("T", TypeActionUpgrade::Speed), 0);
  EXPECT_EQ(sim.prefs().GetInt("LevelUpgradeStackT"), 2);
  // The 3 becomes part of the key, ahead of the track and the name; the stored value counts the
  // calls and is 1.
  PlayerPrefSave::SaveAdsCountUpgrade("T", TypeActionUpgrade::Speed, 3);
  EXPECT_EQ(sim.prefs().GetInt("AdsCountUpgrade3SpeedT"), 1);
}

TEST_F(PlayerPrefSaveTest, TruckKeysBelongToTheStateTheyWereWrittenIn) {
  GameStateManager::LoadMain();
  GameStateManager::Map1();
  PlayerPrefSave::SetOder(1, 4, 2, 6);
  PlayerPrefSave::SetUnlockCarOder(1);
  // The key is the prefix, the state's name, then the car number: "Map11" is car 1 in Map1.
  EXPECT_EQ(sim.prefs().GetInt("idOderCarMap11"), 4);
  EXPECT_EQ(PlayerPrefSave::GetTotalNeedOderCarOderCar(1), 6);

  GameStateManager::Map2();
  EXPECT_EQ(PlayerPrefSave::GetIDProductOderCar(1), 0);
  EXPECT_EQ(PlayerPrefSave::UnlockCarOder(), 0);

  GameStateManager::Map1();
  PlayerPrefSave::ResetDataOder(1);
  for (const char* key : {"idOderCarMap11", "TotalCurrentOderCarMap11", "TotalNeedOderCarMap11"})
    EXPECT_FALSE(sim.prefs().HasKey(key)) << key;
  // The reset removes the three order keys of the car but leaves the unlock value at 1.
  EXPECT_EQ(PlayerPrefSave::UnlockCarOder(), 1);
}

TEST_F(PlayerPrefSaveTest, SkinNamesReadBackAndUnknownNamesReadAsSelected) {
  PlayerPrefSave::SaveTypeSkin(2, TypeSkin::LockMoney);
  EXPECT_EQ(PlayerPrefSave::ConvertToEnumTypeSkin(2), TypeSkin::LockMoney);
  EXPECT_EQ(sim.prefs().GetString("skin2"), "LockMoney");
  // An unknown name differs from a skin never saved: index 3 in a fresh store reads as LockAds.
  sim.prefs().SetString("skin2", "Rainbow");
  EXPECT_EQ(PlayerPrefSave::ConvertToEnumTypeSkin(2), TypeSkin::Selected);
  PlayerPrefSave::SaveCountUnlock(2);
  PlayerPrefSave::SaveCountUnlock(2);
  EXPECT_EQ(PlayerPrefSave::GetCountUnlock(2), 2.0f);
}

TEST_F(PlayerPrefSaveTest, PositionKeysIgnoreHeightAndTheDisplayCulture) {
  // Only x and z enter the key, joined without a separator: 12.5 and -3 give "12.5-3", and the
  // height 7 is dropped.
  EXPECT_EQ(PlayerPrefSave::PositionKey("CurrentProductStorageField", {12.5f, 7.f, -3.f}),
            "CurrentProductStorageField12.5-3");
  const Culture before = Clock::CurrentCulture();
  const std::string pointKey =
      PlayerPrefSave::PositionKey("CurrentProductStall", {-0.75f, 0, 4.125f});
  // Vietnamese formatting writes a decimal comma. A key built with it would differ from the saved
  // one, and the data under it would not be found.
  Clock::SetCulture(*Culture::ByName("vi-VN"));
  EXPECT_EQ(PlayerPrefSave::PositionKey("CurrentProductStall", {-0.75f, 0, 4.125f}), pointKey);
  Clock::SetCulture(before);
}

}  // namespace
}  // namespace gf
