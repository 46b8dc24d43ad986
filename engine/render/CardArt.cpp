#include "engine/render/CardArt.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/render/SpriteShapes.h"

namespace gf {
namespace {

using namespace sprite;

constexpr float kWidth = static_cast<float>(kCardWidth);
constexpr float kHeight = static_cast<float>(kCardHeight);
constexpr float kCorner = 26;
constexpr float kRim = 7;
// Pictures are drawn about the card's centre; this box holds any of them
// with its outline, shadow and edge.
constexpr float kPictureReach = 84;
constexpr float kOutline = 6;
const Vec2 kCentre(kWidth * 0.5f, kHeight * 0.5f);

using Outline = std::vector<Vec2>;

float CardShape(Vec2 p) {
  return RoundRect(p, {0, 0}, {kWidth, kHeight}, kCorner);
}

float BodyShape(Vec2 p) {
  return RoundRect(p, {kRim, kRim}, {kWidth - kRim, kHeight - kRim}, kCorner - kRim);
}

// Two families of diagonal lines about the centre: a diamond lattice.
float Lattice(Vec2 p, float spacing, float halfWidth) {
  const Vec2 d = p - kCentre;
  const float u = (d.x + d.y) * 0.70710678f, v = (d.x - d.y) * 0.70710678f;
  const float du = std::abs(u - spacing * std::round(u / spacing));
  const float dv = std::abs(v - spacing * std::round(v / spacing));
  return std::min(du, dv) - halfWidth;
}

Bitmap PaintBack() {
  const Color gold(0.96f, 0.79f, 0.34f, 1), deep(0.14f, 0.23f, 0.58f, 1);
  const Color weave(0.21f, 0.33f, 0.72f, 1), cream(1.0f, 0.96f, 0.84f, 1);
  Bitmap back =
      Paint(kCardWidth, kCardHeight,
            {{CardShape, gold},
             {[](Vec2 p) {
                return RoundRect(p, {9, 9}, {kWidth - 9, kHeight - 9}, kCorner - 9);
              },
              deep},
             {[](Vec2 p) {
                return std::max(Lattice(p, 26, 2.2f),
                                RoundRect(p, {22, 22}, {kWidth - 22, kHeight - 22}, 10));
              },
              weave},
             {[](Vec2 p) {
                return std::abs(RoundRect(p, {17, 17}, {kWidth - 17, kHeight - 17}, 12)) - 1.6f;
              },
              Color(gold.x, gold.y, gold.z, 0.85f)}});
  // The emblem: a gold ring round a compass sparkle.
  const Outline sparkle = Star(kCentre, 32, 9, 4);
  const Outline glints = Star(kCentre, 20, 7, 4, kPi * 0.25f);
  constexpr float kEmblem = 52;
  PaintOver(back,
            {{[](Vec2 p) { return Circle(p, kCentre, 50); }, deep},
             {[](Vec2 p) { return std::abs(Circle(p, kCentre, 45)) - 4.5f; }, gold},
             {[glints](Vec2 p) { return Polygon(p, glints); }, Color(gold.x, gold.y, gold.z, 0.7f)},
             {[sparkle](Vec2 p) { return Polygon(p, sparkle) - 1; }, cream}},
            kCentre - Vec2(kEmblem), kCentre + Vec2(kEmblem));
  return back;
}

Bitmap PaintBlankFace() {
  return Paint(
      kCardWidth, kCardHeight,
      {{CardShape, Color(0.86f, 0.79f, 0.66f, 1)}, {BodyShape, Color(1.0f, 0.985f, 0.94f, 1)}});
}

// A picture: its shape about the origin (y up) and its colour.
struct Picture {
  Field shape;
  Color color;
};

// The drop's sides leave its round bottom along tangents, so they meet it
// without a kink.
Field Drop() {
  const Vec2 bottom(0, -12), tip(0, 74);
  const float r = 46, a = std::acos(r / (tip.y - bottom.y));
  const Vec2 side(r * std::sin(a), r * std::cos(a));
  const Outline cone = {tip, bottom + Vec2(-side.x, side.y), bottom + side};
  return [bottom, r, cone](Vec2 q) { return std::min(Circle(q, bottom, r), Polygon(q, cone)); };
}

Field Sun() {
  std::array<Vec2, 8> rays;
  for (size_t k = 0; k < rays.size(); ++k) {
    const float a = kPi * 0.25f * static_cast<float>(k);
    rays[k] = Vec2(std::cos(a), std::sin(a));
  }
  return [rays](Vec2 q) {
    float d = Circle(q, {0, 0}, 34);
    for (const Vec2& ray : rays) d = std::min(d, Segment(q, ray * 47.0f, ray * 63.0f, 7));
    return d;
  };
}

// Polygons are rounded by growing a slightly smaller outline.
Field Rounded(Outline outline, float radius) {
  return [outline = std::move(outline), radius](Vec2 q) { return Polygon(q, outline) - radius; };
}

// One picture per face, in face order. Colours go round the hue wheel and
// through light and dark, and no two shapes are alike.
std::array<Picture, kCardFaceCount> Pictures() {
  const Field triangle = Rounded({{0, 66}, {62, -42}, {-62, -42}}, 7);
  const Field star = Rounded(Star({0, -6}, 70, 30, 5), 3);
  const Outline heartTip = {{-58.5f, 12}, {58.5f, 12}, {0, -58}};
  const Field diamond = Rounded({{0, 70}, {50, 0}, {0, -70}, {-50, 0}}, 4);
  const Field bolt = Rounded({{16, 69}, {-48, -9}, {-5, -9}, {-21, -69}, {48, 14}, {5, 14}}, 3);
  const Field arrowHead = Rounded({{66, 0}, {2, 62}, {2, -62}}, 4);
  const Outline stem = {{0, 0}, {14, -62}, {-14, -62}};
  const Field house =
      Rounded({{0, 68}, {68, 6}, {50, 6}, {50, -60}, {-50, -60}, {-50, 6}, {-68, 6}}, 3);
  const Field crown =
      Rounded({{-52, -58}, {52, -58}, {64, 34}, {30, -4}, {0, 48}, {-30, -4}, {-64, 34}}, 4);
  return {{
      {[](Vec2 q) {
         return Circle(q, {0, 0}, 60);
       },
       Color(0.89f, 0.16f, 0.16f, 1)},
      {[](Vec2 q) {
         return RoundRect(q, {-52, -52}, {52, 52}, 10);
       },
       Color(0.15f, 0.36f, 0.87f, 1)},
      {triangle, Color(0.55f, 0.80f, 0.10f, 1)},
      {star, Color(0.99f, 0.76f, 0.05f, 1)},
      {[heartTip](Vec2 q) {
         return std::min({Circle(q, {-27, 24}, 33), Circle(q, {27, 24}, 33), Polygon(q, heartTip)});
       },
       Color(1.0f, 0.50f, 0.72f, 1)},
      {diamond, Color(0.0f, 0.64f, 0.62f, 1)},
      {[](Vec2 q) {
         return std::min(RoundRect(q, {-20, -62}, {20, 62}, 8),
                         RoundRect(q, {-62, -20}, {62, 20}, 8));
       },
       Color(0.58f, 0.07f, 0.22f, 1)},
      {[](Vec2 q) {
         return std::max(Circle(q, {12, 10}, 60), -Circle(q, {40, 26}, 48));
       },
       Color(0.14f, 0.17f, 0.48f, 1)},
      {[](Vec2 q) { return std::abs(glm::length(q) - 50) - 12; }, Color(0.86f, 0.15f, 0.64f, 1)},
      {Drop(), Color(0.30f, 0.72f, 0.99f, 1)},
      {bolt, Color(0.56f, 0.26f, 0.84f, 1)},
      {[arrowHead](Vec2 q) {
         return std::min(arrowHead(q), RoundRect(q, {-64, -22}, {10, 22}, 6));
       },
       Color(0.30f, 0.31f, 0.34f, 1)},
      {[stem](Vec2 q) {
         return std::min({Circle(q, {0, 24}, 29), Circle(q, {-27, -9}, 29), Circle(q, {27, -9}, 29),
                          Polygon(q, stem)});
       },
       Color(0.07f, 0.50f, 0.22f, 1)},
      {[house](Vec2 q) {
         return std::max(house(q), -RoundRect(q, {-14, -70}, {14, -18}, 5));
       },
       Color(0.58f, 0.35f, 0.16f, 1)},
      {Sun(), Color(0.99f, 0.52f, 0.07f, 1)},
      {[crown](Vec2 q) {
         return std::min(
             {crown(q), Circle(q, {-64, 40}, 10), Circle(q, {0, 54}, 10), Circle(q, {64, 40}, 10)});
       },
       Color(0.76f, 0.60f, 0.99f, 1)},
  }};
}

// A picture's distance at every pixel centre of a square, worked out once:
// its layers look it up at whole-pixel offsets instead of running the shape
// four or five times a pixel. Shapes are exact or conservative distances
// (they change by at most 1 a pixel), so a tile whose centre is far enough
// out (or in) is so all over and is not worked out pixel by pixel: it keeps a
// bound, which paints the same as the truth while it stays beyond
// `farEnough` (or `deepEnough`). One grid serves every face in turn.
class SampledShape {
 public:
  static constexpr int kTile = 4;

