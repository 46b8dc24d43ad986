#include "app/MiniGameBot.h"

#include <algorithm>
#include <cmath>

#include "app/AutoplayBot.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/rewards/CardManager.h"
#include "game/rewards/ItemMatching.h"
#include "game/ui/BaseUI.h"

namespace gf {
namespace {

// A face turned this near to flat can be read.
constexpr float kReadableDegrees = 30.0f;

bool FaceReadable(const ItemMatching& card) {
  if (!card.objUnlock || !card.objUnlock->activeInHierarchy()) return false;
  float yaw = card.objUnlock->transform().localEulerAngles().y;
  if (yaw > 180) yaw -= 360;
  return std::fabs(yaw) < kReadableDegrees;
}

}  // namespace

void MiniGameBot::Tick(World& world, double time) {
  CardManager* game = CardManager::instance;
  if (!game) return;
  if (game->gameObject().handle() != seenGame_) {
    // A new board (the next level reloads the scene): nothing seen holds.
    seenGame_ = game->gameObject().handle();
    memory_.clear();
    pickState_ = 1;
    phase_ = 0;
    nextTap_ = time + kTapGap;
  }
  if (phase_ == 1) {
    input_.Release(at_);
    phase_ = 0;
    ++taps_;
    return;
  }
  if (time >= nextLook_) {
    nextLook_ = time + kLookEvery;
    Look(*game);
  }
  if (time < nextTap_) return;
  if (game->won()) {
    AnswerWin(*game, time);
    return;
  }
  if (ItemMatching* card = ChooseCard(world, *game)) Tap(*card, *card, time);
}

void MiniGameBot::Look(const CardManager& game) {
  for (const ItemMatching* card : game.TotalCardCurrent)
    if (card && FaceReadable(*card)) Remember(*card);
}

void MiniGameBot::Remember(const ItemMatching& card) {
  const ObjectHandle handle = card.gameObject().handle();
  std::erase_if(memory_, [&](const Seen& s) { return s.card == handle; });
  memory_.push_back({handle, card.picture()});
  if (memory_.size() > kMemory) memory_.erase(memory_.begin());
}

bool MiniGameBot::Known(const ItemMatching& card) const {
  const ObjectHandle handle = card.gameObject().handle();
  return std::any_of(memory_.begin(), memory_.end(),
                     [&](const Seen& s) { return s.card == handle; });
}

ItemMatching* MiniGameBot::Recall(World& world, const std::string& face,
                                  const ItemMatching* besides) const {
  for (const Seen& s : memory_) {
    if (s.face != face) continue;
    SceneObject* o = world.Resolve(s.card);
    ItemMatching* card = o ? o->GetComponent<ItemMatching>() : nullptr;
    if (card && card != besides && !card->isComplete && !card->isSelected) return card;
  }
  return nullptr;
}

ItemMatching* MiniGameBot::ChooseCard(World& world, const CardManager& game) {
  if (game.isCheck) return nullptr;
  const std::vector<ItemMatching*>& picked = game.listCardSelect;
  if (picked.size() >= 2) return nullptr;
  // Cards still turning are waited for: a closing card would ignore the
  // tap, and an opening one is not read yet.
  for (const ItemMatching* card : game.TotalCardCurrent)
    if (card->isAction && (picked.empty() || card == picked[0])) return nullptr;

  const ItemMatching* first = picked.empty() ? nullptr : picked[0];
  if (first) {
    if (ItemMatching* match = Recall(world, first->picture(), first)) return match;
  } else {
    // A pair seen on the board, both still there.
    for (const Seen& s : memory_) {
      SceneObject* o = world.Resolve(s.card);
      ItemMatching* card = o ? o->GetComponent<ItemMatching>() : nullptr;
      if (card && !card->isComplete && Recall(world, s.face, card)) return card;
    }
  }
  // Otherwise a card not seen yet, drawn from those left: taken in grid
  // order, a memory shorter than the board can lose each card just before
  // its twin comes up, on every sweep, and the board is never cleared.
  // Failing that, any other.
  if (!game.parentCard) return nullptr;
  ItemMatching* fallback = nullptr;
  int unknown = 0;
  for (const Transform* cell : game.parentCard->children()) {
    ItemMatching* card = cell->gameObject().GetComponent<ItemMatching>();
    if (!card || card->isComplete || card->isSelected || card->isAction) continue;
    if (!Known(*card)) ++unknown;
    if (!fallback) fallback = card;
  }
  if (unknown == 0) return fallback;
  pickState_ = pickState_ * 1664525u + 1013904223u;
  int pick = static_cast<int>((pickState_ >> 8) % static_cast<uint32_t>(unknown));
  for (const Transform* cell : game.parentCard->children()) {
    ItemMatching* card = cell->gameObject().GetComponent<ItemMatching>();
    if (!card || card->isComplete || card->isSelected || card->isAction || Known(*card)) continue;
    if (pick-- == 0) return card;
  }
  return fallback;
}

bool MiniGameBot::AnswerWin(CardManager& game, double time) {
  if (!game.popupWin || !PopupUp(&game.popupWin->gameObject())) return false;
  SceneObject* choice = nullptr;
  if (game.btnAds && game.btnAds->activeInHierarchy())
    choice = game.btnAds;
  else if (levelsThisVisit_ + 1 < kLevelsPerVisit)
    choice = game.btnNext;
  else
    choice = game.btnHome;
  Button* button = choice ? choice->GetComponent<Button>() : nullptr;
  if (!button || !Tap(*button, *button, time)) return false;
  if (choice != game.btnAds) {
    // Home ends the visit: the next one starts its count over.
    levelsThisVisit_ = choice == game.btnHome ? 0 : levelsThisVisit_ + 1;
    Log::Debug(std::string("bot: mini-game ") + (choice == game.btnHome ? "home" : "next") +
               " at t=" + std::to_string(time));
  }
  return true;
}

bool MiniGameBot::Tap(const Component& target, const UiPointerHandler& handler, double time) {
  Vec2 at;
  if (!TapPointOf(target, handler, at)) return false;
  at_ = at;
  input_.Press(at_);
  phase_ = 1;
  nextTap_ = time + kTapGap;
  return true;
}

}  // namespace gf
