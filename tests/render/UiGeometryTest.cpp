/*
 * Checks the triangles UiGeometry builds for sprites and images, without drawing them. A test sets
 * the element's transform and mask, adds shapes, then reads the vertex list, mostly through Bounds
 * for where the shape lies and Area for how much it covers. Both together catch gaps and overlaps
 * that either alone could miss. Shapes append to the list, so a test that builds several calls
 * Clear between them, while the element's mask stays until the next SetElement.
 */
#include "engine/render/UiGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/UiAtlas.h"
#include "engine/ui/Image.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// A 64 × 64 sprite over the whole texture, with 16-pixel borders.
SpriteInfo Sprite(Vec4 border = Vec4(16)) {
  SpriteInfo s;
  s.uvTopLeft = {0, 0};
  s.uvBottomRight = {1, 1};
  s.size = {64, 64};
  s.border = border;
  return s;
}

// Sums half the absolute cross product of every three vertices, so the winding doesn't matter.
// Overlapping triangles are counted twice, which is how a faulty tiling shows.
float Area(const std::vector<UiVertex>& v) {
  float a = 0;
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    const Vec2 p = Vec2(v[i].position), q = Vec2(v[i + 1].position), r = Vec2(v[i + 2].position);
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
  }
  return a;
}

// Each argument is evaluated once, into a local copy. An argument with commas inside braces needs
// its own parentheses, or the preprocessor splits it.
#define EXPECT_RECT_NEAR(a, b)                \
  do {                                        \
    const UiRect ra = (a), rb = (b);          \
    EXPECT_NEAR(ra.min.x, rb.min.x, 1e-3f);   \
    EXPECT_NEAR(ra.min.y, rb.min.y, 1e-3f);   \
    EXPECT_NEAR(ra.size.x, rb.size.x, 1e-3f); \
    EXPECT_NEAR(ra.size.y, rb.size.y, 1e-3f); \
  } while (0)

// Starts from an inverted box that any ordinary vertex narrows to itself; an empty list leaves it
// inverted, from 1e9 to -1e9.
UiRect Bounds(const std::vector<UiVertex>& v) {
  Vec2 lo(1e9f), hi(-1e9f);
  for (const UiVertex& x : v) {
    lo = glm::min(lo, Vec2(x.position));
    hi = glm::max(hi, Vec2(x.position));
  }
  return UiRect::FromMinMax(lo, hi);
}

class UiGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = &sim_.Create("Image")->AddComponent<Image>();
    // An identity transform and no mask, so vertex positions equal the rectangle's own
    // coordinates.
    geometry_.SetElement(Mat4(1.0f), false, {});
  }
  SimFixture sim_;
  Image* image_ = nullptr;
  UiGeometry geometry_;
};

TEST_F(UiGeometryTest, ASlicedImageKeepsItsCornersAtTheirSize) {
  image_->imageType = Image::Type::Sliced;
  geometry_.AddImageShape(*image_, {{0, 0}, {300, 100}}, Sprite(), Color(1));
  const auto& v = geometry_.vertices();
  // Nine pieces of two triangles with three vertices each, 54 in all. This has to stop the test on
  // failure, as the first six are read next.
  ASSERT_EQ(v.size(), 9u * 6u);
  // The lower-left piece is the 16 × 16 corner with the sprite's corner texels.
  const UiRect corner = Bounds({v.begin(), v.begin() + 6});
  EXPECT_RECT_NEAR(corner, (UiRect{{0, 0}, {16, 16}}));
  EXPECT_NEAR(Area(v), 300.0f * 100.0f, 1e-2f);
  // Too small for its borders: they shrink and the pieces still tile it.
  geometry_.Clear();
  // Two borders of 16 need 32 units, more than either the width of 20 or the height of 10.
  geometry_.AddImageShape(*image_, {{0, 0}, {20, 10}}, Sprite(), Color(1));
  EXPECT_NEAR(Area(geometry_.vertices()), 200.0f, 1e-3f);
  EXPECT_RECT_NEAR(Bounds(geometry_.vertices()), (UiRect{{0, 0}, {20, 10}}));
}