  void Sample(const Field& shape, Vec2 lo, int tiles, float farEnough, float deepEnough) {
    lo_ = lo;
    tiles_ = tiles;
    size_ = tiles * kTile;
    distances_.resize(static_cast<size_t>(size_) * static_cast<size_t>(size_));
    nearest_.assign(static_cast<size_t>(tiles) * static_cast<size_t>(tiles), 1e6f);
    farthest_.assign(nearest_.size(), -1e6f);
    const float tile = static_cast<float>(kTile), halfDiagonal = tile * 0.70710678f;
    for (int ty = 0; ty < tiles; ++ty)
      for (int tx = 0; tx < tiles; ++tx) {
        const Vec2 corner = lo + Vec2(static_cast<float>(tx), static_cast<float>(ty)) * tile;
        const float centre = shape(corner + Vec2(tile * 0.5f));
        const float outside = centre - halfDiagonal, inside = centre + halfDiagonal;
        const size_t t = TileIndex(tx, ty);
        for (int y = ty * kTile; y < (ty + 1) * kTile; ++y)
          for (int x = tx * kTile; x < (tx + 1) * kTile; ++x) {
            const float d = outside > farEnough   ? outside
                            : inside < deepEnough ? inside
                                                  : shape(lo + Centre(x, y));
            distances_[Index(x, y)] = d;
            nearest_[t] = std::min(nearest_[t], d);
            farthest_[t] = std::max(farthest_[t], d);
          }
      }
  }
  // By grid cell, (0, 0) at `lo`; the caller keeps inside the grid.
  float At(int x, int y) const { return distances_[Index(x, y)]; }
  // The least and greatest distance kept in a tile.
  float Nearest(int tx, int ty) const { return nearest_[TileIndex(tx, ty)]; }
  float Farthest(int tx, int ty) const { return farthest_[TileIndex(tx, ty)]; }
  // Far outside beyond the grid.
  float operator()(Vec2 p) const {
    const Vec2 d = p - lo_;
    const int x = static_cast<int>(std::floor(d.x)), y = static_cast<int>(std::floor(d.y));
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return 1e6f;
    return At(x, y);
  }
  static Vec2 Centre(int x, int y) {
    return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
  }

