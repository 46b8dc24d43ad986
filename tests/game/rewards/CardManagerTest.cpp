/*
 * Plays the card-matching mini-game in its shipped scene, from the deal to the payout. The saved
 * level selects an entry of the level list, which sets how many pairs are dealt and what a win is
 * worth. Clicked cards gather in listCardSelect and are compared after a delay; matches leave
 * TotalCardCurrent, and an empty board opens the win popup, whose buttons pay and change the game
 * state. Cards ignore clicks while they turn, so a test must wait for the deal, and between flips,
 * before it clicks. The last test feeds broken content to the loader's checks instead of playing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/rewards/CardManager.h"
#include "game/rewards/DataCard.h"
#include "game/rewards/ItemMatching.h"
#include "game/ui/AudioManager.h"
#include "game/ui/BaseUI.h"
#include "game/world/GameState.h"
#include "game/world/GameStateManager.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// The mini-game scene as the game ships it, entered on a saved level, with
// a video facade and an audio manager that outlive scene loads.
class CardGame : public FarmFixture {
 public:
  // The order matters: the balance and level are saved before the scene loads, because the manager
  // deals from them at start-up. The audio manager must exist before its mini-game source is
  // taken, and the state is already MiniGame when the scene starts, as after a real switch from
  // the map.
  explicit CardGame(int level, double money = 1000) {
    PlayerPrefSave::SetMoney(money);
    PlayerPrefSave::SetLevelCardMatching(level);
    Create("Ads")->AddComponent<AdmobManager>();
    MakeAudio();
    mini = AudioManager::instance->sourceMiniGame;
    AudioManager::instance->EnterMiniGame();  // as the map's button does
    GameStateManager::MiniGame();
    LoadScene(SceneIndex::kMiniGame);
    Frame();
    // A copy, not a reference: the manager's list shrinks as pairs are matched, while this one
    // keeps the whole deal.
    cards = manager().TotalCardCurrent;
  }

  // Hides the farm fixture's manager() and gives the mini-game's instead. It needs the scene
  // loaded, since it dereferences the instance unchecked.
  CardManager& manager() { return *CardManager::instance; }

  // The deal shows faces for a second, then turns them down.
  void WaitForDeal() {
    // A whole flip is two halves, one side turning edge-on and the other turning flat. The last
    // 0.1 s is slack for frame steps.
    Advance(ItemMatching::kPreviewSeconds + 2 * ItemMatching::kHalfFlipSeconds + 0.1);
  }

  // The two cards of each face, in dealing order of the faces.
  std::vector<std::pair<ItemMatching*, ItemMatching*>> Pairs() const {
    // The map sorts by picture name, so the order of first appearance is kept separately.
    std::map<std::string, std::vector<ItemMatching*>> byFace;
    std::vector<std::string> order;
    for (ItemMatching* c : cards) {
      // operator[] creates an empty list for a new face, which is how its first card is
      // recognised.
      if (byFace[c->picture()].empty()) order.push_back(c->picture());
      byFace[c->picture()].push_back(c);
    }
    std::vector<std::pair<ItemMatching*, ItemMatching*>> out;
    // Relies on each face having two cards; a lone one would be read past its end.
    for (const std::string& face : order) out.emplace_back(byFace[face][0], byFace[face][1]);
    return out;
  }

  // Turns an angle of 0 to 360 into -180 to 180, so that a side resting at 359.8 reads as -0.2 and
  // passes the half-degree tolerance around zero.
  static float Yaw(const SceneObject* side) {
    float y = side->transform().localEulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
  // Lying face down: the back flat to the player, the face edge-on.
  static bool FaceDown(const ItemMatching& c) {
    return std::abs(Yaw(c.objLock)) < 0.5f && std::abs(Yaw(c.objUnlock) - 90) < 0.5f;
  }
  // The mirror of FaceDown. Both are false in the middle of a flip, so they also show that a turn
  // has ended.
  static bool FaceUp(const ItemMatching& c) {
    return std::abs(Yaw(c.objUnlock)) < 0.5f && std::abs(Yaw(c.objLock) - 90) < 0.5f;
  }

  // Clears the board one pair at a time; call it after WaitForDeal. Waiting for the comparison and
  // then for a whole flip keeps each pair's comparison apart from the next. The last match wins
  // the level.
  void Win() {
    for (auto [a, b] : Pairs()) {
      a->OnClick();
      b->OnClick();
      Advance(CardManager::kCompareSeconds + 0.05);
      Advance(2 * ItemMatching::kHalfFlipSeconds);
    }
  }

  void ClickButton(SceneObject* o) {
    // A failed ASSERT leaves only this helper, so the calling test carries on after a missing
    // button.
    ASSERT_NE(o, nullptr);
    o->GetComponent<Button>()->Click();
  }

  AudioSource* mini = nullptr;
  std::vector<ItemMatching*> cards;
};

// The game's own level list, so expected counts and rewards follow the content instead of being
// repeated here.
const DataLevelMatch& Levels() {
  return *SimFixture::Content().Find<DataLevelMatch>("data/levels_match");
}

TEST(CardManagerTest, ALevelDealsEachOfItsDistinctFacesOnTwoCardsInItsOwnContainer) {
  for (int level : {1, 8}) {
    CardGame g(level);
    const int pairs = Levels().LevelMatches[static_cast<size_t>(level)].totalCard;
    ASSERT_EQ(g.cards.size(), static_cast<size_t>(2 * pairs)) << "level " << level;
    std::map<std::string, int> faces;
    for (ItemMatching* c : g.cards) {
      ++faces[c->picture()];
      EXPECT_EQ(c->transform().parent(), g.manager().parentCard);
    }
    // As many faces as pairs, each counted twice, rules out both a face dealt four times and a
    // card without a partner.
    EXPECT_EQ(faces.size(), static_cast<size_t>(pairs));
    for (const auto& [face, count] : faces) EXPECT_EQ(count, 2) << face;
    // Only the level's own grid is shown.
    for (size_t i = 0; i < g.manager().listParent.size(); ++i)
      EXPECT_EQ(g.manager().listParent[i]->gameObject().activeSelf(),
                i == static_cast<size_t>(level))
          << "container " << i;
    EXPECT_FLOAT_EQ(g.manager().reward, Levels().LevelMatches[static_cast<size_t>(level)].Reward);
    EXPECT_EQ(g.manager().txtMoney->text, CurrencyManager::Convert(1000));
  }
}

TEST(CardManagerTest, ShufflingMovesCardsAwayFromTheirDealingOrder) {
  // Dealt pairs come out first-of-each then second-of-each; a shuffle that
  // did nothing would leave every second card exactly `pairs` places on.
  CardGame g(8);
  // Child order is the order in the grid, which is what the shuffle changes; the manager's card
  // list is not consulted here.
  const auto& kids = g.manager().parentCard->children();
  const size_t n = kids.size(), pairs = n / 2;
  int sameOrder = 0;
  // With two cards per face this makes exactly `pairs` comparisons. An unshuffled A B C A B C
  // compares 0 with 3, 1 with 4 and 2 with 5 and counts 3, so any count below `pairs` proves that
  // cards moved.
  for (size_t i = 0; i + pairs < n; ++i) {
    const auto* a = kids[i]->gameObject().GetComponent<ItemMatching>();
    const auto* b = kids[i + pairs]->gameObject().GetComponent<ItemMatching>();
    sameOrder += a->picture() == b->picture();
  }
  EXPECT_LT(sameOrder, static_cast<int>(pairs));
}

TEST(CardManagerTest, CardsShowTheirFacesForASecondAndIgnoreClicksWhileTheyTurn) {
  CardGame g(1);
  ItemMatching& card = *g.cards[0];
  EXPECT_TRUE(CardGame::FaceUp(card)) << "the deal is shown face up";
  card.OnClick();
  EXPECT_FALSE(card.isSelected) << "a click during the preview does nothing";
  g.WaitForDeal();
  for (ItemMatching* c : g.cards) EXPECT_TRUE(CardGame::FaceDown(*c));

  card.OnClick();
  EXPECT_TRUE(card.isSelected);
  EXPECT_TRUE(card.isAction);
  // 0.2 s lands inside the flip, and the 0.5 s after the ignored click lets it finish. The closing
  // half of the test uses the same times.
  g.Advance(0.2);
  card.OnClick();  // while opening
  EXPECT_TRUE(card.isSelected) << "a click during the open flip is ignored";
  g.Advance(0.5);
  EXPECT_TRUE(CardGame::FaceUp(card));
  EXPECT_FALSE(card.isAction);
  card.OnClick();  // put back
  EXPECT_FALSE(card.isSelected);
  g.Advance(0.2);
  card.OnClick();  // while closing
  EXPECT_FALSE(card.isSelected) << "a click during the close flip is ignored";
  g.Advance(0.5);
  EXPECT_TRUE(CardGame::FaceDown(card));
}

TEST(CardManagerTest, APickedCardClickedAgainLeavesTheSelectionAndTheOtherIsClosedAlone) {
  CardGame g(1);
  g.WaitForDeal();
  // Using a matching pair gives the test its force: if the first card still took part in the
  // comparison, both would end up complete.
  auto pairs = g.Pairs();
  ItemMatching& first = *pairs[0].first;
  ItemMatching& second = *pairs[0].second;  // the same face: they would match
  first.OnClick();
  g.Advance(0.3);
  second.OnClick();  // the comparison is due 0.6 s from here
  // Counting from the first click, the second came at 0.3 s, so the comparison is due at 0.9 s and
  // it is now 0.65 s.
  g.Advance(0.35);   // the first has finished opening
  ASSERT_FALSE(first.isAction);
  first.OnClick();
  EXPECT_FALSE(first.isSelected);
  EXPECT_EQ(g.manager().listCardSelect, std::vector<ItemMatching*>{&second});
  // Counted after the click that puts the first card back, so only a sound from the comparison
  // itself could raise it.
  const int shots = g.mini->oneShotCount();
  // The first 0.3 s passes the comparison, which was 0.25 s away; the other 0.65 s lets the lone
  // card turn back.
  g.Advance(0.3 + 0.65);
  EXPECT_EQ(g.mini->oneShotCount(), shots) << "one card compares with nothing";
  EXPECT_FALSE(first.isComplete);
  EXPECT_FALSE(second.isComplete);
  EXPECT_FALSE(second.isSelected) << "the lone card is closed";
  EXPECT_TRUE(CardGame::FaceDown(second));
  EXPECT_TRUE(CardGame::FaceDown(first));
  EXPECT_EQ(g.manager().TotalCardCurrent.size(), g.cards.size());
  EXPECT_TRUE(g.manager().listCardSelect.empty());
  EXPECT_FALSE(g.manager().isCheck);
}

// Picks within the comparison's 0.6 s are compared in pick order, two by two.
TEST(CardManagerTest, PicksWithinTheDelayAreComparedInConsecutivePairs) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> picks;  // (pair, which card of it)
    std::vector<bool> matched;               // per pick
    const char* lastSound;
  };
  const Case cases[] = {
      {"two of a face", {{0, 0}, {0, 1}}, {true, true}, "mg/1"},
      {"two faces", {{0, 0}, {1, 0}}, {false, false}, "mg/2"},
      {"a pair and a third", {{0, 0}, {0, 1}, {1, 0}}, {true, true, false}, "mg/1"},
      {"1st-2nd and 3rd-4th miss though 1st and 3rd match",
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
       {false, false, false, false},
       "mg/2"},
      {"1st-2nd and 3rd-4th both match",
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
       {true, true, true, true},
       "mg/1"},
  };
  for (const Case& c : cases) {
    // Each row starts from a new deal, because matches remove cards for good. The level must hold
    // at least two faces for the rows with a second pair.
    CardGame g(2);
    g.WaitForDeal();
    const auto pairs = g.Pairs();
    std::vector<ItemMatching*> picked;
    for (auto [pair, which] : c.picks) {
      ItemMatching* card = which == 0 ? pairs[static_cast<size_t>(pair)].first
                                      : pairs[static_cast<size_t>(pair)].second;
      card->OnClick();
      picked.push_back(card);
      // Four picks fall at 0, 0.1, 0.2 and 0.3 s. The second pair's comparison is then due at 0.9
      // s, and the wait after the loop ends at 1.0 s, so both comparisons have run.
      g.Advance(0.1);
    }
    g.Advance(CardManager::kCompareSeconds);
    // A leftover third card makes no sound of its own, so that row still ends on the match sound.
    EXPECT_EQ(g.mini->lastOneShot(), c.lastSound) << c.what;
    size_t matched = 0;
    for (size_t i = 0; i < picked.size(); ++i) {
      EXPECT_EQ(picked[i]->isComplete, c.matched[i]) << c.what << ", pick " << i;
      matched += c.matched[i];
    }
    // Matched cards leave the manager's list at the comparison, before their faces have vanished.
    EXPECT_EQ(g.manager().TotalCardCurrent.size(), g.cards.size() - matched) << c.what;
    // Lets the misses finish turning back and the matches finish vanishing before the visible
    // state is checked.
    g.Advance(2 * ItemMatching::kHalfFlipSeconds + 0.05);
    for (size_t i = 0; i < picked.size(); ++i) {
      if (c.matched[i]) {
        EXPECT_FALSE(picked[i]->objUnlock->activeSelf()) << c.what << ": a match vanishes";
        EXPECT_FALSE(picked[i]->objLock->activeSelf()) << c.what;
      } else {
        EXPECT_FALSE(picked[i]->isSelected) << c.what << ", pick " << i << " is force-closed";
        EXPECT_TRUE(CardGame::FaceDown(*picked[i])) << c.what << ", pick " << i;
        EXPECT_EQ(picked[i]->imgIcon->color, Color(1, 1, 1, 1)) << c.what << ": the blush fades";
      }
    }
    EXPECT_TRUE(g.manager().listCardSelect.empty());
  }
}

TEST(CardManagerTest, AMissBlushesTheFacesWhileTheyTurnBack) {
  CardGame g(1);
  g.WaitForDeal();
  const auto pairs = g.Pairs();
  // First cards of two different faces, so the comparison must miss.
  ItemMatching& a = *pairs[0].first;
  ItemMatching& b = *pairs[1].first;
  a.OnClick();
  b.OnClick();
  // 0.08 s after the comparison is early enough to catch the tint before it fades back to white.
  g.Advance(CardManager::kCompareSeconds + 0.08);
  const Color tint = a.imgIcon->color;
  EXPECT_LT(tint.y, 0.95f) << "blushing";
  // The icon is normally white, with equal channels; red above green shows a reddish tint rather
  // than plain darkening.
  EXPECT_GT(tint.x, tint.y);
  EXPECT_TRUE(a.isAction) << "turning back meanwhile";
}

TEST(CardManagerTest, ClearingTheBoardOpensTheWinPopupAndAdvancesTheSavedLevel) {
  const int last = static_cast<int>(Levels().LevelMatches.size()) - 1;
  struct Case {
    int level, next;
  };
  // The saved level moves on by one but stops at the end of the list, so winning the last level
  // leaves it to be played again.
  for (const Case c : {Case{0, 1}, Case{last - 1, last}, Case{last, last}}) {
    CardGame g(c.level);
    g.WaitForDeal();
    g.Win();
    EXPECT_TRUE(g.manager().won()) << "level " << c.level;
    EXPECT_EQ(PlayerPrefSave::LevelCardMatching(), c.next) << "level " << c.level;
    EXPECT_TRUE(g.manager().popupWin->shown());
    EXPECT_FALSE(g.manager().iconChar->activeSelf());
    EXPECT_TRUE(g.manager().fx->activeSelf());
    // The win sound comes after the final pair's match sound, so it is the last one played.
    EXPECT_EQ(g.mini->lastOneShot(), "mg/3");
    EXPECT_EQ(GameStats::minigameLevelsWon, 1);
  }
}

TEST(CardManagerTest, TheRewardTextIsThePlainDecimalForm) {
  CardGame g(0);
  // Set before the win because the popup text is taken from this field then. 12.5 is exact in a
  // float, so no rounding digits can appear in the text.
  g.manager().reward = 12.5f;
  g.WaitForDeal();
  g.Win();
  EXPECT_EQ(g.manager().txtReward->text, "12.5");
}

// What leaving pays: home and next pay the reward once, the video doubles it
// and pays the doubled reward at once, and the back button pays nothing.
TEST(CardManagerTest, LeavingPaysTheRewardOnceAndTheVideoDoublesIt) {
  struct Case {
    const char* what;
    bool win, video;
    const char* leave;  // "home", "next", "back"
    double gainTimesReward;
    GameState state;
  };
  // The video gives a gain of 4, not 2: it doubles the reward and pays it at once, and leaving
  // pays the doubled reward again. A reward of 50 would take 1000 to 1100 with the video and to
  // 1200 on leaving.
  const Case cases[] = {
      {"back while playing", false, false, "back", 0, GameState::Map1},
      {"home after a win", true, false, "home", 1, GameState::Map1},
      {"next after a win", true, false, "next", 1, GameState::MiniGame},
      {"video then home", true, true, "home", 4, GameState::Map1},
      {"video then next", true, true, "next", 4, GameState::MiniGame},
  };
  for (const Case& c : cases) {
    CardGame g(3, 1000);
    // Read before the video button doubles the manager's field, so the sums below stay in units of
    // the level's own reward.
    const float reward = g.manager().reward;
    g.WaitForDeal();
    if (c.win) g.Win();
    if (c.video) {
      g.ClickButton(g.manager().btnAds);
      EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 1000 + 2.0 * reward) << c.what << ": paid at once";
      EXPECT_EQ(g.manager().txtMoney->text, CurrencyManager::Convert(1000 + 2.0 * reward))
          << c.what;
      EXPECT_FALSE(g.manager().btnAds->activeSelf()) << c.what;
      // Seven significant digits is the plain text form expected for a float reward.
      EXPECT_EQ(g.manager().txtReward->text, TextForms::FormatGeneral(2.0 * reward, 7))
          << c.what << ": the popup shows what home and next pay";
      EXPECT_EQ(AdmobManager::instance->lastPlacement(), "minigame");
    }
    SceneObject* button = std::string(c.leave) == "home"   ? g.manager().btnHome
                          : std::string(c.leave) == "next" ? g.manager().btnNext
                                                           : g.manager().btnBack;
    g.ClickButton(button);
    // No frame runs between the two presses, so the scene is still alive and the manager itself
    // must ignore the second one.
    g.ClickButton(button);  // a second press before the scene changes
    EXPECT_EQ(g.mini->lastOneShot(), "mg/0") << c.what;
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 1000 + c.gainTimesReward * reward) << c.what;
    EXPECT_DOUBLE_EQ(GameStats::moneyRewarded, c.gainTimesReward * reward) << c.what;
    EXPECT_EQ(GameStateManager::CurrentState(), c.state) << c.what;
    // A second switch to the map would have made Map1 the last state as well.
    EXPECT_EQ(GameStateManager::LastState(), GameState::MiniGame) << c.what << ": one switch";
    // The load is only requested so far; it waits for a later frame.
    EXPECT_EQ(g.world().sceneChangePending(), true) << c.what;
    const bool musicOn = !AudioManager::instance->sourceMusic->mute;
    // The next level stays in the mini-game, so there the map's music must remain muted.
    EXPECT_EQ(musicOn, c.state == GameState::Map1) << c.what << ": the map's music comes back";
  }
}

TEST(CardManagerTest, ASavedLevelPastTheListPlaysTheLastLevel) {
  const int last = static_cast<int>(Levels().LevelMatches.size()) - 1;
  CardGame g(99);
  EXPECT_EQ(g.manager().level(), last);
  // The corrected level is also written back, so the save no longer points past the list.
  EXPECT_EQ(PlayerPrefSave::LevelCardMatching(), last);
  EXPECT_EQ(g.cards.size(), static_cast<size_t>(2 * Levels().LevelMatches.back().totalCard));
}

TEST(CardManagerTest, APointerTapOnARenderedCardPicksIt) {
  CardGame g(0);
  g.WaitForDeal();
  ItemMatching& card = *g.cards[1];
  // The card's screen rectangle is valid only after layout, and the tap position is taken from it.
  UiSystem::Current()->EnsureLaidOut();
  const Vec2 at = card.GetComponent<RectTransform>()->screenRect().center();
  Input& input = g.engine().input();
  input.Press(at);
  // Press and release get a frame each, so that the UI sees both halves of the tap.
  g.Frame();
  input.Release(at);
  g.Frame();
  EXPECT_TRUE(card.isSelected);
  for (ItemMatching* other : g.cards)
    if (other != &card) {
      EXPECT_FALSE(other->isSelected);
    }
}

}  // namespace
}  // namespace gf

namespace gf {
namespace {

TEST(CardManagerTest, BadMiniGameContentIsRefusedNamingTheFieldAndWhy) {
  struct Case {
    bool scene;
    const char* text;
    std::string error;
  };
  // Taken from the content, so the expected message stays right when levels are added.
  const std::string levels = std::to_string(Levels().LevelMatches.size());
  // Each text breaks one rule, and the whole message is compared, including the path to the bad
  // field. In the scene row, listParent needs one container per level but names a single one.
  const Case cases[] = {
      {false, R"({"type": "DataCard", "cards": ["card/a", "card/a"]})",
       "t.json: DataCard.cards[1]: \"card/a\" is listed twice"},
      {false, R"({"type": "DataCard", "cards": []})",
       "t.json: DataCard.cards: the mini-game needs at least one card face"},
      {false, R"({"type": "DataLevelMatch", "LevelMatches": [{"totalCard": 0, "Reward": 5}]})",
       "t.json: DataLevelMatch.LevelMatches[0].totalCard: needs 1 to 64 pairs, not 0"},
      {false, R"({"type": "DataLevelMatch", "LevelMatches": [{"totalCard": 2, "Reward": -5}]})",
       "t.json: DataLevelMatch.LevelMatches[0].Reward: needs a reward of 0 or more"},
      {true,
       R"({"objects": [{"name": "G", "children": [{"name": "L0"}], "components": [{"type": "CardManager",
           "dataCard": "@data/cards", "dataLevel": "@data/levels_match",
           "itemMatching": "@prefabs/item_matching", "listParent": ["#G/L0"]}]}]})",
       "t.json: #G: CardManager.listParent: has 1 card containers for " + levels + " levels"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Scene and data texts go through different checks. Both return false and fill in the error
    // when they refuse the text.
    const bool ok = c.scene ? SimFixture::Content().CheckSceneText(c.text, "t.json", error)
                            : SimFixture::Content().CheckDataText(c.text, "t.json", error);
    EXPECT_FALSE(ok) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace gf
