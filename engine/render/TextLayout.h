#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace gf {

class Font;

// Where each character of a text goes inside a rectangle: lines broken at
// '\n' and, between words, where a line would pass the rectangle's width (a
// word longer than the width stays whole and overflows); each line aligned
// left, centred or right; the block centred vertically (it may overflow the
// rectangle's height). Units are the rectangle's (canvas units).
struct PlacedGlyph {
  uint32_t codepoint = 0;
  Vec2 pen{0, 0};  // on the baseline, where the glyph's advance starts
};

enum class TextAlign { Left, Center, Right };

struct TextBlock {
  std::vector<PlacedGlyph> glyphs;
  int lines = 0;
  float width = 0;  // of the widest line
};

void LayoutText(const Font& font, const std::string& text, float fontSize, const UiRect& rect,
                TextAlign align, TextBlock& out);

}  // namespace gf
