#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/WorldShape.h"

namespace gf {

// A uniform grid of cubic cells over the world, hashed so that only cells in
// use take memory. An entry is an id (the physics world's proxy index) with
// its bounds, filed in every cell the bounds touch; queries test the bounds
// from the cell itself, so what is merely nearby costs a sequential read.
// Entries that would cover more than kMaxCellsPerEntry cells (huge grounds)
// go on a separate list that every query visits. Cells are never freed, so
// after warm-up inserting, updating and erasing allocate nothing.
class SpatialHash {
 public:
  struct CellRange {
    int32_t lo[3] = {0, 0, 0};
    int32_t hi[3] = {-1, -1, -1};
    int64_t CellCount() const;
    friend bool operator==(const CellRange&, const CellRange&) = default;
  };

  static constexpr int64_t kMaxCellsPerEntry = 64;

  // Cell edge in world units; only valid while the grid is empty.
  explicit SpatialHash(float cellSize = 4.0f);
  void SetCellSize(float cellSize);
  float cellSize() const { return cellSize_; }
  bool empty() const { return entries_ == 0; }

  // Cells covered by finite bounds; coordinates beyond about ±1 million
  // cells are clamped to the edge cells.
  CellRange RangeOf(const Aabb& bounds) const;

  // `range` must be RangeOf(bounds).
  void Insert(uint32_t id, const CellRange& range, const Aabb& bounds);
  // New bounds within the same cells.
  void Update(uint32_t id, const CellRange& range, const Aabb& bounds);
  // `range` must be the one the id was inserted with.
  void Erase(uint32_t id, const CellRange& range);

  // Calls visit(id) for every entry whose bounds touch `area`. An entry
  // covering several of the cells is visited once per cell; callers filter
  // duplicates. visit must not insert, update or erase.
  template <class Visit>
  void Query(const Aabb& area, Visit&& visit) const;

 private:
  struct Entry {
    Aabb bounds;
    uint32_t id;
  };
  struct Cell {
    int32_t coord[3];
    std::vector<Entry> entries;
  };

  static uint64_t KeyOf(int32_t x, int32_t y, int32_t z);
  size_t SlotOf(uint64_t key) const;
  int32_t FindCell(uint64_t key) const;
  int32_t FindOrAddCell(int32_t x, int32_t y, int32_t z);
  void Grow();
  bool IsLarge(const CellRange& r) const { return r.CellCount() > kMaxCellsPerEntry; }
  template <class Visit>
  static void VisitEntries(const std::vector<Entry>& entries, const Aabb& area, Visit& visit);

  float cellSize_;
  float inverseCellSize_;
  size_t entries_ = 0;
  // Open addressing, power-of-two capacity; a slot holds a cell index or -1.
  std::vector<uint64_t> keys_;
  std::vector<int32_t> slots_;
  int shift_ = 64;  // 64 - log2(capacity)
  std::vector<Cell> cells_;
  std::vector<Entry> large_;
};

template <class Visit>
void SpatialHash::VisitEntries(const std::vector<Entry>& entries, const Aabb& area, Visit& visit) {
  for (const Entry& e : entries)
    if (e.bounds.Overlaps(area)) visit(e.id);
}

template <class Visit>
void SpatialHash::Query(const Aabb& area, Visit&& visit) const {
  VisitEntries(large_, area, visit);
  const CellRange range = RangeOf(area);
  if (range.CellCount() <= 0 || cells_.empty()) return;
  // A query wider than the cells in use walks the cells instead of the range.
  if (range.CellCount() > static_cast<int64_t>(cells_.size())) {
    for (const Cell& cell : cells_) {
      bool inside = true;
      for (int i = 0; i < 3; ++i)
        inside = inside && cell.coord[i] >= range.lo[i] && cell.coord[i] <= range.hi[i];
      if (inside) VisitEntries(cell.entries, area, visit);
    }
    return;
  }
  for (int32_t x = range.lo[0]; x <= range.hi[0]; ++x)
    for (int32_t y = range.lo[1]; y <= range.hi[1]; ++y)
      for (int32_t z = range.lo[2]; z <= range.hi[2]; ++z) {
        const int32_t c = FindCell(KeyOf(x, y, z));
        if (c >= 0) VisitEntries(cells_[static_cast<size_t>(c)].entries, area, visit);
      }
}

}  // namespace gf
