#pragma once

namespace gf {

// Places rectangles in a square texture, shelf by shelf (rows of similar
// height), with a gap between them so linear filtering never bleeds.
class AtlasPacker {
 public:
  struct Slot {
    int x = 0, y = 0, width = 0, height = 0;
  };

  AtlasPacker(int width, int height, int gap = 2) : width_(width), height_(height), gap_(gap) {}
  // False when the rectangle does not fit any more.
  bool Place(int width, int height, Slot& out);
  int usedHeight() const { return shelfY_ + shelfHeight_; }

 private:
  int width_, height_, gap_;
  int cursorX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
};

}  // namespace gf
