#pragma once

#include <cstddef>

namespace gf {

// Bounds on what one content file, or one scene build, may hold. They are far
// above what the game's own content needs; they exist so that a damaged or
// hostile file fails with a clear line instead of exhausting memory or time.
struct ContentLimits {
  static constexpr size_t kFileBytes = 8u << 20;
  // Nesting of lists and objects in one JSON file.
  static constexpr int kJsonDepth = 100;
  // Items of one JSON list, keys of one JSON object.
  static constexpr size_t kListItems = 100000;
  // Objects made by one build, prefab copies included.
  static constexpr size_t kObjectsPerBuild = 20000;
  static constexpr size_t kComponentsPerObject = 20000;
  // Objects inside objects, across prefab copies.
  static constexpr int kObjectDepth = 64;
  static constexpr int kPrefabDepth = 16;
  // The prefab text one build may copy in all: a prefab that holds many
  // copies of a prefab that holds many copies... would otherwise grow
  // exponentially.
  static constexpr size_t kPrefabBytesPerBuild = 64u << 20;
};

}  // namespace gf
