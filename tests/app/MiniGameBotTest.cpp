// The bot at the card-matching mini-game: it plays through the pointer and
// remembers what it has seen, a few cards' worth.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MiniGameBot.h"
#include "content/loader/ContentDatabase.h"
#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/rewards/CardManager.h"
#include "game/rewards/DataCard.h"
#include "game/rewards/ItemMatching.h"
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
    // Every face once in the first half of the grid and its twin half a
    // board further on, the deal seen in grid order: a bot turning unknown
    // cards in grid order always forgets a card before its twin comes up.
    bool halves = false;
  };
  const int last = static_cast<int>(levels.size()) - 1;
  ASSERT_LE(2 * levels[1].totalCard, static_cast<int>(MiniGameBot::kMemory));
  ASSERT_GT(2 * levels[static_cast<size_t>(last)].totalCard,
            static_cast<int>(2 * MiniGameBot::kMemory));
  for (const Case c : {Case{1, false}, Case{last, true}, Case{last, true, true}}) {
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
    if (c.halves) {
      sim.Frame();
      ASSERT_NE(CardManager::instance->parentCard, nullptr);
      std::vector<Transform*> cells = CardManager::instance->parentCard->children();
      ASSERT_EQ(static_cast<int>(cells.size()), 2 * pairs);
      std::vector<Transform*> firsts, twins;
      for (Transform* cell : cells) {
        const std::string face = cell->gameObject().GetComponent<ItemMatching>()->picture();
        const bool seen = std::any_of(firsts.begin(), firsts.end(), [&](const Transform* t) {
          return t->gameObject().GetComponent<ItemMatching>()->picture() == face;
        });
        (seen ? twins : firsts).push_back(cell);
      }
      ASSERT_EQ(firsts.size(), twins.size());
      for (size_t i = 0; i < twins.size(); ++i) {
        const std::string face = firsts[i]->gameObject().GetComponent<ItemMatching>()->picture();
        std::stable_partition(
            twins.begin() + static_cast<std::ptrdiff_t>(i), twins.end(), [&](const Transform* t) {
              return t->gameObject().GetComponent<ItemMatching>()->picture() == face;
            });
      }
      firsts.insert(firsts.end(), twins.begin(), twins.end());
      for (size_t i = 0; i < firsts.size(); ++i) firsts[i]->SetSiblingIndex(static_cast<int>(i));
      std::vector<ItemMatching*>& dealt = CardManager::instance->TotalCardCurrent;
      dealt.clear();
      for (Transform* cell : firsts)
        dealt.push_back(cell->gameObject().GetComponent<ItemMatching>());
    }
    for (int i = 0; i < 120 * 60 && !CardManager::instance->won(); ++i) sim.Frame();
    ASSERT_TRUE(CardManager::instance->won())
        << "level " << c.level << (c.halves ? ", halves" : "");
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
