/*
 * Buckets bounding boxes by id into a uniform grid of cubic cells, so that boxes near each other
 * share cells. A box's corners become an inclusive range of cell coordinates, and its id and
 * bounds are copied into each cell of that range, or into one separate list when the range counts
 * as large. Cells sit in a dense array, found through an open-addressed table of packed coordinate
 * keys. Update and Erase walk the range they are given, so it must be the one the id was inserted
 * with.
 */
#include "engine/physics/SpatialHash.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace gf {
namespace {

constexpr int32_t kCoordLimit = (1 << 20) - 1;  // 21 bits per axis in a key

// NaN fails the first comparison and lands on the lower limit. Truncation rounds towards zero, so
// negatives need the correction: -0.5 truncates to 0, which is greater, giving cell -1.
int32_t CellCoord(float world, float inverseCellSize) {
  const float c = world * inverseCellSize;
  // Clamped as floats: converting an out-of-range float to int is undefined.
  if (!(c > -kCoordLimit)) return -kCoordLimit;
  if (!(c < kCoordLimit)) return kCoordLimit;
  const int32_t truncated = static_cast<int32_t>(c);
  return c < static_cast<float>(truncated) ? truncated - 1 : truncated;  // floor
}

template <class Entries>
auto FindId(Entries& entries, uint32_t id) {
  auto it =
      std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e.id == id; });
  assert(it != entries.end() && "the id was never inserted there");
  return it;
}

// Fills the gap with the last entry, so erasing doesn't keep the order of entries.
template <class Entries>
void EraseId(Entries& entries, uint32_t id) {
  auto it = FindId(entries, id);
  if (it == entries.end()) return;
  *it = entries.back();
  entries.pop_back();
}

template <class Entries>
void UpdateId(Entries& entries, uint32_t id, const Aabb& bounds) {
  auto it = FindId(entries, id);
  if (it != entries.end()) it->bounds = bounds;
}

}  // namespace

// Both ends count, so lo 2 and hi 4 span three cells. At the coordinate limits the product is
// (2^21 - 1)^3, which still fits in int64_t.
int64_t SpatialHash::CellRange::CellCount() const {
  int64_t n = 1;
  for (int i = 0; i < 3; ++i) {
    if (hi[i] < lo[i]) return 0;
    n *= static_cast<int64_t>(hi[i]) - lo[i] + 1;
  }
  return n;
}

SpatialHash::SpatialHash(float cellSize) {
  SetCellSize(cellSize);
}

void SpatialHash::SetCellSize(float cellSize) {
  assert(empty() && "the cell size can change only while the grid is empty");
  if (!empty()) return;
  cellSize_ = cellSize > 0.01f && std::isfinite(cellSize) ? cellSize : 4.0f;
  inverseCellSize_ = 1.0f / cellSize_;
  keys_.clear();
  slots_.clear();
  // A shift by 64 would be undefined, but FindCell returns before hashing while there are no
  // slots, and Grow sets a real shift first.
  shift_ = 64;
  cells_.clear();
  large_.clear();
}

SpatialHash::CellRange SpatialHash::RangeOf(const Aabb& b) const {
  CellRange r;
  for (int i = 0; i < 3; ++i) {
    r.lo[i] = CellCoord(b.min[i], inverseCellSize_);
    r.hi[i] = CellCoord(b.max[i], inverseCellSize_);
  }
  return r;
}

// The offset maps -kCoordLimit..kCoordLimit to 1..2^21 - 1, so the three fields never overlap and
// distinct cells get distinct keys.
uint64_t SpatialHash::KeyOf(int32_t x, int32_t y, int32_t z) {
  auto bits = [](int32_t v) { return static_cast<uint64_t>(v + kCoordLimit + 1) & 0x1FFFFF; };
  return (bits(x) << 42) | (bits(y) << 21) | bits(z);
}

size_t SpatialHash::SlotOf(uint64_t key) const {
  // Fibonacci hashing: the top bits of the product depend on every key bit.
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
}

