/*
 * Checks the rules for raising a target's Speed and Stack levels with money, watched videos, free
 * advances and debug advances. A level is an index into a track's entries, so each test builds a
 * small track, calls UpgradeLevels and then compares the result code, the saved level, the balance
 * and the messages posted. Levels, video counts and money live in the saved preferences rather
 * than in the InfoUpgrade, which is why some tests write preference keys directly to imitate an
 * old or damaged save. The listener has to be registered before the first purchase, or its message
 * would be missed.
 */
#include "game/progression/UpgradeLevels.h"

#include <gtest/gtest.h>

#include <any>
#include <limits>

#include "engine/prefs/PrefsStore.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/UpgradeTarget.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// Keeps the upgrade messages in the order they arrive, so a test can check both how many level
// changes were announced and what each one named.
class UpgradeListener : public Component {
  GF_COMPONENT(UpgradeListener)

 public:
  std::vector<MessageUpgrade> messages;
  void On(const std::any& payload) { messages.push_back(std::any_cast<MessageUpgrade>(payload)); }
};

// Gives a scene object an upgrade name, which is how the debug purchase recognises that a
// catalogue target is present. The name is returned by reference, so it must live in the
// component.
class NamedTarget : public Component, public UpgradeTarget {
  GF_COMPONENT(NamedTarget)

 public:
  std::string name;
  const std::string& UpgradeTargetName() const override { return name; }
};

// Entries are written as price, payment type, value. The stack track defaults to empty, which lets
// a test about one track leave out the other.
InfoUpgrade Target(const std::string& name, std::vector<InfoLevelUpgrade> speed,
                   std::vector<InfoLevelUpgrade> stack = {}) {
  InfoUpgrade info;
  info.targetName = name;
  info.totalLevelUpgradeSpeed = std::move(speed);
  info.totalLevelUpgradeStack = std::move(stack);
  return info;
}

class LevelsFixture : public FarmFixture {
 public:
  // Runs after the base fixture is built, so the listener can be created as an ordinary scene
  // object; the pointer only refers to it and does not own it.
  LevelsFixture() {
    listener = &Create("Listener")->AddComponent<UpgradeListener>();
    Observer::EventDispatcher::Instance()->RegisterListener(
        EventID::UpgradeStats, Observer::EventCallback::Of(listener, &UpgradeListener::On));
  }
  UpgradeListener* listener = nullptr;
};

constexpr auto kSpeed = TypeActionUpgrade::Speed;
constexpr auto kStack = TypeActionUpgrade::Stack;

TEST(UpgradeLevelsTest, AThreeEntryTrackStartsOnEntryZeroAndMaxesAtLevelTwo) {
  LevelsFixture f;
  PlayerPrefSave::SetMoney(1000);
  // Three entries allow two purchases, since level 0 already uses the first entry. The prices 10
  // and 20 take 1000 down to 970.
  const InfoUpgrade info = Target(
      "Cow",
      {{0, TypeUpgrade::Money, 5}, {10, TypeUpgrade::Money, 4}, {20, TypeUpgrade::Money, 3}});
  EXPECT_EQ(UpgradeLevels::Level(info, kSpeed), 0);
  EXPECT_EQ(UpgradeLevels::Current(info, kSpeed)->valueUnlock, 5);
  EXPECT_EQ(UpgradeLevels::Next(info, kSpeed)->price, 10);
  EXPECT_FALSE(UpgradeLevels::IsMax(info, kSpeed));

  EXPECT_EQ(UpgradeLevels::BuyWithMoney(info, kSpeed), UpgradeResult::Bought);
  EXPECT_EQ(UpgradeLevels::Current(info, kSpeed)->valueUnlock, 4);
  EXPECT_EQ(UpgradeLevels::Next(info, kSpeed)->price, 20);
  EXPECT_EQ(UpgradeLevels::BuyWithMoney(info, kSpeed), UpgradeResult::Bought);
  EXPECT_EQ(UpgradeLevels::Level(info, kSpeed), 2);
  EXPECT_TRUE(UpgradeLevels::IsMax(info, kSpeed));
  // Next returns null at the top level, so callers have to test it before reading a price.
  EXPECT_EQ(UpgradeLevels::Next(info, kSpeed), nullptr);
  EXPECT_EQ(UpgradeLevels::BuyWithMoney(info, kSpeed), UpgradeResult::AtMax);
  EXPECT_EQ(UpgradeLevels::Level(info, kSpeed), 2);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 970);
  // The other track is empty: at max from the start, nothing to buy.
  EXPECT_EQ(UpgradeLevels::Current(info, kStack), nullptr);
  // An empty track reports its own result instead of AtMax, and Current has no entry to return, so
  // it is null.
  EXPECT_EQ(UpgradeLevels::BuyWithMoney(info, kStack), UpgradeResult::EmptyTrack);
}

