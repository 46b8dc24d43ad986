/*
 * Runs the stored builder inside a world build scope and commits only when it returns an object;
 * failures are logged and give null.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace gf {

SceneObject* Prefab::Instantiate(World& world, Transform* parent) const {
  if (!builder_) {
    Log::Error("prefab " + assetPath() + ": nothing to build");
    return nullptr;
  }
  World::BuildScope scope(world);
  std::string error;
  SceneObject* object = builder_(world, parent, error);
  if (!object) {
    Log::Error("prefab " + assetPath() + ": " + error);
    return nullptr;
  }
  scope.Commit();
  return object;
}

SceneObject* Prefab::Instantiate(Transform* parent) const {
  // Without a current world this returns null and logs nothing.
  World* world = World::Current();
  return world ? Instantiate(*world, parent) : nullptr;
}

}  // namespace gf
