#pragma once

// Internal to the sprite painters: signed-distance shapes and the compositor
// that turns them into premultiplied pictures.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"
#include "engine/render/SpritePainter.h"

namespace gf::sprite {

// Shapes are signed distances in pixels (negative inside), so every edge is
// anti-aliased the same way at any sprite size.
using Field = std::function<float(Vec2)>;

inline float Coverage(float distance) {
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

inline float Circle(Vec2 p, Vec2 c, float r) {
  return glm::length(p - c) - r;
}

inline float RoundRect(Vec2 p, Vec2 lo, Vec2 hi, float r) {
  const Vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f - Vec2(r);
  const Vec2 q = glm::abs(p - c) - half;
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

inline float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - halfWidth;
}

// Distance to a closed polygon (any winding), negative inside.
inline float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

inline std::vector<Vec2> Star(Vec2 c, float outer, float inner, int points, float turn = 0) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float a = kPi * 0.5f + turn + kPi * static_cast<float>(i) / static_cast<float>(points);
    const float r = (i % 2 == 0) ? outer : inner;
    v.emplace_back(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
  }
  return v;
}

// A layer of paint: colour where the field is inside.
struct Layer {
  Field field;
  Color color{1, 1, 1, 1};
};

// Composites layers bottom to top (premultiplied "over") onto what `b`
// already holds, for the pixels whose centres lie in [lo, hi]. Shape space
// has y up from the bottom; rows are stored from the top. A box keeps a small
// picture on a large sprite from paying for every pixel of it.
inline void PaintOver(Bitmap& b, const std::vector<Layer>& layers, Vec2 lo, Vec2 hi) {
  const int h = b.height();
  const int x0 = std::max(static_cast<int>(std::floor(lo.x)), 0);
  const int x1 = std::min(static_cast<int>(std::ceil(hi.x)), b.width());
  const int y0 = std::max(static_cast<int>(std::floor(lo.y)), 0);
  const int y1 = std::min(static_cast<int>(std::ceil(hi.y)), h);
  // Bytes are read and written in place, and a layer that misses a pixel
  // costs only its distance: painting runs at window start, so every pixel's
  // overhead counts.
  const auto toByte = [](float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  for (int sy = y0; sy < y1; ++sy) {
    uint8_t* row = b.Row(h - 1 - sy);
    for (int x = x0; x < x1; ++x) {
      const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(sy) + 0.5f);
      uint8_t* px = row + static_cast<size_t>(x) * 4;
      Color out = Color(px[0], px[1], px[2], px[3]) / 255.0f;
      bool touched = false;
      for (const Layer& l : layers) {
        const float a = Coverage(l.field(p)) * l.color.w;
        if (a <= 0.0f) continue;
        out = Color(Vec3(l.color) * a, a) + out * (1.0f - a);
        touched = true;
      }
      if (touched)
        for (int i = 0; i < 4; ++i) px[i] = toByte(out[i]);
    }
  }
}

// A new picture of `w` × `h` pixels holding the layers over transparency.
inline Bitmap Paint(int w, int h, const std::vector<Layer>& layers) {
  Bitmap b(w, h);
  PaintOver(b, layers, Vec2(0), Vec2(static_cast<float>(w), static_cast<float>(h)));
  return b;
}

inline SpriteArt Art(std::string name, Bitmap pixels, Vec4 border = Vec4(0)) {
  return {std::move(name), std::move(pixels), border};
}

}  // namespace gf::sprite