TEST(UpgradeLevelsTest, AMoneyLevelNeedsTheWholePriceAndTakesIt) {
  struct Case {
    double balance;
    UpgradeResult result;
    double after;
    int level;
  };
  // The price of 50 is the boundary: one cent less is refused with the balance intact, the exact
  // sum is accepted and leaves 0, and 80.5 keeps its change of 30.5.
  const Case cases[] = {
      {49.99, UpgradeResult::NotEnoughMoney, 49.99, 0},
      {50, UpgradeResult::Bought, 0, 1},
      {80.5, UpgradeResult::Bought, 30.5, 1},
  };
  for (const Case& c : cases) {
    LevelsFixture f;
    PlayerPrefSave::SetMoney(c.balance);
    const InfoUpgrade info =
        Target("Juicer", {}, {{0, TypeUpgrade::Money, 4}, {50, TypeUpgrade::Money, 6}});
    EXPECT_EQ(UpgradeLevels::BuyWithMoney(info, kStack), c.result) << c.balance;
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), c.after) << c.balance;
    EXPECT_EQ(UpgradeLevels::Level(info, kStack), c.level) << c.balance;
    EXPECT_EQ(UpgradeLevels::Level(info, kSpeed), 0) << "the other track is untouched";
    // The level here is 0 or 1, so it also serves as the expected number of messages: none for a
    // refusal, one for a purchase.
    EXPECT_EQ(f.listener->messages.size(), static_cast<size_t>(c.level)) << c.balance;
  }
}

TEST(UpgradeLevelsTest, EveryLevelChangePostsOneMessageNamingTheTargetAndTrack) {
  LevelsFixture f;
  PlayerPrefSave::SetMoney(100);
  const InfoUpgrade info = Target("Juicer", {{0, TypeUpgrade::Money, 3}, {5, TypeUpgrade::Ads, 2}},
                                  {{0, TypeUpgrade::Money, 4}, {10, TypeUpgrade::Money, 6}});
  ASSERT_EQ(UpgradeLevels::BuyWithMoney(info, kStack), UpgradeResult::Bought);
  ASSERT_EQ(f.listener->messages.size(), 1u);
  EXPECT_EQ(f.listener->messages[0].targetName, "Juicer");
  EXPECT_EQ(f.listener->messages[0].type, kStack);
  EXPECT_FALSE(f.listener->messages[0].isStart);

  // Refusals post nothing.
  EXPECT_EQ(UpgradeLevels::BuyWithMoney(info, kStack), UpgradeResult::AtMax);
  // The next speed entry is paid with videos, so money is refused even though 90 remains.
  EXPECT_EQ(UpgradeLevels::BuyWithMoney(info, kSpeed), UpgradeResult::WrongPayment);
  EXPECT_EQ(f.listener->messages.size(), 1u);

  // The free advance passes the same video entry without counting any video, but it still posts a
  // message like a paid one.
  ASSERT_EQ(UpgradeLevels::AdvanceFree(info, kSpeed), UpgradeResult::Bought);
  ASSERT_EQ(f.listener->messages.size(), 2u);
  EXPECT_EQ(f.listener->messages[1].type, kSpeed);
  EXPECT_FALSE(f.listener->messages[1].isStart);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 90) << "a free advance costs nothing";
}

