#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/nav/NavLayout.h"
#include "engine/nav/NavMeshBuilder.h"

namespace gf {

// The last few meshes built, keyed by their layout, so a layout seen before
// (a scene loaded again, an unlock undone) needs no Recast build. The least
// recently used entry goes first. Entries hold their layout and are matched
// on it in full, so a hash collision can never hand out the wrong mesh.
class NavMeshCache {
 public:
  explicit NavMeshCache(size_t capacity = 8) : capacity_(capacity == 0 ? 1 : capacity) {}

  // The mesh built for exactly this (canonical) layout, or null.
  std::shared_ptr<const NavMeshData> Find(uint64_t hash, const NavLayout& layout);
  void Insert(uint64_t hash, const NavLayout& layout, std::shared_ptr<const NavMeshData> data);

  size_t size() const { return entries_.size(); }
  int hits() const { return hits_; }

 private:
  struct Entry {
    uint64_t hash = 0;
    NavLayout layout;
    std::shared_ptr<const NavMeshData> data;
    uint64_t lastUse = 0;
  };

  size_t capacity_;
  std::vector<Entry> entries_;
  uint64_t clock_ = 0;
  int hits_ = 0;
};

}  // namespace gf
