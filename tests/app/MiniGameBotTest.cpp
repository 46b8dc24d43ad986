// The bot at the card-matching mini-game: it plays through the pointer and
// remembers what it has seen, a few cards' worth.
#include <gtest/gtest.h>

#include "app/MiniGameBot.h"
#include "content/loader/ContentDatabase.h"
#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/rewards/CardManager.h"
#include "game/rewards/DataCard.h"
#include "game/ui/AudioManager.h"
#include "game/world/GameState.h"
#include "game/world/GameStateManager.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

TEST(MiniGameBotTest, ABoardWithinItsMemoryIsClearedWithoutAMissAndALargerOneWithSome) {
  const auto& levels =
      SimFixture::Content().Find<DataLevelMatch>("data/levels_match")->LevelMatches;
  struct Case {
    int level;
    bool misses;
  };
  const int last = static_cast<int>(levels.size()) - 1;
  ASSERT_LE(2 * levels[1].totalCard, static_cast<int>(MiniGameBot::kMemory));
  ASSERT_GT(2 * levels[static_cast<size_t>(last)].totalCard,
            static_cast<int>(2 * MiniGameBot::kMemory));
  for (const Case c : {Case{1, false}, Case{last, true}}) {
    FarmFixture sim;
    PlayerPrefSave::SetLevelCardMatching(c.level);
    sim.Create("Ads")->AddComponent<AdmobManager>();
    sim.MakeAudio();
    const AudioSource& sounds = *AudioManager::instance->sourceMiniGame;
    GameStateManager::MiniGame();
    sim.LoadScene(SceneIndex::kMiniGame);
    MiniGameBot bot(sim.engine().input());
    sim.engine().phases().pollDevices = [&] { bot.Tick(sim.world(), Time::time()); };
    const int pairs = levels[static_cast<size_t>(c.level)].totalCard;
    for (int i = 0; i < 120 * 60 && !CardManager::instance->won(); ++i) sim.Frame();
    ASSERT_TRUE(CardManager::instance->won()) << "level " << c.level;
    // One sound per comparison and one for the win.
    const int comparisons = sounds.oneShotCount() - 1;
    if (c.misses)
      EXPECT_GT(comparisons, pairs) << "level " << c.level << ": a whole board is not remembered";
    else
      EXPECT_EQ(comparisons, pairs) << "level " << c.level << ": every pair seen in the deal";
    EXPECT_GE(bot.taps(), 2 * pairs);
  }
}

}  // namespace
}  // namespace gf
