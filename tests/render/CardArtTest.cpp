#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/OffscreenContext.h"
#include "engine/render/CardArt.h"
#include "engine/render/Font.h"
#include "engine/render/FontFiles.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpritePainter.h"
#include "game/ui/ExcelLanguage.h"
#include "tests/render/RenderTestSupport.h"

namespace gf {
namespace {

// Painted once for the whole binary: it is slow in a debug build.
const std::vector<SpriteArt>& Sprites() {
  static const std::vector<SpriteArt> sprites = PaintUiSprites();
  return sprites;
}

const SpriteArt* FindSprite(const std::string& name) {
  for (const SpriteArt& s : Sprites())
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<std::string> CardNames() {
  std::vector<std::string> names = {"card/back"};
  for (int i = 0; i < kCardFaceCount; ++i) names.push_back("card/face_" + std::to_string(i));
  return names;
}

std::string FaceName(int i) {
  return "card/face_" + std::to_string(i);
}

// Inside the rim on every side, where only the body and the picture lie.
constexpr int kInset = 16;
// A pixel belongs to the picture (its fill and outline; not the faint shadow
// or the edge's fringe) when a channel is this far from the body.
constexpr float kDiffers = 0.2f;

// What a face shows besides its body: which pixels, their mean colour, and
// where their middle is.
struct FacePicture {
  Color body{0};
  std::vector<uint8_t> mask;  // over the inner rectangle, rows from the top
  int area = 0;
  Vec3 meanColor{0};
  Vec2 centroid{0};
};

int InnerWidth() {
  return kCardWidth - 2 * kInset;
}
int InnerHeight() {
  return kCardHeight - 2 * kInset;
}

FacePicture Measure(const Bitmap& face) {
  FacePicture out;
  // Left of the picture, halfway down: plain body.
  out.body = face.At(kInset - 4, kCardHeight / 2);
  out.mask.assign(static_cast<size_t>(InnerWidth() * InnerHeight()), 0);
  Vec3 sum(0);
  Vec2 at(0);
  for (int y = 0; y < InnerHeight(); ++y)
    for (int x = 0; x < InnerWidth(); ++x) {
      const Color c = face.At(x + kInset, y + kInset);
      const Color d = glm::abs(c - out.body);
      if (std::max({d.x, d.y, d.z, d.w}) <= kDiffers) continue;
      out.mask[static_cast<size_t>(y * InnerWidth() + x)] = 1;
      ++out.area;
      sum += Vec3(c);
      at += Vec2(static_cast<float>(x + kInset) + 0.5f, static_cast<float>(y + kInset) + 0.5f);
    }
  if (out.area > 0) {
    out.meanColor = sum / static_cast<float>(out.area);
    out.centroid = at / static_cast<float>(out.area);
  }
  return out;
}

const std::vector<FacePicture>& Pictures() {
  static const std::vector<FacePicture> pictures = [] {
    std::vector<FacePicture> out;
    for (int i = 0; i < kCardFaceCount; ++i) {
      const SpriteArt* face = FindSprite(FaceName(i));
      out.push_back(face ? Measure(face->pixels) : FacePicture{});
    }
    return out;
  }();
  return pictures;
}

float Overlap(const FacePicture& a, const FacePicture& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.mask.size(); ++i) {
    both += a.mask[i] & b.mask[i];
    either += a.mask[i] | b.mask[i];
  }
  return either == 0 ? 1.0f : static_cast<float>(both) / static_cast<float>(either);
}

float Luminance(const Color& c) {
  return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

// The atlas packs sprites by name, so a second sprite of a name would hide
// the first; every card must be there once, at one size, portrait 4:5.
TEST(CardArtTest, EveryCardIsPaintedOnceAtOnePortraitSize) {
  EXPECT_EQ(kCardWidth * 5, kCardHeight * 4);
  for (const std::string& name : CardNames()) {
    const auto count = std::count_if(Sprites().begin(), Sprites().end(),
                                     [&](const SpriteArt& s) { return s.name == name; });
    EXPECT_EQ(count, 1) << name;
    const SpriteArt* s = FindSprite(name);
    if (!s) continue;
    EXPECT_EQ(s->pixels.width(), kCardWidth) << name;
    EXPECT_EQ(s->pixels.height(), kCardHeight) << name;
    EXPECT_EQ(s->border, Vec4(0)) << name << " is drawn whole, never sliced";
  }
  const std::vector<SpriteArt> cards = PaintCardSprites();
  ASSERT_EQ(cards.size(), CardNames().size());
  for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i].name, CardNames()[i]);
  for (size_t i = 0; i < Sprites().size(); ++i)
    for (size_t j = i + 1; j < Sprites().size(); ++j)
      EXPECT_NE(Sprites()[i].name, Sprites()[j].name);
}

// The card (all but its rounded corners) is opaque, so nothing of the table
// shows through a face or the back; the corners are clear.
TEST(CardArtTest, CardsAreOpaqueInsideTheirRoundedCorners) {
  constexpr int kCorner = 26;
  for (const std::string& name : CardNames()) {
    const SpriteArt* s = FindSprite(name);
    ASSERT_NE(s, nullptr) << name;
    const Bitmap& b = s->pixels;
    int seeThrough = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) {
        const bool inCross =
            (x >= kCorner && x < b.width() - kCorner) || (y >= kCorner && y < b.height() - kCorner);
        if (inCross && b.At(x, y).w < 1.0f) ++seeThrough;
      }
    EXPECT_EQ(seeThrough, 0) << name;
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{b.width() - 1, 0}, std::pair{0, b.height() - 1},
          std::pair{b.width() - 1, b.height() - 1}})
      EXPECT_EQ(b.At(x, y).w, 0.0f) << name << " corner " << x << ", " << y;
  }
}

