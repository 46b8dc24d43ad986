#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Transform.h"

namespace gf {

// A node of a scene: name, tag, active flag, transform, components. Objects are
// created and destroyed only through the World (World::CreateObject,
// World::Destroy), which owns them.
class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating runs Awake (first time) and OnEnable on the components of every
  // object that becomes active in the hierarchy; deactivating runs OnDisable.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  ObjectHandle handle() const { return handle_; }
  // The build index of the scene the object belongs to; kept-alive objects
  // keep the index of the scene they were made in.
  int sceneIndex() const { return sceneIndex_; }
  bool keptAcrossLoads() const { return keptAcrossLoads_; }
  // True from the moment Destroy is requested until the object is gone.
  bool destroyRequested() const { return destroyRequested_; }

  // Adds a component. On an active object outside a scene build, Awake and
  // OnEnable run before this returns; Start runs before the next update.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Slash-separated path from the root ("Shop/StallTomato"), for messages.
  std::string Path() const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  SceneObject(World* world, std::string name);
  void Attach(std::unique_ptr<Component> component);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  ObjectHandle handle_;
  int sceneIndex_ = -1;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins the world
  bool keptAcrossLoads_ = false;
  bool destroyRequested_ = false;
  bool awakePending_ = true;  // built but not woken yet (scene build)
  bool removed_ = false;      // being freed by World::RemoveObjects
};

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents(out);
  for (Transform* child : transform_.children())
    child->gameObject().GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o;
       o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

inline Transform& Component::transform() const {
  return object_->transform();
}
inline World& Component::world() const {
  return object_->world();
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace gf
