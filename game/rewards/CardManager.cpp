/*
 * Runs the card-matching minigame from the deal to the payout. Start picks the saved level, opens
 * its container and deals each face twice. Selected cards gather in one list, a delayed comparison
 * takes them off in pairs, and the level is won when no dealt card is left. Winning saves the next
 * level at once, but the reward is paid when the player leaves through home or next. Those buttons
 * only change the game state; the subscription made in OnEnable turns that into a scene load.
 */
#include "game/rewards/CardManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/rewards/DataCard.h"
#include "game/rewards/ItemMatching.h"
#include "game/ui/AudioManager.h"
#include "game/ui/BaseUI.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/NotiManager.h"
#include "game/world/GameStateManager.h"

namespace gf {

namespace {
constexpr int kRowVideoUnavailable = 14;
constexpr int kRowLevel = 38;

void PlayButtonSound() {
  if (AudioManager::instance) AudioManager::instance->PlaySoundMiniGame(MiniGameSoundId::Button);
}
}  // namespace

int CardManager::LevelCount() const {
  return dataLevel ? static_cast<int>(dataLevel->LevelMatches.size()) : 0;
}

void CardManager::Awake() {
  instance = this;
}

void CardManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CardManager::OnEnable() {
  GameStateManager::Subscribe(this, [](GameState current, GameState, const std::any&) {
    if (current == GameState::MiniGame)
      SceneController::Load(SceneIndex::kMiniGame);
    else if (current == GameState::Map1)
      SceneController::Load(SceneIndex::kMap1);
  });
}

void CardManager::OnDisable() {
  GameStateManager::Unsubscribe(this);
}

void CardManager::Start() {
  const int levels = LevelCount();
  const int saved = PlayerPrefSave::LevelCardMatching();
  // With 10 levels a saved 12 becomes 9 and a saved -1 becomes 0. The check for levels is needed
  // because std::clamp is undefined when the upper bound, here -1, lies below the lower one.
  level_ = levels > 0 ? std::clamp(saved, 0, levels - 1) : 0;
  if (levels > 0 && saved != level_) {
    // A level past the list (content that shrank, a damaged save) plays the last one.
    Log::Warning("CardManager: saved level " + std::to_string(saved) + " is not one of the " +
                 std::to_string(levels) + " levels; playing level " + std::to_string(level_));
    PlayerPrefSave::SetLevelCardMatching(level_);
  }
  if (!listParent.empty()) {
    // Level 7 with five containers uses slot 4. The subtraction relies on the list not being
    // empty, which the enclosing check ensures.
    const size_t slot = std::min(static_cast<size_t>(level_), listParent.size() - 1);
    if (slot != static_cast<size_t>(level_))
      Log::Warning("CardManager: no card container for level " + std::to_string(level_) +
                   "; dealing into the last one");
    parentCard = listParent[slot];
  }
  if (parentCard) parentCard->gameObject().SetActive(true);
  // A zero amount writes nothing to the save and just fills the money label.
  ChangeMoney(0);
  if (txtLevel && LanguageManager::instance)
    txtLevel->SetText(LanguageManager::instance->GetValueLanguage(kRowLevel) + " " +
                      std::to_string(level_ + 1));
  if (levels > 0) {
    const LevelMatch& match = dataLevel->LevelMatches[static_cast<size_t>(level_)];
    reward = match.Reward;
    Deal(match.totalCard);
  } else {
    Log::Warning("CardManager: no levels to play");
  }
  // Counts whole seconds, the first one a second after the start; CheckWin reports the total.
  playClock_ =
      TimerScheduler::Current()->Every(&gameObject(), 1.0, 1.0, [this] { ++timePlayMiniGame; });
  if (NotiManager::instance) NotiManager::instance->OnOffLoading(false);
}

ItemMatching* CardManager::MakeCard(const std::string& face) {
  SceneObject* object = itemMatching->Instantiate(parentCard);
  ItemMatching* card = object ? object->GetComponent<ItemMatching>() : nullptr;
  if (!card) {
    Log::Warning("CardManager: the card template has no ItemMatching");
    return nullptr;
  }
  card->InitCard(face);
  // This list holds the cards still to be matched. CheckWin reads an empty list as a win, so each
  // dealt card has to be entered here.
  TotalCardCurrent.push_back(card);
  return card;
}

void CardManager::Deal(int pairs) {
  if (!itemMatching || !parentCard || !dataCard) {
    Log::Warning("CardManager: needs a card template, a container and the faces to deal");
    return;
  }
  // Worked on as a copy, because drawn faces are erased from it and the shared card data must stay
  // whole for later levels.
  tempDataCard = dataCard->cards;
  if (pairs > static_cast<int>(tempDataCard.size())) {
    Log::Warning("CardManager: level " + std::to_string(level_) + " wants " +
                 std::to_string(pairs) + " pairs but there are " +
                 std::to_string(tempDataCard.size()) + " faces; dealing that many");
    pairs = static_cast<int>(tempDataCard.size());
  }
  temp2DataCard.clear();
  for (int i = 0; i < pairs; ++i) {
    // Each face is drawn at most once per deal. Three pairs from eight faces give, say, C, A, F
    // here and the same three again in the second pass, six cards in all.
    const int pick = Random::Range(0, static_cast<int>(tempDataCard.size()));
    const std::string face = tempDataCard[static_cast<size_t>(pick)];
    tempDataCard.erase(tempDataCard.begin() + pick);
    temp2DataCard.push_back(face);
    if (!MakeCard(face)) return;
  }
  for (const std::string& face : temp2DataCard)
    if (!MakeCard(face)) return;
  // The grid lays cards out in sibling order. The last place is never drawn
  // directly; a card only reaches it when others move in front of it.
  const int count = static_cast<int>(TotalCardCurrent.size());
  // Only the order on the grid is shuffled; TotalCardCurrent keeps the order of the deal.
  for (ItemMatching* card : TotalCardCurrent)
    card->transform().SetSiblingIndex(static_cast<size_t>(Random::Range(0, count - 1)));
}

void CardManager::SelectCard(ItemMatching& card) {
  // The same card listed twice would be compared with itself and count as a pair.
  if (std::find(listCardSelect.begin(), listCardSelect.end(), &card) != listCardSelect.end())
    return;
  listCardSelect.push_back(&card);
  // isCheck allows one pending comparison at a time. Cards selected during the wait join the same
  // list and are handled by that comparison instead of starting another timer.
  if (listCardSelect.size() >= 2 && !isCheck) {
    isCheck = true;
    disposable =
        TimerScheduler::Current()->After(&gameObject(), kCompareSeconds, [this] { Compare(); });
  }
}

void CardManager::RemoveCard(ItemMatching& card) {
  listCardSelect.erase(std::remove(listCardSelect.begin(), listCardSelect.end(), &card),
                       listCardSelect.end());
}

void CardManager::Compare() {
  // Cards are paired in the order they were selected. With five in the list, 0 and 1 are compared,
  // then 2 and 3; the fifth has no partner and is only closed by the loop below.
  for (size_t i = 0; i + 1 < listCardSelect.size(); i += 2) {
    ItemMatching& a = *listCardSelect[i];
    ItemMatching& b = *listCardSelect[i + 1];
    if (a.picture() == b.picture()) {
      a.CardSame();
      b.CardSame();
      // Takes the pointer off the list of open cards; the card object itself is not destroyed
      // here.
      std::erase(TotalCardCurrent, &a);
      std::erase(TotalCardCurrent, &b);
      if (AudioManager::instance)
        AudioManager::instance->PlaySoundMiniGame(MiniGameSoundId::PairMatched);
    } else {
      a.CardDifferent();
      b.CardDifferent();
      if (AudioManager::instance)
        AudioManager::instance->PlaySoundMiniGame(MiniGameSoundId::PairMissed);
    }
  }
  for (ItemMatching* card : listCardSelect) card->ForcedClose();
  listCardSelect.clear();
  CheckWin();
  // Cleared once the list is empty, so the next two selections start a new timer.
  isCheck = false;
}

void CardManager::CheckWin() {
  // won_ keeps the win from being counted, saved and reported more than once.
  if (!TotalCardCurrent.empty() || won_) return;
  won_ = true;
  ++GameStats::minigameLevelsWon;
  AnalyticManager::LogEventMini_Game_Complete(timePlayMiniGame, static_cast<int>(reward));
  const int levels = LevelCount();
  // The last level repeats: with 10 levels, winning level 9 gives 10, which is set back to 9. It
  // is saved here and not in the buttons, so progress holds however the scene is left.
  int next = level_ + 1;
  if (next >= levels) next = std::max(0, levels - 1);
  PlayerPrefSave::SetLevelCardMatching(next);
  if (iconChar) iconChar->SetActive(false);
  ShowReward();
  if (popupWin) popupWin->ShowPopup();
  if (AudioManager::instance) AudioManager::instance->PlaySoundMiniGame(MiniGameSoundId::LevelWon);
  if (fx) fx->SetActive(true);
}

void CardManager::ShowReward() {
  if (txtReward) txtReward->SetText(TextForms::FormatGeneral(reward, 7));
}

void CardManager::ChangeMoney(float amount) {
  const double before = PlayerPrefSave::Money();
  if (amount != 0) PlayerPrefSave::SetMoney(before + static_cast<double>(amount));
  const double after = PlayerPrefSave::Money();
  // The change is taken from the balance read back after the write, so the statistic follows what
  // the save really holds.
  GameStats::moneyRewarded += after - before;
  // The map's short form: a balance summed from prices in single precision
  // would otherwise show all fifteen of its digits.
  if (txtMoney) txtMoney->SetText(CurrencyManager::Convert(after));
}

// Reached from both home and next. It does nothing before a win, and winPaid_ limits it to one
// payment.
void CardManager::PayWin() {
  if (!won_ || winPaid_) return;
  winPaid_ = true;
  ChangeMoney(reward);
}

bool CardManager::Leaving() const {
  // A second press while the next scene loads would pay or switch again.
  return world().sceneChangePending();
}

void CardManager::ButtonAds() {
  PlayButtonSound();
  // Once PayWin has run, the offer is closed, as doubling applies to a reward not yet collected.
  if (!won_ || winPaid_ || Leaving() || !AdmobManager::instance) return;
  AdmobManager::instance->ShowReward(
      [this] {
        // With a reward of 50 this pays 100 at once and leaves reward at 100, which is also the
        // sum PayWin hands over later. winPaid_ stays false here for that reason.
        reward *= 2;
        ChangeMoney(reward);
        // Home and next pay what the popup now says.
        ShowReward();
        if (btnAds) btnAds->SetActive(false);
      },
      [] {
        if (NotiManager::instance && LanguageManager::instance)
          NotiManager::instance->ShowNoti(
              LanguageManager::instance->GetValueLanguage(kRowVideoUnavailable));
      },
      "minigame");
}

void CardManager::ButtonHome(bool isWin) {
  if (Leaving()) return;
  if (AudioManager::instance) {
    PlayButtonSound();
    AudioManager::instance->OutMiniGame();
  }
  // isWin only says which button was pressed; PayWin checks for itself that the level was won. The
  // payment comes before the state change, which starts loading the map.
  if (isWin) PayWin();
  GameStateManager::Map1();
}

void CardManager::ButtonNext() {
  if (Leaving()) return;
  PlayButtonSound();
  PayWin();
  AnalyticManager::LogEventMini_Game_Next();
  // This loads the minigame scene again, and its Start reads the level that CheckWin saved.
  GameStateManager::MiniGame();
}

void CardManager::OnBackKey() {
  // The key works only while the back button is showing, and it goes through the button's own
  // click so both follow the same path.
  if (!btnBack || !btnBack->activeInHierarchy()) return;
  if (Button* button = btnBack->GetComponent<Button>()) button->Click();
}

void CardManager::Reflect(Reflector& r) {
  GF_FIELD(r, listParent);
  GF_FIELD(r, dataCard);
  GF_FIELD(r, dataLevel);
  GF_FIELD(r, itemMatching);
  GF_FIELD(r, iconChar);
  GF_FIELD(r, popupWin);
  GF_FIELD(r, txtReward);
  GF_FIELD(r, btnAds);
  GF_FIELD(r, btnHome);
  GF_FIELD(r, btnNext);
  GF_FIELD(r, btnBack);
  GF_FIELD(r, fx);
  GF_FIELD(r, txtMoney);
  GF_FIELD(r, txtLevel);
}

void CardManager::Validate(std::vector<FieldProblem>& problems) const {
  if (!dataCard) problems.push_back({"dataCard", "needs the card faces (\"@data/...\")"});
  if (!dataLevel) problems.push_back({"dataLevel", "needs the levels (\"@data/...\")"});
  if (!itemMatching) problems.push_back({"itemMatching", "needs the card template"});
  // The checks below compare levels with faces and containers, so they need both data sets; a
  // missing one has already been reported above.
  if (!dataLevel || !dataCard) return;
  const auto& levels = dataLevel->LevelMatches;
  if (listParent.size() < levels.size())
    problems.push_back({"listParent", "has " + std::to_string(listParent.size()) +
                                          " card containers for " + std::to_string(levels.size()) +
                                          " levels"});
  for (size_t i = 0; i < listParent.size(); ++i)
    if (!listParent[i])
      problems.push_back({"listParent[" + std::to_string(i) + "]", "names no container"});
  // totalCard counts pairs, so 9 with eight faces is a problem, although Deal would go on with 8.
  // The cast turns a negative count into a huge one, so that is reported too.
  for (size_t i = 0; i < levels.size(); ++i)
    if (static_cast<size_t>(levels[i].totalCard) > dataCard->cards.size())
      problems.push_back({"dataLevel", "level " + std::to_string(i) + " wants " +
                                           std::to_string(levels[i].totalCard) +
                                           " pairs but there are " +
                                           std::to_string(dataCard->cards.size()) + " faces"});
}

GF_REGISTER_COMPONENT(CardManager);
GF_REGISTER_METHODS(CardManager, {
  r.Method("ButtonAds", &CardManager::ButtonAds);
  r.Method("ButtonHome", &CardManager::ButtonHome);
  r.Method("ButtonNext", &CardManager::ButtonNext);
});

}  // namespace gf
