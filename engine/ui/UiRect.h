#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace gf {

// An axis-aligned rectangle: its lower-left corner and its size (y up). The
// unit is the caller's: canvas units, screen pixels or an element's own frame.
struct UiRect {
  Vec2 min{0, 0};
  Vec2 size{0, 0};

  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  // Edges count as inside, so a rectangle of size 0 still contains its point.
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  // The overlap, of size 0 when the two do not meet.
  static UiRect Intersect(const UiRect& a, const UiRect& b) {
    const Vec2 lo = glm::max(a.min, b.min);
    const Vec2 hi = glm::max(lo, glm::min(a.max(), b.max()));
    return {lo, hi - lo};
  }
  static UiRect FromMinMax(Vec2 lo, Vec2 hi) { return {lo, hi - lo}; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace gf
