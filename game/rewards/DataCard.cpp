/*
 * Checks the mini-game's face list and level list and reports what play could not use. Both checks
 * go on after a problem and add each finding to the caller's list with the index of the entry, so
 * one pass shows everything to mend.
 */
#include "game/rewards/DataCard.h"

#include <cmath>
#include <set>

#include "engine/core/TypeRegistry.h"

namespace gf {

void DataCard::Validate(std::vector<FieldProblem>& problems) const {
  if (cards.empty()) problems.push_back({"cards", "the mini-game needs at least one card face"});
  if (cards.size() > kMaxFaces)
    problems.push_back({"cards", "holds " + std::to_string(cards.size()) + " faces; at most " +
                                     std::to_string(kMaxFaces)});
  // Holds the names met so far; a failed insert marks a repeat. For faces a, b, a the problem is
  // reported at cards[2], the later entry. Empty names are caught first and never enter the set.
  std::set<std::string> seen;
  for (size_t i = 0; i < cards.size(); ++i) {
    const std::string at = "cards[" + std::to_string(i) + "]";
    if (cards[i].empty()) problems.push_back({at, "a face needs a sprite name"});
    // Two faces with one picture would pair cards that were dealt apart.
    else if (!seen.insert(cards[i]).second)
      problems.push_back({at, "\"" + cards[i] + "\" is listed twice"});
  }
}

void DataLevelMatch::Validate(std::vector<FieldProblem>& problems) const {
  if (LevelMatches.empty())
    problems.push_back({"LevelMatches", "the mini-game needs at least one level"});
  for (size_t i = 0; i < LevelMatches.size(); ++i) {
    const LevelMatch& level = LevelMatches[i];
    const std::string at = "LevelMatches[" + std::to_string(i) + "]";
    if (level.totalCard < 1 || static_cast<size_t>(level.totalCard) > DataCard::kMaxFaces)
      problems.push_back({at + ".totalCard", "needs 1 to " + std::to_string(DataCard::kMaxFaces) +
                                                 " pairs, not " + std::to_string(level.totalCard)});
    // NaN compares false with 0, so the sign test alone would let it through.
    if (!std::isfinite(level.Reward) || level.Reward < 0)
      problems.push_back({at + ".Reward", "needs a reward of 0 or more"});
  }
}

GF_REGISTER_ASSET(DataCard);
GF_REGISTER_ASSET(DataLevelMatch);

}  // namespace gf
