#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace gf {

// An RGBA8 picture in memory, rows from the top. Screenshots, generated
// sprites and glyphs pass through it on their way to the GPU or a PNG.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height) { Resize(width, height); }

  void Resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // (x, y) from the top-left; out of range reads transparent black and
  // writes nothing.
  Color At(int x, int y) const;
  void Set(int x, int y, const Color& color);
  uint8_t* Row(int y) {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * 4;
  }
  const uint8_t* Row(int y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * 4;
  }
  void FlipRows();

  // Writes a PNG; false with `error` ("cannot write shot.png: ...") on failure.
  bool WritePng(const std::filesystem::path& file, std::string& error) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace gf