TEST(UpgradeLevelsTest, AnAdsLevelAdvancesOnTheVideoThatReachesItsPrice) {
  LevelsFixture f;
  PlayerPrefSave::SetMoney(100);
  // For an Ads entry the price is a number of videos: three for level 1, then two for level 2.
  const InfoUpgrade info = Target(
      "Hen", {{0, TypeUpgrade::Money, 5}, {3, TypeUpgrade::Ads, 4}, {2, TypeUpgrade::Ads, 3}});
  EXPECT_EQ(UpgradeLevels::BuyWithMoney(info, kSpeed), UpgradeResult::WrongPayment);
  EXPECT_EQ(UpgradeLevels::CountVideo(info, kSpeed), UpgradeResult::Counted);
  EXPECT_EQ(UpgradeLevels::CountVideo(info, kSpeed), UpgradeResult::Counted);
  EXPECT_EQ(UpgradeLevels::Level(info, kSpeed), 0);
  EXPECT_EQ(UpgradeLevels::VideosTowardNext(info, kSpeed), 2);
  EXPECT_TRUE(f.listener->messages.empty());
  // The third video reaches the price, so this call raises the level itself; no separate purchase
  // follows.
  EXPECT_EQ(UpgradeLevels::CountVideo(info, kSpeed), UpgradeResult::Bought);
  EXPECT_EQ(UpgradeLevels::Level(info, kSpeed), 1);
  EXPECT_EQ(f.listener->messages.size(), 1u);

  // Level 2 counts from zero: the three videos of level 1 stay with level 1.
  EXPECT_EQ(UpgradeLevels::VideosTowardNext(info, kSpeed), 0);
  EXPECT_EQ(PlayerPrefSave::GetAdsCountUpgrade("Hen", kSpeed, 1), 3);
  EXPECT_EQ(UpgradeLevels::CountVideo(info, kSpeed), UpgradeResult::Counted);
  EXPECT_EQ(PlayerPrefSave::GetAdsCountUpgrade("Hen", kSpeed, 2), 1);
  EXPECT_EQ(UpgradeLevels::CountVideo(info, kSpeed), UpgradeResult::Bought);
  EXPECT_EQ(UpgradeLevels::CountVideo(info, kSpeed), UpgradeResult::AtMax);
  // A video at the top level must not start a count for a level that does not exist.
  EXPECT_EQ(PlayerPrefSave::GetAdsCountUpgrade("Hen", kSpeed, 3), 0);
  EXPECT_EQ(f.listener->messages.size(), 2u);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 100) << "videos cost no money";
}

TEST(UpgradeLevelsTest, ACountSavedPastThePriceStillAdvancesTheLevel) {
  LevelsFixture f;
  // The key is made of the level being worked toward, the track and the target name. With 7 saved
  // against a price of 3, the next video gives 8, so the comparison has to be "at least" and not
  // "equal", or the level could never be reached.
  f.prefs().SetInt("AdsCountUpgrade1SpeedHen", 7);
  const InfoUpgrade info = Target("Hen", {{0, TypeUpgrade::Money, 5}, {3, TypeUpgrade::Ads, 4}});
  ASSERT_EQ(UpgradeLevels::VideosTowardNext(info, kSpeed), 7) << "the key this test damages";
  EXPECT_EQ(UpgradeLevels::CountVideo(info, kSpeed), UpgradeResult::Bought);
}

TEST(UpgradeLevelsTest, ADamagedPriceNeverGivesALevelNorTouchesTheBalance) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float price;
    TypeUpgrade type;
  };
  // Zero is bad for a video entry, though a money entry may be free. A video price must also be a
  // whole number, so 2.5 is refused. NaN needs an explicit check, because every ordered comparison
  // with it is false and a plain balance test could let it through.
  const Case cases[] = {
      {-50, TypeUpgrade::Money}, {-inf, TypeUpgrade::Money}, {inf, TypeUpgrade::Money},
      {nan, TypeUpgrade::Money}, {0, TypeUpgrade::Ads},      {-3, TypeUpgrade::Ads},
      {2.5f, TypeUpgrade::Ads},  {nan, TypeUpgrade::Ads},    {inf, TypeUpgrade::Ads},
  };
  for (const Case& c : cases) {
    LevelsFixture f;
    PlayerPrefSave::SetMoney(100);
    const InfoUpgrade info = Target("Cow", {{0, TypeUpgrade::Money, 5}, {c.price, c.type, 4}});
    // Repeating matters for videos: if they were being counted, the third would pass 2.5 and raise
    // the level.
    for (int attempt = 0; attempt < 4; ++attempt) {
      const UpgradeResult r = c.type == TypeUpgrade::Money
                                  ? UpgradeLevels::BuyWithMoney(info, kSpeed)
                                  : UpgradeLevels::CountVideo(info, kSpeed);
      EXPECT_EQ(r, UpgradeResult::BadPrice) << c.price;
    }
    EXPECT_EQ(UpgradeLevels::Level(info, kSpeed), 0) << c.price;
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 100) << c.price;
    EXPECT_TRUE(f.listener->messages.empty()) << c.price;
  }
}