 private:
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(size_) + static_cast<size_t>(x);
  }
  size_t TileIndex(int tx, int ty) const {
    return static_cast<size_t>(ty) * static_cast<size_t>(tiles_) + static_cast<size_t>(tx);
  }
  Vec2 lo_{0, 0};
  int tiles_ = 0;
  int size_ = 0;
  std::vector<float> distances_;
  std::vector<float> nearest_, farthest_;
};

// A soft shadow below, a darker outline, the fill, and a glint along the
// upper-left inner edge. Each tile paints only the layers that show in it:
// one the opaque fill or outline covers, or one that misses the tile, would
// change nothing.
void PaintPicture(Bitmap& face, const Picture& picture,
                  const std::shared_ptr<SampledShape>& shape) {
  constexpr int kTile = SampledShape::kTile;
  constexpr int kTiles = static_cast<int>(2 * kPictureReach) / kTile;
  constexpr float kGlintInset = 5;
  // Offsets in whole pixels: the shadow falls below, the glint is the rim
  // left uncovered by the shape moved down and to the right.
  constexpr int kDrop = 6, kShift = 7;
  // Tiles an offset reaches into, and the grid's margin that holds them.
  constexpr int kDropTiles = (kDrop + kTile - 1) / kTile,
                kShiftTiles = (kShift + kTile - 1) / kTile;
  constexpr int kMargin = std::max(kDropTiles, kShiftTiles);
  const Vec2 lo = kCentre - Vec2(kPictureReach);
  // Nothing is painted farther out than the outline, and deep inside the
  // fill covers all but the glint, which starts kGlintInset in.
  shape->Sample([&picture](Vec2 p) { return picture.shape(p - kCentre); },
                lo - Vec2(static_cast<float>(kMargin * kTile)), kTiles + 2 * kMargin, kOutline + 1,
                -kGlintInset - 1);
  const Vec2 shadowDrop(0, -kDrop), glintShift(kShift, -kShift);
  enum : unsigned { kShadow = 1, kRing = 2, kFill = 4, kGlint = 8 };
  const std::array<Layer, 4> all = {{
      {[shape, shadowDrop](Vec2 p) { return (*shape)(p - shadowDrop) - kOutline; },
       Color(0.35f, 0.25f, 0.15f, 0.20f)},
      {[shape](Vec2 p) { return (*shape)(p)-kOutline; }, Color(Vec3(picture.color) * 0.62f, 1)},
      {[shape](Vec2 p) { return (*shape)(p); }, picture.color},
      {[shape, glintShift](Vec2 p) {
         return std::max((*shape)(p) + kGlintInset, -(*shape)(p - glintShift));
       },
       Color(1, 1, 1, 0.35f)},
  }};
  std::array<std::vector<Layer>, 16> chosen;
  for (int ty = 0; ty < kTiles; ++ty)
    for (int tx = 0; tx < kTiles; ++tx) {
      // Grid tile (gx, gy) lies under this one; the shadow's and the glint's
      // offsets reach into the tiles above and to the left.
      const int gx = tx + kMargin, gy = ty + kMargin;
      const float nearest = shape->Nearest(gx, gy), farthest = shape->Farthest(gx, gy);
      float shadowNearest = nearest, shiftedFarthest = farthest;
      for (int y = gy; y <= gy + kDropTiles; ++y)
        shadowNearest = std::min(shadowNearest, shape->Nearest(gx, y));
      for (int y = gy; y <= gy + kShiftTiles; ++y)
        for (int x = gx - kShiftTiles; x <= gx; ++x)
          shiftedFarthest = std::max(shiftedFarthest, shape->Farthest(x, y));
      unsigned mask = 0;
      if (shadowNearest - kOutline < 0.5f && farthest - kOutline > -0.5f) mask |= kShadow;
      if (nearest - kOutline < 0.5f && farthest > -0.5f) mask |= kRing;
      if (nearest < 0.5f) mask |= kFill;
      if (nearest + kGlintInset < 0.5f && shiftedFarthest > -0.5f) mask |= kGlint;
      if (mask == 0) continue;
      std::vector<Layer>& layers = chosen[mask];
      if (layers.empty())
        for (size_t i = 0; i < all.size(); ++i)
          if (mask & (1u << i)) layers.push_back(all[i]);
      const Vec2 tileLo = lo + Vec2(static_cast<float>(tx * kTile), static_cast<float>(ty * kTile));
      PaintOver(face, layers, tileLo, tileLo + Vec2(static_cast<float>(kTile)));
    }
}

}  // namespace

std::vector<SpriteArt> PaintCardSprites() {
  std::vector<SpriteArt> out;
  out.reserve(1 + kCardFaceCount);
  const Bitmap blank = PaintBlankFace();
  for (int i = 0; i < kCardFaceCount; ++i)
    out.push_back(Art("card/face_" + std::to_string(i), blank));
  // One thread: painters of their own would each keep a malloc arena of
  // several megabytes resident for the rest of the run, for 10 ms saved
  // beside a window that opens meanwhile anyway.
  const std::array<Picture, kCardFaceCount> pictures = Pictures();
  const auto grid = std::make_shared<SampledShape>();
  for (int i = 0; i < kCardFaceCount; ++i)
    PaintPicture(out[static_cast<size_t>(i)].pixels, pictures[static_cast<size_t>(i)], grid);
  SpriteArt back = Art("card/back", PaintBack());
  out.insert(out.begin(), std::move(back));
  return out;
}

}  // namespace gf
