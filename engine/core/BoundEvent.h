#pragma once

#include <functional>
#include <vector>

namespace gf {

// An event with listeners set in scene data (calls on other objects, resolved
// by the loader) and listeners added by code. Invoke runs the scene-data calls
// first, in array order, then the code listeners in the order added.
class BoundEvent {
 public:
  using Listener = std::function<void()>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void AddPersistentCall(Listener call) { persistent_.push_back(std::move(call)); }
  size_t persistentCount() const { return persistent_.size(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Listeners added while invoking run from the next Invoke.
  void Invoke() const;

 private:
  std::vector<Listener> persistent_;
  std::vector<Listener> listeners_;
};

}  // namespace gf
