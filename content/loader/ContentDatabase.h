#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace gf {

class Asset;
class Prefab;

// Everything under content/: data assets (data/*.json), prefabs
// (prefabs/*.json) and scene layouts (scenes/*.json, by build index). Loading
// reads and checks every file; building a scene or a prefab copy then only
// fails on a fault of ours, never half-way through bad data.
//
// A prefab copy's "set" gives fields of the copy's components new values:
// a value replaces the prefab's, a list (of references, records or calls)
// is replaced whole, a record keeps the fields the set leaves out, and null
// clears a reference.
//
// Errors are one line: "content/scenes/map1.json: #Shop/StallTomato:
// StallController.listObjectOnStall: capacity must be at least 1".
class ContentDatabase {
 public:
  ContentDatabase();
  ~ContentDatabase();
  ContentDatabase(const ContentDatabase&) = delete;
  ContentDatabase& operator=(const ContentDatabase&) = delete;

  // Reads every asset, prefab and scene description under root.
  bool Load(const std::filesystem::path& root, std::string& error);
  // Builds every scene (and every prefab once) into a scratch world without
  // waking anything, so that a bad reference or value is found at start-up.
  bool CheckScenes(std::string& error) const;

  Asset* FindAsset(std::string_view path) const;
  template <class T>
  T* Find(std::string_view path) const {
    return dynamic_cast<T*>(FindAsset(path));
  }
  const Prefab* FindPrefab(std::string_view path) const;

  bool HasScene(int buildIndex) const;
  int sceneCount() const;
  // Builds the scene's objects into the world (inside the world's current
  // build scope, which the caller commits). See World::SceneSource.
  bool BuildScene(int buildIndex, World& world, std::string& error) const;
  World::SceneSource SceneSource() const;

  // Builds objects from a scene file outside content/ (test fixtures), as
  // LoadSceneNow would: the world's scene is replaced on success.
  bool LoadSceneFile(const std::filesystem::path& file, World& world, std::string& error) const;
  bool LoadSceneText(std::string_view json, const std::string& displayName, World& world,
                     std::string& error) const;

  // Check the text of one scene, prefab or data file as Load and CheckScenes
  // would, against the prefabs and data assets loaded here, and keep nothing.
  bool CheckSceneText(std::string_view json, const std::string& displayName,
                      std::string& error) const;
  bool CheckPrefabText(std::string_view json, const std::string& displayName,
                       std::string& error) const;
  bool CheckDataText(std::string_view json, const std::string& displayName,
                     std::string& error) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gf
