/*
 * Keeps a list of callbacks per topic and runs them when the topic is posted. The free functions
 * reach the dispatcher through Instance, which makes one on demand; with no current world it gives
 * null, and registering or posting does nothing. Awake and OnDestroy keep s_instance on a single
 * component. Posting works on a copy of the list, so handlers may register, remove or post
 * themselves.
 */
#include "game/core/EventDispatcher.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace gf::Observer {

EventDispatcher* EventDispatcher::Instance() {
  if (s_instance) return s_instance;
  World* world = World::Current();
  if (!world) return nullptr;
  SceneObject* object = world->CreateObject("Singleton - EventDispatcher");
  // Awake (which sets s_instance) runs inside AddComponent on a live object;
  // inside a scene build it waits, so take the instance here either way.
  auto& dispatcher = object->AddComponent<EventDispatcher>();
  s_instance = &dispatcher;
  return s_instance;
}

void EventDispatcher::Awake() {
  // A later dispatcher removes its whole object and leaves the first in charge.
  if (s_instance && s_instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  s_instance = this;
}

void EventDispatcher::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the surviving dispatcher.
  if (s_instance != this) return;
  ClearAllListener();
  s_instance = nullptr;
}

void EventDispatcher::RegisterListener(EventID eventID, EventCallback callback) {
  auto& list = _listeners[eventID];
  if (!callback.empty()) list.push_back(callback);
}

void EventDispatcher::PostEvent(EventID eventID, const std::any& param) {
  auto it = _listeners.find(eventID);
  if (it == _listeners.end()) return;
  if (it->second.empty()) {
    _listeners.erase(it);
    return;
  }
  // Buffers are added the first time a nesting depth is reached, then reused.
  if (depth_ == snapshots_.size()) snapshots_.emplace_back();
  std::vector<EventCallback>& snapshot = snapshots_[depth_];
  // A callback removed by an earlier handler still runs in this post, so its owner must live until
  // the post ends.
  snapshot.assign(it->second.begin(), it->second.end());
  ++depth_;
  for (const EventCallback& callback : snapshot) callback(param);
  --depth_;
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
  auto it = _listeners.find(eventID);
  if (it == _listeners.end()) return;
  auto& list = it->second;
  auto last = std::find(list.rbegin(), list.rend(), callback);
  // A reverse iterator's base is one place further on, hence the step. Removing A from A, B, A
  // leaves A, B.
  if (last != list.rend()) list.erase(std::next(last).base());
}

void EventDispatcher::ClearAllListener() {
  _listeners.clear();
}

int EventDispatcher::ListenerCount(EventID eventID) const {
  auto it = _listeners.find(eventID);
  return it == _listeners.end() ? -1 : static_cast<int>(it->second.size());
}

void RegisterListener(const Component*, EventID eventID, EventCallback callback) {
  if (auto* d = EventDispatcher::Instance()) d->RegisterListener(eventID, callback);
}

void PostEvent(const Component*, EventID eventID, const std::any& param) {
  if (auto* d = EventDispatcher::Instance()) d->PostEvent(eventID, param);
}

void PostEvent(const Component* sender, EventID eventID) {
  PostEvent(sender, eventID, std::any());
}

GF_REGISTER_COMPONENT(EventDispatcher);

}  // namespace gf::Observer
