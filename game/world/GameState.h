#pragma once

#include <array>

#include "engine/core/Reflector.h"

namespace gf {

// Which part of the game the player is in. Scene build indexes: 0 start-up,
// 1 first map, 2 card mini-game, 3 second map.
enum class GameState { None = 0, LoadMain = 1, Map1 = 2, Map2 = 3, MiniGame = 4 };

template <>
struct EnumNames<GameState> {
  static constexpr std::array<const char*, 5> names{"None", "LoadMain", "Map1", "Map2", "MiniGame"};
};

inline const char* GameStateName(GameState s) {
  return EnumNames<GameState>::names[static_cast<size_t>(s)];
}

namespace SceneIndex {
inline constexpr int kStartup = 0;
inline constexpr int kMap1 = 1;
inline constexpr int kMiniGame = 2;
inline constexpr int kMap2 = 3;
}  // namespace SceneIndex

}  // namespace gf
