#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ObjectHandle.h"

namespace gf {

class CardManager;
class Component;
class Input;
class ItemMatching;
class UiPointerHandler;
class World;

// Plays the card-matching mini-game through the pointer, as a person would:
// it taps cards on the screen, reads the faces it sees turned up, and keeps
// the last few in mind (a person does not remember a whole board from one
// glimpse). With a remembered pair it takes the pair; otherwise it turns an
// unknown card and answers it from memory when it can. On the win popup it
// watches the video that doubles the reward, then plays the next level or,
// after `levelsPerVisit` wins, goes home.
class MiniGameBot {
 public:
  static constexpr size_t kMemory = 8;        // faces kept in mind
  static constexpr double kLookEvery = 0.25;  // seconds between looks at the board
  static constexpr double kTapGap = 0.35;     // a finger's pace between taps
  static constexpr int kLevelsPerVisit = 2;

  explicit MiniGameBot(Input& input) : input_(input) {}

  // Once per frame while the mini-game scene is up.
  void Tick(World& world, double time);
  // Taps the bot meant and made (a press and its release).
  long taps() const { return taps_; }

 private:
  struct Seen {
    ObjectHandle card;
    std::string face;
  };
  void Look(const CardManager& game);
  void Remember(const ItemMatching& card);
  ItemMatching* Recall(World& world, const std::string& face, const ItemMatching* besides) const;
  bool Known(const ItemMatching& card) const;
  ItemMatching* ChooseCard(World& world, const CardManager& game);
  bool AnswerWin(CardManager& game, double time);
  bool Tap(const Component& target, const UiPointerHandler& handler, double time);

  Input& input_;
  ObjectHandle seenGame_;     // by handle: a reloaded scene may reuse the address
  std::vector<Seen> memory_;  // oldest first
  uint32_t pickState_ = 1;    // draws which unknown card to turn; the same run each time
  int levelsThisVisit_ = 0;
  double nextLook_ = 0;
  double nextTap_ = 0;
  // A tap: the press on one frame, the release on the next, at one point.
  int phase_ = 0;
  Vec2 at_{0, 0};
  long taps_ = 0;
};

}  // namespace gf