TEST_F(UiGeometryTest, FilledImagesShowTheirFillAmountFromTheOrigin) {
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
    Vec4 border;
    UiRect bounds;  // of the drawn part on a 200 × 100 rectangle
  };
  // Origin 0 is the left or bottom edge and 1 the opposite one. A quarter of 200 is 50, so from
  // the right the drawn part starts at 150. In the last case the cut at 0.6 × 200 = 120 falls in
  // the stretched middle, between the borders at 16 and 184.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.25f, Vec4(0), {{0, 0}, {50, 100}}},
      {Image::FillMethod::Horizontal, 1, 0.25f, Vec4(0), {{150, 0}, {50, 100}}},
      {Image::FillMethod::Vertical, 0, 0.5f, Vec4(0), {{0, 0}, {200, 50}}},
      {Image::FillMethod::Vertical, 1, 0.5f, Vec4(0), {{0, 50}, {200, 50}}},
      // A bar with rounded ends keeps them: sliced, then cut.
      {Image::FillMethod::Horizontal, 0, 0.6f, Vec4(16), {{0, 0}, {120, 100}}},
  };
  image_->imageType = Image::Type::Filled;
  for (const Case& c : cases) {
    image_->fillMethod = c.method;
    image_->fillOrigin = c.origin;
    image_->fillAmount = c.amount;
    geometry_.Clear();
    geometry_.AddImageShape(*image_, {{0, 0}, {200, 100}}, Sprite(c.border), Color(1));
    SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " from " + std::to_string(c.origin));
    EXPECT_RECT_NEAR(Bounds(geometry_.vertices()), c.bounds);
    EXPECT_NEAR(Area(geometry_.vertices()), c.bounds.size.x * c.bounds.size.y, 1e-2f);
  }
}

TEST_F(UiGeometryTest, ARadialFillSweepsItsShareOfTheTurn) {
  image_->imageType = Image::Type::Filled;
  image_->fillMethod = Image::FillMethod::Radial360;
  // The amount is a share of the angle; on a square every eighth of a turn
  // is also an eighth of the area.
  for (float amount : {0.0f, 0.125f, 0.25f, 0.5f, 0.625f, 0.875f, 1.0f}) {
    // For 0.125 the sweep is one triangle from the centre with two legs of 50: 50 × 50 / 2 = 1250,
    // an eighth of 10000.
    image_->fillAmount = amount;
    geometry_.Clear();
    geometry_.AddImageShape(*image_, {{0, 0}, {100, 100}}, Sprite(Vec4(0)), Color(1));
    EXPECT_NEAR(Area(geometry_.vertices()), 10000.0f * amount, 1.0f) << amount;
  }
  // From the bottom, clockwise: a quarter covers the lower-left quadrant.
  image_->fillAmount = 0.25f;
  geometry_.Clear();
  geometry_.AddImageShape(*image_, {{0, 0}, {100, 100}}, Sprite(Vec4(0)), Color(1));
  EXPECT_RECT_NEAR(Bounds(geometry_.vertices()), (UiRect{{0, 0}, {50, 50}}));
  // The other direction starts from the same bottom centre (50, 0) and so takes the lower-right
  // quadrant.
  image_->fillClockwise = false;
  geometry_.Clear();
  geometry_.AddImageShape(*image_, {{0, 0}, {100, 100}}, Sprite(Vec4(0)), Color(1));
  EXPECT_RECT_NEAR(Bounds(geometry_.vertices()), (UiRect{{50, 0}, {50, 50}}));
}

TEST_F(UiGeometryTest, AClippedElementIsCutToItsMask) {
  geometry_.SetElement(Mat4(1.0f), true, {{50, 0}, {100, 100}});
  geometry_.AddSprite({{0, 0}, {200, 100}}, Sprite(Vec4(0)), Color(1), false);
  EXPECT_RECT_NEAR(Bounds(geometry_.vertices()), (UiRect{{50, 0}, {100, 100}}));
  EXPECT_NEAR(Area(geometry_.vertices()), 10000.0f, 1e-2f);
  // Texture coordinates follow the cut.
  float uMin = 1, uMax = 0;
  for (const UiVertex& v : geometry_.vertices()) {
    uMin = std::min(uMin, v.uv.x);
    uMax = std::max(uMax, v.uv.x);
  }
  // The mask keeps x from 50 to 150 of a 200-wide sprite: 50 / 200 = 0.25 and 150 / 200 = 0.75.
  EXPECT_NEAR(uMin, 0.25f, 1e-5f);
  EXPECT_NEAR(uMax, 0.75f, 1e-5f);
  geometry_.Clear();
  // A mask that doesn't touch the element must leave no vertices at all, not degenerate ones.
  geometry_.SetElement(Mat4(1.0f), true, {{500, 500}, {10, 10}});
  geometry_.AddSprite({{0, 0}, {200, 100}}, Sprite(Vec4(0)), Color(1), false);
  EXPECT_TRUE(geometry_.vertices().empty());
}

