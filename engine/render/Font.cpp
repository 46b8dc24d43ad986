/*
 * Parses a TrueType font with stb_truetype and turns characters into signed-distance pictures in
 * the UI atlas. Load has to succeed before glyphs or metrics are asked for, since they read the
 * parsed font and its scale. GetGlyph fills a per-character cache that Advance also consults;
 * Advance and Kerning leave the atlas alone. DecodeUtf8 needs no font and yields the code points
 * these methods take.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <fstream>

#include "engine/core/Log.h"

namespace gf {

// Defining this here keeps stb_truetype out of the header; the destructor must follow it, as
// unique_ptr deletes only a complete type.
struct Font::Info {
  stbtt_fontinfo font;
};

Font::Font() : info_(std::make_unique<Info>()) {}
Font::~Font() = default;

bool Font::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  // Opening at the end makes tellg the file size; -1 marks a failed open, refused below along with
  // an empty file.
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  data_.resize(size > 0 ? static_cast<size_t>(size) : 0);
  in.seekg(0);
  if (!in || size <= 0 || !in.read(reinterpret_cast<char*>(data_.data()), size)) {
    error = "cannot read the UI font " + file.string();
    return false;
  }
  const int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
  // stb_truetype keeps a pointer into data_, not a copy, so the bytes must stay put while info_ is
  // in use.
  if (offset < 0 || !stbtt_InitFont(&info_->font, data_.data(), offset)) {
    error = "the UI font " + file.string() + " is not a TrueType font";
    return false;
  }
  scale_ = stbtt_ScaleForMappingEmToPixels(&info_->font, kEmPixels);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
  // Font units to em: at 2048 units per em, scale_ is 48 / 2048, toEm is 1 / 2048 and an ascent of
  // 1536 becomes 0.75.
  const float toEm = scale_ / kEmPixels;
  ascent_ = static_cast<float>(ascent) * toEm;
  descent_ = static_cast<float>(-descent) * toEm;
  lineGap_ = static_cast<float>(gap) * toEm;
  glyphs_.clear();
  return true;
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint, UiAtlas& atlas) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  // Inserted before rasterising, so a space or a character the full atlas refused stays cached as
  // invisible and is not tried again. The reference survives later insertions, but not the clear
  // in Load.
  Glyph& g = glyphs_[codepoint];
  const int index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info_->font, index, &advance, &bearing);
  const float toEm = scale_ / kEmPixels;
  g.advance = static_cast<float>(advance) * toEm;
  int w = 0, h = 0, x = 0, y = 0;
  // Distances: 128 on the outline, falling 16 per pixel outward, so the
  // padding spans the whole alpha range.
  unsigned char* sdf = stbtt_GetGlyphSDF(&info_->font, scale_, index, kPadding, 128,
                                         128.0f / kPadding, &w, &h, &x, &y);
  if (!sdf || w <= 0 || h <= 0) {
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return g;  // a space
  }
  AtlasPacker::Slot slot;
  if (!atlas.Reserve(w, h, slot)) {
    stbtt_FreeSDF(sdf, nullptr);
    if (!reportedFull_)
      Log::Warning("renderer: the UI atlas is full; new characters are not drawn");
    reportedFull_ = true;
    return g;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
  for (size_t i = 0, n = static_cast<size_t>(w) * static_cast<size_t>(h); i < n; ++i)
    rgba[i * 4 + 3] = sdf[i];
  stbtt_FreeSDF(sdf, nullptr);
  atlas.Upload(slot, rgba.data());
  g.uvTopLeft = atlas.UvOf(slot.x, slot.y);
  g.uvBottomRight = atlas.UvOf(slot.x + w, slot.y + h);
  // stb_truetype measures y downward, so the sign flips for the y-up offset.
  g.offset = Vec2(static_cast<float>(x), static_cast<float>(-y)) / kEmPixels;
  g.size = Vec2(static_cast<float>(w), static_cast<float>(h)) / kEmPixels;
  g.visible = true;
  return g;
}

float Font::Advance(uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second.advance;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(codepoint), &advance, &bearing);
  return static_cast<float>(advance) * scale_ / kEmPixels;
}

float Font::Kerning(uint32_t left, uint32_t right) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(left),
                                                          static_cast<int>(right))) *
         scale_ / kEmPixels;
}

void DecodeUtf8(const std::string& text, std::vector<uint32_t>& out) {
  out.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c >> 5) == 0x6) {
      extra = 1;
      cp = c & 0x1Fu;
    } else if ((c >> 4) == 0xE) {
      extra = 2;
      cp = c & 0x0Fu;
    } else if ((c >> 3) == 0x1E) {
      extra = 3;
      cp = c & 0x07u;
    }
    bool ok = extra > 0;
    // Each continuation byte appends six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    for (size_t k = 1; ok && k <= extra; ++k) {
      if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (s[i + k] & 0x3Fu);
    }
    // Skipping one byte lets decoding resume at the next: E2 41 gives U+FFFD, then 'A'.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
}

}  // namespace gf
