/*
 * Stores a picture as tightly packed rows of four bytes per pixel and converts to and from float
 * colours at its edges. At() and Set() check their coordinates and then index through Row(), which
 * does not check. WritePng() encodes the pixels into memory through AppendToVector() before it
 * opens the file.
 */
#include "engine/render/Bitmap.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace gf {
namespace {

uint8_t ToByte(float v) {
  // Rounds to the nearest step, so 0.5 becomes 127.5 and is stored as 128; values outside 0 to 1
  // are clamped first.
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void AppendToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

void Bitmap::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Widened before multiplying so a large picture does not overflow int. Old pixels are not kept:
  // all become transparent black.
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

Color Bitmap::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0);
  const uint8_t* p = Row(y) + static_cast<size_t>(x) * 4;
  return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Bitmap::Set(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = Row(y) + static_cast<size_t>(x) * 4;
  for (int i = 0; i < 4; ++i) p[i] = ToByte(color[i]);
}

void Bitmap::FlipRows() {
  const size_t stride = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> scratch(stride);
  // Swaps rows from both ends inwards; with an odd height the middle row stays where it is.
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    std::memcpy(scratch.data(), Row(top), stride);
    std::memcpy(Row(top), Row(bottom), stride);
    std::memcpy(Row(bottom), scratch.data(), stride);
  }
}

bool Bitmap::WritePng(const std::filesystem::path& file, std::string& error) const {
  if (empty()) {
    error = "cannot write " + file.string() + ": there is no picture";
    return false;
  }
  // Encoded in memory first so a failing disk is reported with its reason.
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(AppendToVector, &png, width_, height_, 4, pixels_.data(),
                              width_ * 4)) {
    error = "cannot write " + file.string() + ": PNG encoding failed";
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // Flushed inside the test because the stream buffers: a full disk may show up only when the
  // bytes are pushed out.
  if (!out ||
      !out.write(reinterpret_cast<const char*>(png.data()),
                 static_cast<std::streamsize>(png.size())) ||
      !out.flush()) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace gf