TEST_F(UiGeometryTest, ColoursArePremultipliedAndTheCanvasScaleApplies) {
  geometry_.SetCanvasTransform(glm::mat4(glm::vec4(2, 0, 0, 0), glm::vec4(0, 2, 0, 0),
                                         glm::vec4(0, 0, 1, 0), glm::vec4(0, 0, 0, 1)));
  geometry_.AddSprite({{10, 10}, {10, 10}}, Sprite(Vec4(0)), Color(1, 0.5f, 0, 0.5f), false);
  EXPECT_RECT_NEAR(Bounds(geometry_.vertices()), (UiRect{{20, 20}, {20, 20}}));
  // Alpha 0.5 × 255 = 127.5 rounds to 128. Red is 1 × 0.5, the same; green is 0.5 × 0.5 × 255 =
  // 63.75, which rounds to 64.
  const UiVertex& v = geometry_.vertices()[0];
  EXPECT_EQ(v.color[0], 128);
  EXPECT_EQ(v.color[1], 64);
  EXPECT_EQ(v.color[2], 0);
  EXPECT_EQ(v.color[3], 128);
}

TEST_F(UiGeometryTest, OnlyASolidWhiteQuadOverTheWholeTargetHidesWhatIsUnderIt) {
  SpriteInfo white;
  white.uvTopLeft = {0.5f, 0.5f};
  white.uvBottomRight = {0.75f, 0.75f};
  white.size = {8, 8};
  const SpriteInfo other = Sprite(Vec4(0));
  const Vec2 target(540, 960);
  const UiRect full{{0, 0}, {540, 960}};
  const Color green(0.5f, 0.75f, 0.25f, 1.0f);
  struct Quad {
    UiRect rect;
    const SpriteInfo* sprite;
    Color color;
  };
  struct Case {
    const char* name;
    std::vector<Quad> quads;
    // Otherwise the index of the first vertex after the last covering quad. A quad has six
    // vertices, so a cover in second place gives 12.
    size_t start;  // 0: nothing covers
  };
  const UiRect button{{100, 100}, {200, 80}};
  const Color grey(0.4f, 0.4f, 0.4f, 1.0f);
  // In every case with a cover the covering quad is green, so the colour check below also tells
  // which of two panels was picked. The oversized panel spans -10 to 590 and -20 to 980, past 540
  // × 960 on all sides.
  const Case cases[] = {
      {"the panel alone", {{full, &white, green}}, 6},
      {"a button on the panel", {{full, &white, green}, {button, &white, grey}}, 6},
      {"a button under the panel", {{button, &white, grey}, {full, &white, green}}, 12},
      {"the later of two panels", {{full, &white, grey}, {full, &white, green}}, 12},
      {"a panel past every edge", {{{{-10, -20}, {600, 1000}}, &white, green}}, 6},
      {"one pixel short", {{{{0, 0}, {539, 960}}, &white, green}}, 0},
      {"not quite opaque", {{full, &white, Color(0.5f, 0.75f, 0.25f, 0.98f)}}, 0},
      {"a picture, not the white texel", {{full, &other, green}}, 0},
      {"nothing", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    geometry_.Clear();
    for (const Quad& q : c.quads) geometry_.AddSprite(q.rect, *q.sprite, q.color, false);
    Color colour(0);
    EXPECT_EQ(geometry_.OpaqueCover(target, white, colour), c.start);
    if (c.start == 0) continue;
    // Premultiplied and opaque, as the quad would have left the pixels.
    EXPECT_NEAR(colour.x, 0.5f, 1.0f / 255);
    EXPECT_NEAR(colour.y, 0.75f, 1.0f / 255);
    EXPECT_NEAR(colour.z, 0.25f, 1.0f / 255);
    EXPECT_EQ(colour.w, 1.0f);
  }
  // A panel cut by its mask covers only what the mask leaves.
  for (const UiRect& mask : {UiRect{{0, 0}, {540, 480}}, full}) {
    geometry_.Clear();
    // The lower-half mask cuts the quad to 540 × 480, which no longer covers the target; the full
    // mask leaves it whole and the answer is 6 again.
    geometry_.SetElement(Mat4(1.0f), true, mask);
    geometry_.AddSprite(full, white, green, false);
    Color colour(0);
    EXPECT_EQ(geometry_.OpaqueCover(target, white, colour), mask.size.y < 960 ? 0u : 6u);
  }
}

}  // namespace
}  // namespace gf
