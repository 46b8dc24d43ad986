/*
 * Stores active and enabled flags and passes a change on to the world when it can take effect now.
 * An object under an inactive parent, or a component not yet awake, just keeps the flag. Attaching
 * to a woken, active object calls Awake directly, then asks the world to enable the component.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/World.h"

namespace gf {

SceneObject::SceneObject(World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_.parent();
  const bool parentActive = !parent || parent->gameObject().activeInHierarchy_;
  if (!parentActive) return;
  if (active)
    world_->BecameActive(*this);
  else
    world_->BecameInactive(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  if (awakePending_ || !activeInHierarchy_) return;
  c.awoken_ = true;
  c.Awake();
  // Awake itself may have changed these flags, so they are read again afterwards.
  if (c.enabled_ && activeInHierarchy_ && !c.live_) world_->Enable(c);
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (const Transform* p = transform_.parent(); p; p = p->parent())
    path = p->gameObject().name() + "/" + path;
  return path;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_ || object_->awakePending_ || !object_->activeInHierarchy_ || !awoken_) return;
  if (enabled)
    object_->world_->Enable(*this);
  else if (live_)
    object_->world_->Disable(*this);
}

}  // namespace gf