int32_t SpatialHash::FindCell(uint64_t key) const {
  if (slots_.empty()) return -1;
  const size_t mask = slots_.size() - 1;
  // Linear probing ends at a free slot; one always exists because the table is kept at most half
  // full.
  for (size_t i = SlotOf(key);; i = (i + 1) & mask) {
    if (slots_[i] < 0) return -1;
    if (keys_[i] == key) return slots_[i];
  }
}

int32_t SpatialHash::FindOrAddCell(int32_t x, int32_t y, int32_t z) {
  const uint64_t key = KeyOf(x, y, z);
  if (const int32_t found = FindCell(key); found >= 0) return found;
  // With 256 slots, the 129th cell triggers growth. This must precede the probe, since growing
  // changes both mask and shift.
  if ((cells_.size() + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  size_t i = SlotOf(key);
  while (slots_[i] >= 0) i = (i + 1) & mask;
  const int32_t index = static_cast<int32_t>(cells_.size());
  keys_[i] = key;
  slots_[i] = index;
  cells_.push_back(Cell{{x, y, z}, {}});
  return index;
}

void SpatialHash::Grow() {
  const size_t capacity = slots_.empty() ? 256 : slots_.size() * 2;
  keys_.assign(capacity, 0);
  slots_.assign(capacity, -1);
  shift_ = 64;
  // 256 slots take eight halvings, leaving a shift of 56 and thus an 8-bit slot index.
  for (size_t c = capacity; c > 1; c >>= 1) --shift_;
  const size_t mask = capacity - 1;
  for (size_t c = 0; c < cells_.size(); ++c) {
    const Cell& cell = cells_[c];
    const uint64_t key = KeyOf(cell.coord[0], cell.coord[1], cell.coord[2]);
    size_t i = SlotOf(key);
    while (slots_[i] >= 0) i = (i + 1) & mask;
    keys_[i] = key;
    slots_[i] = static_cast<int32_t>(c);
  }
}

void SpatialHash::Insert(uint32_t id, const CellRange& range, const Aabb& bounds) {
  ++entries_;
  if (IsLarge(range)) {
    large_.push_back({bounds, id});
    return;
  }
  for (int32_t x = range.lo[0]; x <= range.hi[0]; ++x)
    for (int32_t y = range.lo[1]; y <= range.hi[1]; ++y)
      for (int32_t z = range.lo[2]; z <= range.hi[2]; ++z)
        cells_[static_cast<size_t>(FindOrAddCell(x, y, z))].entries.push_back({bounds, id});
}

void SpatialHash::Update(uint32_t id, const CellRange& range, const Aabb& bounds) {
  if (IsLarge(range)) {
    UpdateId(large_, id, bounds);
    return;
  }
  for (int32_t x = range.lo[0]; x <= range.hi[0]; ++x)
    for (int32_t y = range.lo[1]; y <= range.hi[1]; ++y)
      for (int32_t z = range.lo[2]; z <= range.hi[2]; ++z) {
        const int32_t c = FindCell(KeyOf(x, y, z));
        if (c >= 0) UpdateId(cells_[static_cast<size_t>(c)].entries, id, bounds);
      }
}

// Emptied cells stay in place, so the indices held in slots_ remain valid and probe chains stay
// unbroken.
void SpatialHash::Erase(uint32_t id, const CellRange& range) {
  if (entries_ > 0) --entries_;
  if (IsLarge(range)) {
    EraseId(large_, id);
    return;
  }
  for (int32_t x = range.lo[0]; x <= range.hi[0]; ++x)
    for (int32_t y = range.lo[1]; y <= range.hi[1]; ++y)
      for (int32_t z = range.lo[2]; z <= range.hi[2]; ++z) {
        const int32_t c = FindCell(KeyOf(x, y, z));
        if (c >= 0) EraseId(cells_[static_cast<size_t>(c)].entries, id);
      }
}

}  // namespace gf
