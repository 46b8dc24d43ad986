#pragma once

#include <cstddef>
#include <vector>

namespace gf {

// The enabled instances of one component type, for the renderer to walk
// without searching the scene. A component adds itself in OnEnable and removes
// itself in OnDisable; removal is O(1) and does not keep order.
template <class T>
class LiveList {
 public:
  static const std::vector<T*>& items() { return items_; }

  static void Add(T* item, std::ptrdiff_t& slot) {
    if (slot >= 0) return;
    slot = static_cast<std::ptrdiff_t>(items_.size());
    items_.push_back(item);
  }
  static void Remove(std::ptrdiff_t& slot) {
    if (slot < 0) return;
    T* last = items_.back();
    items_[static_cast<size_t>(slot)] = last;
    last->liveSlot_ = slot;
    items_.pop_back();
    slot = -1;
  }

 private:
  static inline std::vector<T*> items_;
};

}  // namespace gf
