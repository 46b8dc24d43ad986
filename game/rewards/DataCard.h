#pragma once

#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"

namespace gf {

// The card faces of the matching mini-game: sprite names, each a different
// picture. Two cards match when they carry the same one.
class DataCard : public Asset {
  GF_ASSET(DataCard)

 public:
  // No board needs more pairs than this; a larger face list is a content slip.
  static constexpr size_t kMaxFaces = 64;

  std::vector<std::string> cards;

  void Reflect(Reflector& r) override { GF_FIELD(r, cards); }
  void Validate(std::vector<FieldProblem>& problems) const override;
};

// One level of the mini-game. Only totalCard and Reward drive play; the grid
// is the level's own container in the scene.
struct LevelMatch {
  int idLevel = 0;
  int totalCard = 0;  // pairs; the board holds twice as many cards
  float Reward = 0;
  Vec2 cellSize{0, 0};
  int contrainCount = 0;

  void Reflect(Reflector& r) {
    GF_FIELD(r, idLevel);
    GF_FIELD(r, totalCard);
    GF_FIELD(r, Reward);
    GF_FIELD(r, cellSize);
    GF_FIELD(r, contrainCount);
  }
};

// The mini-game's levels, indexed by level number from 0.
class DataLevelMatch : public Asset {
  GF_ASSET(DataLevelMatch)

 public:
  std::vector<LevelMatch> LevelMatches;

  void Reflect(Reflector& r) override { GF_FIELD(r, LevelMatches); }
  void Validate(std::vector<FieldProblem>& problems) const override;
};

}  // namespace gf