TEST(UpgradeLevelsTest, AFreeMoneyLevelIsContentNotDamage) {
  LevelsFixture f;
  PlayerPrefSave::SetMoney(0);
  const InfoUpgrade info = Target("Cow", {{0, TypeUpgrade::Money, 5}, {0, TypeUpgrade::Money, 4}});
  // A price of 0 against a balance of 0 still buys, so the affordability check must accept
  // equality.
  EXPECT_EQ(UpgradeLevels::BuyWithMoney(info, kSpeed), UpgradeResult::Bought);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 0);
}

TEST(UpgradeLevelsTest, ASavedLevelPastTheTrackIsMaxAndReadsTheLastEntry) {
  LevelsFixture f;
  // Level 9 is far past the last index of 1. Reads settle on that last entry, whose value is 4,
  // instead of indexing beyond the track.
  f.prefs().SetInt("LevelUpgradeSpeedCow", 9);
  const InfoUpgrade info = Target("Cow", {{0, TypeUpgrade::Money, 5}, {1, TypeUpgrade::Money, 4}});
  EXPECT_TRUE(UpgradeLevels::IsMax(info, kSpeed));
  EXPECT_EQ(UpgradeLevels::Current(info, kSpeed)->valueUnlock, 4);
  EXPECT_EQ(UpgradeLevels::BuyWithMoney(info, kSpeed), UpgradeResult::AtMax);
}

TEST(UpgradeLevelsTest, TheDebugPurchaseTakesTurnsAmongTargetsPresentInTheScene) {
  // The fixture's catalogue: "Player" (Stack, 3 levels) and "Juicer" (Speed
  // and Stack, 2 levels each); "Hen" is added with its object inactive.
  LevelsFixture f;
  f.upgrades().listInfoUpgrade.push_back(
      Target("Hen", {{0, TypeUpgrade::Money, 5}, {1, TypeUpgrade::Money, 4}}));
  // The fixture's carrier stands in for the "Player" target, so no separate NamedTarget is created
  // for it.
  f.carrier().nameUpgrade = "Player";
  f.Create("Juicer")->AddComponent<NamedTarget>().name = "Juicer";
  SceneObject* hen = f.Create("Hen");
  hen->AddComponent<NamedTarget>().name = "Hen";
  hen->SetActive(false);
  PlayerPrefSave::SetMoney(5);

  // The turn passes to the next target after each level. Player's three entries allow two advances
  // and Juicer's two tracks allow one each, Speed first, which makes four; inactive Hen is
  // skipped, so the turn wraps back to Player.
  const std::pair<const char*, TypeActionUpgrade> expected[] = {
      {"Player", kStack}, {"Juicer", kSpeed}, {"Player", kStack}, {"Juicer", kStack}};
  // The cursor holds the name of the target advanced last and is updated by each call; starting
  // empty means starting at the top of the catalogue.
  std::string cursor, what;
  for (const auto& [name, track] : expected) {
    ASSERT_TRUE(UpgradeLevels::DebugAdvanceNext(cursor, what)) << what;
    EXPECT_EQ(cursor, name);
    EXPECT_EQ(f.listener->messages.back().targetName, name) << what;
    EXPECT_EQ(f.listener->messages.back().type, track) << what;
  }
  EXPECT_FALSE(UpgradeLevels::DebugAdvanceNext(cursor, what)) << "all present targets at max";
  EXPECT_EQ(f.listener->messages.size(), 4u);
  EXPECT_EQ(PlayerPrefSave::GetLevelUpgrade("Hen", kSpeed), 0) << "inactive: not in the scene";
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 5) << "debug levels are free";

  std::string unknown = "Nobody";
  hen->SetActive(true);
  // Player and Juicer are already at max, so a search from the top passes them and stops at Hen,
  // which is active now.
  EXPECT_TRUE(UpgradeLevels::DebugAdvanceNext(unknown, what)) << "an unknown cursor starts over";
  EXPECT_EQ(unknown, "Hen");
  // Hen's two entries allow a single advance, which the call above has used. A name that is not in
  // the catalogue gives EmptyTrack.
  EXPECT_EQ(UpgradeLevels::DebugAdvance("Hen", kSpeed, what), UpgradeResult::AtMax) << what;
  EXPECT_EQ(UpgradeLevels::DebugAdvance("Nobody", kSpeed, what), UpgradeResult::EmptyTrack);
}

}  // namespace
}  // namespace gf
