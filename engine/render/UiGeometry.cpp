/*
 * Turns images, text and free quads into one growing list of triangles. Shapes are laid out in an
 * element's own frame and cut into quads or fans; Triangle maps them to canvas space, clips them
 * there, and Emit takes them on to the draw's space. The frame, the clip rectangle and the canvas
 * transform are state that stays until it is set again, so they must be set before the shapes they
 * apply to. Triangles keep the order in which they were added, which OpaqueCover relies on to find
 * what hides everything before it.
 */
#include "engine/render/UiGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/UiAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace gf {
namespace {

// Premultiplies and rounds to bytes, clamping each channel first: (1, 0.5, 0, 0.5) becomes (128,
// 64, 0, 128).
void ToBytes(const Color& straight, uint8_t out[4]) {
  const float a = std::clamp(straight.w, 0.0f, 1.0f);
  for (int i = 0; i < 3; ++i)
    out[i] = static_cast<uint8_t>(std::lround(std::clamp(straight[i], 0.0f, 1.0f) * a * 255.0f));
  out[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
}

struct ClipVertex {
  Vec2 p;
  Vec2 uv;
};

// Keeps the part of a convex polygon on the inner side of one edge.
void ClipEdge(std::vector<ClipVertex>& poly, int axis, float limit, bool keepBelow,
              std::vector<ClipVertex>& out) {
  // Walks the polygon's edges from a to b, keeping each inner corner and adding a point where an
  // edge crosses the limit. Corners exactly on the limit count as inside. The result ends up in
  // `poly`; `out` is only working space.
  out.clear();
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const ClipVertex& a = poly[i];
    const ClipVertex& b = poly[(i + 1) % n];
    const bool aIn = keepBelow ? a.p[axis] <= limit : a.p[axis] >= limit;
    const bool bIn = keepBelow ? b.p[axis] <= limit : b.p[axis] >= limit;
    if (aIn) out.push_back(a);
    if (aIn != bIn) {
      // One end is inside and the other is not, so the divisor is not zero. From x = 0 to x = 10
      // with the limit at 4, t is 0.4, and the texture coordinate moves by the same share.
      const float t = (limit - a.p[axis]) / (b.p[axis] - a.p[axis]);
      out.push_back({glm::mix(a.p, b.p, t), glm::mix(a.uv, b.uv, t)});
    }
  }
  poly.swap(out);
}

}  // namespace

size_t UiGeometry::OpaqueCover(Vec2 size, const SpriteInfo& white, Color& colour) const {
  const Vec2 uvLo = glm::min(white.uvTopLeft, white.uvBottomRight);
  const Vec2 uvHi = glm::max(white.uvTopLeft, white.uvBottomRight);
  // Goes back from the newest triangle, so the topmost cover wins. The step is one triangle, not
  // one quad, because clipping can emit an odd number of triangles and shift the pairs. The result
  // is a multiple of 3, as UiRenderer::Draw wants for its first vertex.
  for (size_t end = vertices_.size() / 3 * 3; end >= 6; end -= 3) {
    const UiVertex* q = &vertices_[end - 6];
    bool solid = true;
    Vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 6 && solid; ++i) {
      const UiVertex& v = q[i];
      // Solid means full alpha, picture rather than text, one colour for all six vertices, and
      // texture coordinates within the white sprite.
      solid = v.color[3] == 255 && v.params[0] < 0.5f &&
              std::equal(v.color, v.color + 4, q[0].color) && v.uv.x >= uvLo.x &&
              v.uv.x <= uvHi.x && v.uv.y >= uvLo.y && v.uv.y <= uvHi.y;
      lo = glm::min(lo, Vec2(v.position));
      hi = glm::max(hi, Vec2(v.position));
    }
    if (!solid || lo.x > 0 || lo.y > 0 || hi.x < size.x || hi.y < size.y) continue;
    // Two triangles on the corners of their bounds whose areas add up to
    // it tile it: nothing of the rectangle is left uncovered.
    float area = 0;
    bool corners = true;
    for (int t = 0; t < 2; ++t) {
      const Vec2 a(q[t * 3].position), b(q[t * 3 + 1].position), c(q[t * 3 + 2].position);
      // Half the cross product of two sides is the triangle's area; abs makes the winding
      // irrelevant.
      area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
      // Exact comparison works because lo and hi were copied from these same positions.
      for (const Vec2& p : {a, b, c})
        corners = corners && (p.x == lo.x || p.x == hi.x) && (p.y == lo.y || p.y == hi.y);
    }
    const float box = (hi.x - lo.x) * (hi.y - lo.y);
    if (!corners || std::abs(area - box) > box * 1e-4f) continue;
    colour = Color(q[0].color[0], q[0].color[1], q[0].color[2], 255) / 255.0f;
    return end;
  }
  return 0;
}

