/*
 * Fills a shelf from left to right and starts the next one below the tallest rectangle so far.
 */
#include "engine/render/AtlasPacker.h"

#include <algorithm>

namespace gf {

bool AtlasPacker::Place(int width, int height, Slot& out) {
  if (width <= 0 || height <= 0 || width + gap_ > width_) return false;
  if (cursorX_ + width + gap_ > width_) {
    shelfY_ += shelfHeight_;
    cursorX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height + gap_ > height_) return false;
  // With a gap of 2, a first 10 by 10 rectangle lands at (2, 2).
  out = {cursorX_ + gap_, shelfY_ + gap_, width, height};
  cursorX_ += width + gap_;
  shelfHeight_ = std::max(shelfHeight_, height + gap_);
  return true;
}

}  // namespace gf
