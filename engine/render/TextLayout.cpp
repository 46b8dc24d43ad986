/*
 * Breaks UTF-8 text into lines that fit a rectangle and gives each glyph a pen position on its
 * baseline, with y upwards. One pass measures and collects lines as code point ranges; a second
 * centres the block vertically, aligns each line and emits the glyphs. Earlier contents of `out`
 * are replaced, and empty text or a size of zero or less leaves it empty.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/render/Font.h"

namespace gf {
namespace {

struct Line {
  size_t first = 0, end = 0;  // code point range, trailing spaces excluded
  float width = 0;
};

}  // namespace

void LayoutText(const Font& font, const std::string& text, float fontSize, const UiRect& rect,
                TextAlign align, TextBlock& out) {
  out.glyphs.clear();
  out.lines = 0;
  out.width = 0;
  std::vector<uint32_t> cps;
  DecodeUtf8(text, cps);
  if (cps.empty() || fontSize <= 0) return;

  auto advance = [&](size_t i) {
    float a = font.Advance(cps[i]) * fontSize;
    if (i + 1 < cps.size()) a += font.Kerning(cps[i], cps[i + 1]) * fontSize;
    return a;
  };

  std::vector<Line> lines;
  // A rectangle without width turns wrapping off.
  const float maxWidth = rect.width() > 0 ? rect.width() : 1e30f;
  size_t lineStart = 0;
  float width = 0;       // of the line so far
  size_t lastBreak = 0;  // index of the space after the last whole word
  float widthAtBreak = 0;
  bool haveBreak = false;
  // Trailing spaces lose their advance too, so centred and right-aligned lines sit by their
  // visible text.
  auto finish = [&](size_t end, float w) {
    while (end > lineStart && cps[end - 1] == ' ') {
      --end;
      w -= advance(end);
    }
    lines.push_back({lineStart, end, std::max(w, 0.0f)});
  };
  for (size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == '\n') {
      finish(i, width);
      lineStart = i + 1;
      width = 0;
      haveBreak = false;
      continue;
    }
    if (cps[i] == ' ') {
      lastBreak = i;
      widthAtBreak = width;
      haveBreak = true;
    }
    const float a = advance(i);
    // With advances of 10 and a width of 40, "aa bb" overflows at the last b: "aa" is closed at
    // width 20, and the new line is measured again from the first b. A word with no space before
    // it on its line runs past the edge.
    if (cps[i] != ' ' && width + a > maxWidth && haveBreak && lastBreak > lineStart) {
      finish(lastBreak, widthAtBreak);
      lineStart = lastBreak + 1;
      while (lineStart < i && cps[lineStart] == ' ') ++lineStart;
      width = 0;
      for (size_t k = lineStart; k < i; ++k) width += advance(k);
      haveBreak = false;
    }
    width += a;
  }
  // Runs even after a final newline, so `lines` is never empty and `size() - 1` below can't wrap.
  finish(cps.size(), width);

  const float lineHeight = font.lineHeight() * fontSize;
  // Centred on what is inked: the first ascent down to the last descent.
  const float blockHeight = lineHeight * static_cast<float>(lines.size() - 1) +
                            (font.ascent() + font.descent()) * fontSize;
  const float top = rect.center().y + blockHeight * 0.5f;
  out.lines = static_cast<int>(lines.size());
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    out.width = std::max(out.width, line.width);
    float x = rect.min.x;
    if (align == TextAlign::Center)
      x = rect.center().x - line.width * 0.5f;
    else if (align == TextAlign::Right)
      x = rect.max().x - line.width;
    const float baseline = top - lineHeight * static_cast<float>(l) - font.ascent() * fontSize;
    for (size_t i = line.first; i < line.end; ++i) {
      out.glyphs.push_back({cps[i], Vec2(x, baseline)});
      x += advance(i);
    }
  }
}

}  // namespace gf