// AddImage and AddText call this themselves. Direct calls to AddSprite or AddImageShape use
// whatever frame and clip were set last.
void UiGeometry::SetElement(const Mat4& frame, bool clipped, const UiRect& clipRect) {
  frame_ = frame;
  clipped_ = clipped;
  clip_ = clipRect;
}

void UiGeometry::Emit(const Vec2& canvasPos, const Vec2& uv, const uint8_t color[4],
                      const uint8_t outline[4], const Vec4& params) {
  UiVertex v;
  // Only x, y and z are kept, with no division by w, so the canvas transform has to be affine.
  v.position = Vec3(target_ * Vec4(canvasPos, 0.0f, 1.0f));
  v.uv = uv;
  for (int i = 0; i < 4; ++i) {
    v.color[i] = color[i];
    v.outline[i] = outline[i];
    v.params[i] = params[i];
  }
  vertices_.push_back(v);
}

void UiGeometry::Triangle(const Corner& a, const Corner& b, const Corner& c, const Color& color,
                          const Color& outline, const Vec4& params) {
  uint8_t col[4], out[4];
  ToBytes(color, col);
  ToBytes(outline, out);
  // Clipping happens after this mapping, so a rotated element is still cut by a rectangle that is
  // upright in canvas space.
  auto canvas = [this](Vec2 p) { return Vec2(frame_ * Vec4(p, 0.0f, 1.0f)); };
  if (!clipped_) {
    Emit(canvas(a.p), a.uv, col, out, params);
    Emit(canvas(b.p), b.uv, col, out, params);
    Emit(canvas(c.p), c.uv, col, out, params);
    return;
  }
  // Kept between calls so that clipping doesn't allocate for each triangle.
  static thread_local std::vector<ClipVertex> poly, scratch;
  poly = {{canvas(a.p), a.uv}, {canvas(b.p), b.uv}, {canvas(c.p), c.uv}};
  ClipEdge(poly, 0, clip_.min.x, false, scratch);
  if (!poly.empty()) ClipEdge(poly, 0, clip_.max().x, true, scratch);
  if (!poly.empty()) ClipEdge(poly, 1, clip_.min.y, false, scratch);
  if (!poly.empty()) ClipEdge(poly, 1, clip_.max().y, true, scratch);
  // The clipped polygon is convex, so a fan from its first corner fills it. Four cuts can turn 3
  // corners into at most 7, which makes 5 triangles; fewer than 3 corners emit nothing.
  for (size_t i = 1; i + 1 < poly.size(); ++i) {
    Emit(poly[0].p, poly[0].uv, col, out, params);
    Emit(poly[i].p, poly[i].uv, col, out, params);
    Emit(poly[i + 1].p, poly[i + 1].uv, col, out, params);
  }
}

void UiGeometry::Quad(const UiRect& r, Vec2 uvMin, Vec2 uvMax, const Color& color,
                      const Color& outline, const Vec4& params) {
  // Callers count on this: a fill amount of 0 or a sliced image without room for its middle ends
  // here.
  if (r.size.x <= 0 || r.size.y <= 0) return;
  // uvMin belongs to the lower-left corner, uvMax to the upper-right.
  const Corner ll{r.min, uvMin}, ul{{r.min.x, r.max().y}, {uvMin.x, uvMax.y}}, ur{r.max(), uvMax},
      lr{{r.max().x, r.min.y}, {uvMax.x, uvMin.y}};
  Triangle(ll, ul, ur, color, outline, params);
  Triangle(ll, ur, lr, color, outline, params);
}

void UiGeometry::AddSprite(const UiRect& rect, const SpriteInfo& sprite, const Color& color,
                           bool sliced) {
  const bool hasBorder = sprite.border != Vec4(0);
  if (sliced && hasBorder)
    Sliced(rect, sprite, color, nullptr);
  else
    Quad(rect, sprite.Uv({0, 0}), sprite.Uv({1, 1}), color);
}