// A miss tints the whole face pink for a moment; that only shows on a light
// body, which every face shares.
TEST(CardArtTest, FacesShareOneLightBody) {
  const Color first = Pictures()[0].body;
  for (int i = 0; i < kCardFaceCount; ++i) {
    const Color body = Pictures()[static_cast<size_t>(i)].body;
    EXPECT_EQ(body.w, 1.0f) << FaceName(i);
    EXPECT_GE(std::min({body.x, body.y, body.z}), 0.85f) << FaceName(i) << " " << Describe(body);
    EXPECT_EQ(body, first) << FaceName(i);
  }
}

// The back reads as face down: dark all over, where every face is light.
TEST(CardArtTest, TheBackIsDarkWhereTheFacesAreLight) {
  const auto meanLuminance = [](const Bitmap& b) {
    double sum = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) sum += Luminance(b.At(x, y));
    return sum / (b.width() * b.height());
  };
  const SpriteArt* back = FindSprite("card/back");
  ASSERT_NE(back, nullptr);
  EXPECT_LT(meanLuminance(back->pixels), 0.45);
  for (int i = 0; i < kCardFaceCount; ++i)
    EXPECT_GT(meanLuminance(FindSprite(FaceName(i))->pixels), 0.7) << FaceName(i);
}

// One bold picture in the middle of each face: neither a speck nor a flood
// of colour, and centred.
TEST(CardArtTest, EachFaceHasOneBoldCentredPicture) {
  const float inner = static_cast<float>(InnerWidth() * InnerHeight());
  for (int i = 0; i < kCardFaceCount; ++i) {
    const FacePicture& p = Pictures()[static_cast<size_t>(i)];
    const float share = static_cast<float>(p.area) / inner;
    EXPECT_GT(share, 0.15f) << FaceName(i);
    EXPECT_LT(share, 0.55f) << FaceName(i);
    EXPECT_LT(glm::length(p.centroid - Vec2(kCardWidth, kCardHeight) * 0.5f), 12.0f)
        << FaceName(i) << " centred at " << p.centroid.x << ", " << p.centroid.y;
  }
}

// A colour-blind player tells faces apart by shape alone: no two pictures
// cover nearly the same pixels. One shape on two faces would overlap fully,
// and even nudged a few pixels by more than 0.9; bold shapes of one size
// (a disc and a square) still overlap about 0.84.
TEST(CardArtTest, EveryTwoFacesDifferInShape) {
  float worst = 0;
  for (int i = 0; i < kCardFaceCount; ++i)
    for (int j = i + 1; j < kCardFaceCount; ++j) {
      const float overlap =
          Overlap(Pictures()[static_cast<size_t>(i)], Pictures()[static_cast<size_t>(j)]);
      worst = std::max(worst, overlap);
      EXPECT_LT(overlap, 0.88f) << FaceName(i) << " and " << FaceName(j);
    }
  RecordProperty("worstOverlap", std::to_string(worst));
}

// And every other player by colour too.
TEST(CardArtTest, EveryTwoFacesDifferInColour) {
  float closest = 10;
  for (int i = 0; i < kCardFaceCount; ++i)
    for (int j = i + 1; j < kCardFaceCount; ++j) {
      const Vec3 a = Pictures()[static_cast<size_t>(i)].meanColor;
      const Vec3 b = Pictures()[static_cast<size_t>(j)].meanColor;
      const float apart = glm::length(a - b);
      closest = std::min(closest, apart);
      EXPECT_GT(apart, 0.15f) << FaceName(i) << " " << Describe(Color(a, 1)) << " and "
                              << FaceName(j) << " " << Describe(Color(b, 1));
    }
  RecordProperty("closestColours", std::to_string(closest));
}

// The atlas holds every sprite, the icons of all the game's models and the
// glyphs of every text the game shows, with the cards among them.
TEST(CardArtTest, CardsFitTheAtlasBesideTheIconsAndEveryGlyph) {
  std::string error;
  std::unique_ptr<OffscreenContext> context = OffscreenContext::Create(error);
  if (!context) GTEST_SKIP() << "skipped on this machine: " << error;
  ASSERT_NE(GameModels(), nullptr);
  Renderer renderer;
  ASSERT_TRUE(renderer.Init(GameModels(), error)) << error;
  for (const std::string& name : CardNames()) {
    const SpriteInfo* s = renderer.atlas().Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->size, Vec2(kCardWidth, kCardHeight)) << name;
  }
  for (const ModelDef& model : GameModels()->models)
    EXPECT_NE(renderer.atlas().Find("icon/" + model.name), nullptr) << model.name;

  // The renderer has drawn no text yet: a font of its own asks the atlas for
  // as many glyphs as the game will.
  std::string text;
  for (char c = '!'; c <= '~'; ++c) text += c;
  const auto* table = SimFixture::Content().Find<ExcelLanguage>("data/language");
  ASSERT_NE(table, nullptr);
  for (const ItemLanguage& row : table->data) text += row.eng + row.vni;
  std::vector<uint32_t> codepoints;
  DecodeUtf8(text, codepoints);
  std::sort(codepoints.begin(), codepoints.end());
  codepoints.erase(std::unique(codepoints.begin(), codepoints.end()), codepoints.end());
  std::filesystem::path file = FindFontFile("DejaVuSans-Bold.ttf", error);
  if (file.empty()) file = FindFontFile("DejaVuSans.ttf", error);
  ASSERT_FALSE(file.empty()) << error;
  Font font;
  ASSERT_TRUE(font.Load(file, error)) << error;
  for (uint32_t cp : codepoints) {
    if (cp == ' ') continue;
    EXPECT_TRUE(font.GetGlyph(cp, renderer.atlas()).visible) << "U+" << cp;
  }
}

}  // namespace
}  // namespace gf
