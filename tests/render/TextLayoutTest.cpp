/*
 * Checks LayoutText against a real font: where lines break, how a line sits in its box and how
 * unusual text decodes. The tests lay text out into the fixture's block_ and read back the line
 * count, width and glyph pens. Y grows upwards, so a later line has a smaller pen.y. A new layout
 * replaces what block_ held, so a value needed from an earlier one, such as the width, is copied
 * out first.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/FontFiles.h"

namespace gf {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const auto file = FindFontFile("DejaVuSans-Bold.ttf", error);
    if (file.empty()) GTEST_SKIP() << error;
    ASSERT_TRUE(font_.Load(file, error)) << error;
  }
  // Baselines of the laid-out lines, top first.
  std::vector<float> Baselines() const {
    std::vector<float> out;
    // Glyphs of one line share exactly the same pen.y, so a change of value marks a new line. A
    // line without glyphs adds no entry.
    for (const PlacedGlyph& g : block_.glyphs)
      if (out.empty() || out.back() != g.pen.y) out.push_back(g.pen.y);
    return out;
  }
  Font font_;
  TextBlock block_;
};

TEST_F(TextLayoutTest, LinesBreakBetweenWordsAtTheWidthAndAtNewlines) {
  const UiRect rect{{0, 0}, {200, 400}};
  LayoutText(font_, "one two three four five", 40, rect, TextAlign::Left, block_);
  EXPECT_GT(block_.lines, 1);
  EXPECT_LE(block_.width, 200.0f);
  for (size_t i = 0; i < block_.glyphs.size(); ++i) {
    if (i == 0 || block_.glyphs[i].pen.y != block_.glyphs[i - 1].pen.y) {
      EXPECT_NE(block_.glyphs[i].codepoint, static_cast<uint32_t>(' '))
          << "no line starts with a space";
    }
  }

  LayoutText(font_, "a\nb\n\nc", 40, rect, TextAlign::Left, block_);
  EXPECT_EQ(block_.lines, 4);
  const auto baselines = Baselines();
  // Four lines give three baselines because the empty third line has no glyph; its height shows up
  // as the double step below.
  ASSERT_EQ(baselines.size(), 3u);
  EXPECT_NEAR(baselines[0] - baselines[1], font_.lineHeight() * 40, 1e-3f);
  EXPECT_NEAR(baselines[1] - baselines[2], 2 * font_.lineHeight() * 40, 1e-3f)
      << "the empty line keeps its place";
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxStaysWhole) {
  LayoutText(font_, "Supercalifragilistic", 40, {{0, 0}, {50, 100}}, TextAlign::Left, block_);
  EXPECT_EQ(block_.lines, 1);
  EXPECT_GT(block_.width, 50.0f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInsideTheBox) {
  const UiRect rect{{100, 0}, {600, 100}};
  LayoutText(font_, "Hi", 50, rect, TextAlign::Left, block_);
  const float width = block_.width;
  EXPECT_NEAR(block_.glyphs.front().pen.x, 100.0f, 1e-4f);
  LayoutText(font_, "Hi", 50, rect, TextAlign::Right, block_);
  // The box runs from x = 100 to 100 + 600 = 700, with its middle at 400.
  EXPECT_NEAR(block_.glyphs.front().pen.x, 700.0f - width, 1e-3f);
  LayoutText(font_, "Hi", 50, rect, TextAlign::Center, block_);
  EXPECT_NEAR(block_.glyphs.front().pen.x, 400.0f - width / 2, 1e-3f);
  // Vertically the inked block is centred on the box.
  const float baseline = block_.glyphs.front().pen.y;
  const float top = baseline + font_.ascent() * 50, bottom = baseline - font_.descent() * 50;
  EXPECT_NEAR((top + bottom) / 2, 50.0f, 1e-3f);
}

TEST_F(TextLayoutTest, AccentedAndBrokenTextIsLaidOutWithoutLoss) {
  LayoutText(font_, "Nâng cấp", 40, {{0, 0}, {1000, 100}}, TextAlign::Left, block_);
  // Eight code points give eight glyphs, the space at index 4 included.
  ASSERT_EQ(block_.glyphs.size(), 8u);
  EXPECT_EQ(block_.glyphs[1].codepoint, 0xE2u);
  EXPECT_EQ(block_.glyphs[6].codepoint, 0x1EA5u);
  // 0xFF can't occur in UTF-8 and 0xC3 lacks its second byte; each becomes its own U+FFFD, so 2 +
  // 2 = 4 glyphs.
  LayoutText(font_, std::string("ok\xff\xc3"), 40, {{0, 0}, {1000, 100}}, TextAlign::Left, block_);
  ASSERT_EQ(block_.glyphs.size(), 4u);
  EXPECT_EQ(block_.glyphs[2].codepoint, 0xFFFDu);
  EXPECT_EQ(block_.glyphs[3].codepoint, 0xFFFDu);
  LayoutText(font_, "", 40, {{0, 0}, {100, 100}}, TextAlign::Left, block_);
  EXPECT_TRUE(block_.glyphs.empty());
}

}  // namespace
}  // namespace gf