// Nine pieces: the corners keep their size, the edges stretch one way, the
// middle both. Borders wider than the rectangle shrink in proportion. With a
// fill clip only the part inside it is drawn (a filled bar that keeps its
// rounded ends).
void UiGeometry::Sliced(const UiRect& rect, const SpriteInfo& sprite, const Color& color,
                        const UiRect* fillClip) {
  float l = sprite.border.x, b = sprite.border.y, r = sprite.border.z, t = sprite.border.w;
  // Borders of 20 and 20 in a width of 30 give k = 0.75, so each becomes 15 and the middle column
  // has no width.
  if (l + r > rect.size.x && l + r > 0) {
    const float k = rect.size.x / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > rect.size.y && b + t > 0) {
    const float k = rect.size.y / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {rect.min.x, rect.min.x + l, rect.max().x - r, rect.max().x};
  const float ys[4] = {rect.min.y, rect.min.y + b, rect.max().y - t, rect.max().y};
  // These use the unshrunk borders: a corner that had to shrink still shows its whole picture,
  // only smaller.
  const float us[4] = {0, sprite.border.x / sprite.size.x, 1 - sprite.border.z / sprite.size.x, 1};
  const float vs[4] = {0, sprite.border.y / sprite.size.y, 1 - sprite.border.w / sprite.size.y, 1};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      UiRect piece = UiRect::FromMinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
      Vec2 f0(us[i], vs[j]), f1(us[i + 1], vs[j + 1]);
      if (fillClip) {
        const UiRect cut = UiRect::Intersect(piece, *fillClip);
        if (cut.size.x <= 0 || cut.size.y <= 0) continue;
        // Texture coordinates follow the cut linearly within the piece.
        const Vec2 a = (cut.min - piece.min) / glm::max(piece.size, Vec2(1e-6f));
        // A piece from x = 10 to 30 cut to 10 to 15 has a.x = 0 and c.x = 0.25, so it shows the
        // first quarter of the piece's texture.
        const Vec2 c = (cut.max() - piece.min) / glm::max(piece.size, Vec2(1e-6f));
        const Vec2 g0 = glm::mix(f0, f1, a), g1 = glm::mix(f0, f1, c);
        f0 = g0;
        f1 = g1;
        piece = cut;
      }
      Quad(piece, sprite.Uv(f0), sprite.Uv(f1), color);
    }
}

// Draws a fan from the centre to the rectangle's outline. A quarter of a square, clockwise from
// the top, starts at 90° and sweeps -90°; the corner at 45° lies between, so the angles are 90°,
// 45° and 0° and two triangles result.
void UiGeometry::Radial(const UiRect& rect, const SpriteInfo& sprite, const Color& color,
                        float amount, int origin, bool clockwise) {
  if (amount <= 0) return;
  const Vec2 c = rect.center();
  const Vec2 half = rect.size * 0.5f;
  // Origin 0 bottom, 1 right, 2 top, 3 left.
  const float start = (-90.0f + 90.0f * static_cast<float>(origin)) * kDegToRad;
  const float sweep = std::min(amount, 1.0f) * 2.0f * kPi * (clockwise ? -1.0f : 1.0f);
  auto edgePoint = [&](float angle) {
    const Vec2 d(std::cos(angle), std::sin(angle));
    // Distance along d to the vertical and to the horizontal sides; the nearer one is where the
    // ray leaves the rectangle. A ray parallel to a side never meets it, hence the huge value.
    const float sx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float sy = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return c + d * std::min(sx, sy);
  };
  // Straight edges between corners: the fan needs only the corners it
  // passes plus its two ends.
  std::vector<float> angles{start};
  const float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x),
                                 std::atan2(-half.y, -half.x), std::atan2(-half.y, half.x)};
  // atan2 gives each corner within one turn only, while start plus sweep can run past it either
  // way, so each corner is also tried some whole turns away.
  for (int turn = -2; turn <= 2; ++turn)
    for (float a : cornerAngles) {
      const float t = a + 2.0f * kPi * static_cast<float>(turn);
      // Progress along the sweep from 0 to 1. Both differences change sign with the direction, so
      // this test and the sort below serve both directions. The two ends are excluded because they
      // are added separately.
      const float rel = (t - start) / sweep;
      if (rel > 0 && rel < 1) angles.push_back(t);
    }
  std::sort(angles.begin() + 1, angles.end(),
            [&](float x, float y) { return (x - start) / sweep < (y - start) / sweep; });
  angles.push_back(start + sweep);
  auto corner = [&](Vec2 p) {
    const Vec2 f = (p - rect.min) / glm::max(rect.size, Vec2(1e-6f));
    return Corner{p, sprite.Uv(f)};
  };
  const Corner centre = corner(c);
  for (size_t i = 0; i + 1 < angles.size(); ++i)
    Triangle(centre, corner(edgePoint(angles[i])), corner(edgePoint(angles[i + 1])), color,
             Color(0), Vec4(0));
}

void UiGeometry::AddImage(const UiDrawItem& item, UiAtlas& atlas) {
  const Image& image = *item.image;
  const SpriteInfo& sprite = image.sprite.empty() ? atlas.white() : atlas.Get(image.sprite);
  SetElement(item.canvasMatrix, item.clipped, item.clipRect);
  AddImageShape(image, item.rect, sprite, item.color);
}

