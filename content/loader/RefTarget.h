#pragma once

#include <functional>
#include <string>

#include "engine/core/BoundEvent.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

class SceneObject;

// A reference written in content data, resolved once every object of the
// build exists. `path` is as written: "#A/B" from the root of the file it was
// written in (a prefab's own root, or the scene), "." the owning object,
// "./A" and "../A" relative to it.
struct PendingRef {
  enum class Kind { Object, Component, Event };
  Kind kind = Kind::Object;
  std::string path;
  std::string where;  // "file: #Object: Type.field", for messages
  SceneObject* owner = nullptr;
  SceneObject* fileRoot = nullptr;  // null: the scene
  std::string typeName;             // wanted component type
  std::function<void(SceneObject*)> assignObject;
  std::function<bool(SceneObject&)> assignComponent;
  // Events: the call name, its argument, the event to add it to.
  std::string call;
  MethodArg arg;
  BoundEvent* event = nullptr;
};

}  // namespace gf
