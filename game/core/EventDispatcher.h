#pragma once

#include <any>
#include <deque>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/EventCallback.h"
#include "game/core/EventID.h"

namespace gf::Observer {

// The scene-wide publish/subscribe channel. One per scene, made on first use;
// delivery is synchronous, in registration order, over the list as it stood
// when the post began.
class EventDispatcher : public Component {
  GF_COMPONENT(EventDispatcher)

 public:
  // The live dispatcher; made on a new object "Singleton - EventDispatcher"
  // when there is none.
  static EventDispatcher* Instance();
  static void SetInstance(EventDispatcher*) {}  // exists; does nothing
  static bool HasInstance() { return s_instance != nullptr; }

  // Appends the callback; no duplicate check. An empty callback adds nothing
  // but leaves the topic present.
  void RegisterListener(EventID eventID, EventCallback callback);
  // Runs every handler of the topic once with the payload. A topic whose list
  // is empty is removed.
  void PostEvent(EventID eventID, const std::any& param = {});
  // Removes the last registration equal to the callback; the topic stays.
  void RemoveListener(EventID eventID, const EventCallback& callback);
  void ClearAllListener();

  // Number of registrations of a topic, or -1 when the topic is absent.
  int ListenerCount(EventID eventID) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline EventDispatcher* s_instance = nullptr;
  std::map<EventID, std::vector<EventCallback>> _listeners;
  // One snapshot buffer per nesting level of posts; a deque keeps outer
  // buffers in place while inner posts add levels.
  std::deque<std::vector<EventCallback>> snapshots_;
  size_t depth_ = 0;
};

// Conveniences for any component; the first argument is the caller and is
// not used.
void RegisterListener(const Component* listener, EventID eventID, EventCallback callback);
void PostEvent(const Component* sender, EventID eventID, const std::any& param);
void PostEvent(const Component* sender, EventID eventID);

}  // namespace gf::Observer
