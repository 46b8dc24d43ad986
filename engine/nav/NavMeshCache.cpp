/*
 * Scans the stored meshes linearly and stamps each use from a counter that orders eviction.
 */
#include "engine/nav/NavMeshCache.h"

#include <algorithm>
#include <utility>

namespace gf {

std::shared_ptr<const NavMeshData> NavMeshCache::Find(uint64_t hash, const NavLayout& layout) {
  for (Entry& e : entries_) {
    // Both must match: build settings are not compared here, NavWorld only mixes them into the
    // hash.
    if (e.hash == hash && e.layout == layout) {
      e.lastUse = ++clock_;
      ++hits_;
      return e.data;
    }
  }
  return nullptr;
}

void NavMeshCache::Insert(uint64_t hash, const NavLayout& layout,
                          std::shared_ptr<const NavMeshData> data) {
  if (entries_.size() >= capacity_) {
    // Capacity is at least 1, so a full cache has an entry to evict.
    auto oldest =
        std::min_element(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    entries_.erase(oldest);
  }
  entries_.push_back({hash, layout, std::move(data), ++clock_});
}

}  // namespace gf
