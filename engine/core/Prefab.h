#pragma once

#include <functional>
#include <string>

#include "engine/core/Asset.h"

namespace gf {

class SceneObject;
class Transform;
class World;

// A template of scene objects (a scene-object template in the editor's terms).
// The content loader supplies the builder; Instantiate makes a copy in the
// world, woken at once (Awake and OnEnable run before it returns).
class Prefab : public Asset {
  GF_ASSET(Prefab)

 public:
  using Builder = std::function<SceneObject*(World& world, Transform* parent, std::string& error)>;

  Prefab() = default;
  explicit Prefab(Builder builder) : builder_(std::move(builder)) {}
  void SetBuilder(Builder builder) { builder_ = std::move(builder); }

  // A new copy at the template's own pose (under parent, if given), or null
  // with a logged error when the template cannot be built.
  SceneObject* Instantiate(World& world, Transform* parent = nullptr) const;
  SceneObject* Instantiate(Transform* parent = nullptr) const;

 private:
  Builder builder_;
};

}  // namespace gf