void UiGeometry::AddImageShape(const Image& image, const UiRect& area, const SpriteInfo& sprite,
                               const Color& color) {
  UiRect rect = area;
  if (image.preserveAspect && sprite.size.x > 0 && sprite.size.y > 0 &&
      image.imageType != Image::Type::Sliced) {
    const float aspect = sprite.size.x / sprite.size.y;
    Vec2 size = rect.size;
    // Shrinks the side that is too long: a square sprite in a 200 x 100 rectangle is drawn 100 x
    // 100 in the middle.
    if (size.x / std::max(size.y, 1e-6f) > aspect)
      size.x = size.y * aspect;
    else
      size.y = size.x / aspect;
    rect = {rect.center() - size * 0.5f, size};
  }
  const bool hasBorder = sprite.border != Vec4(0);
  switch (image.imageType) {
    case Image::Type::Simple:
      Quad(rect, sprite.Uv({0, 0}), sprite.Uv({1, 1}), color);
      break;
    case Image::Type::Sliced:
      AddSprite(rect, sprite, color, true);
      break;
    case Image::Type::Filled: {
      const float amount = Clamp01(image.fillAmount);
      if (image.fillMethod == Image::FillMethod::Radial360) {
        Radial(rect, sprite, color, amount, image.fillOrigin, image.fillClockwise);
        break;
      }
      const int axis = image.fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
      UiRect part = rect;
      part.size[axis] *= amount;
      // Origin 1 fills from the right or the top: with 0 to 200 and an amount of 0.25 the part is
      // 150 to 200, and f0 and f1 below become 0.75 and 1. The picture is cropped, not squeezed.
      if (image.fillOrigin == 1) part.min[axis] = rect.max()[axis] - part.size[axis];
      if (hasBorder) {
        Sliced(rect, sprite, color, &part);
      } else {
        Vec2 f0(0), f1(1);
        f0[axis] = (part.min[axis] - rect.min[axis]) / std::max(rect.size[axis], 1e-6f);
        f1[axis] = (part.max()[axis] - rect.min[axis]) / std::max(rect.size[axis], 1e-6f);
        Quad(part, sprite.Uv(f0), sprite.Uv(f1), color);
      }
      break;
    }
  }
}

void UiGeometry::AddText(const UiDrawItem& item, Font& font, UiAtlas& atlas) {
  const Text& text = *item.text;
  if (text.text.empty()) return;
  SetElement(item.canvasMatrix, item.clipped, item.clipRect);
  const TextAlign align = text.alignment == Text::Alignment::Left    ? TextAlign::Left
                          : text.alignment == Text::Alignment::Right ? TextAlign::Right
                                                                     : TextAlign::Center;
  LayoutText(font, text.text, text.fontSize, item.rect, align, block_);
  // Turns the width from em into atlas pixels with kEmPixels, then into the distance units of
  // params.y. The cap holds it at 0.45 however the font constants change.
  const float outlineUnits =
      text.outline
          ? std::min(kOutlineEm * Font::kEmPixels * (128.0f / Font::kPadding) / 255.0f, 0.45f)
          : 0.0f;
  Color outline = kOutlineColor;
  // The outline fades with the text: at a text alpha of 0.5 its own 0.9 becomes 0.45.
  outline.w *= item.color.w;
  const Vec4 params(1.0f, outlineUnits, 1.0f, 0.0f);
  for (const PlacedGlyph& g : block_.glyphs) {
    const Font::Glyph& glyph = font.GetGlyph(g.codepoint, atlas);
    if (!glyph.visible) continue;
    // Glyph offsets and sizes are per unit of font size. y points up, so the rectangle's lower
    // edge is the top minus the height.
    const Vec2 topLeft = g.pen + glyph.offset * text.fontSize;
    const Vec2 size = glyph.size * text.fontSize;
    const UiRect r{{topLeft.x, topLeft.y - size.y}, size};
    Quad(r, {glyph.uvTopLeft.x, glyph.uvBottomRight.y}, {glyph.uvBottomRight.x, glyph.uvTopLeft.y},
         item.color, outline, params);
  }
}

// Corners go lower left, upper left, upper right, lower right, to match the texture coordinates
// below. They are already in the draw's space, so the frame, clip and canvas transform are not
// applied.
void UiGeometry::AddQuadDirect(const Vec3 corners[4], const SpriteInfo& sprite,
                               const Color& color) {
  uint8_t col[4], none[4] = {0, 0, 0, 0};
  ToBytes(color, col);
  const Vec2 uv[4] = {sprite.Uv({0, 0}), sprite.Uv({0, 1}), sprite.Uv({1, 1}), sprite.Uv({1, 0})};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) {
    UiVertex v;
    v.position = corners[i];
    v.uv = uv[i];
    for (int k = 0; k < 4; ++k) {
      v.color[k] = col[k];
      v.outline[k] = none[k];
      v.params[k] = 0;
    }
    vertices_.push_back(v);
  }
}

}  // namespace gf
