#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/UiAtlas.h"

namespace gf {

// A TrueType font whose glyphs are signed-distance pictures in the UI atlas,
// made the first time each character is drawn, so text stays crisp at any
// size and can be outlined. Metrics are in em (multiply by the font size).
class Font {
 public:
  struct Glyph {
    Vec2 uvTopLeft{0, 0}, uvBottomRight{0, 0};
    Vec2 offset{0, 0};  // top-left of the picture from the pen, em (y up)
    Vec2 size{0, 0};    // picture size, em
    float advance = 0;  // em
    bool visible = false;
  };

  // Distance units per em pixel at which glyphs are rasterised, and the
  // picture's padding: an outline may be up to kPadding / kEmPixels em wide.
  static constexpr float kEmPixels = 48;
  static constexpr int kPadding = 8;

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // False with a one-line error when the file is missing or not a font.
  bool Load(const std::filesystem::path& file, std::string& error);

  // The glyph of a Unicode code point (the font's missing-glyph box for
  // characters it lacks). Rasterises into `atlas` on first use; a full atlas
  // draws nothing for new characters (logged once).
  const Glyph& GetGlyph(uint32_t codepoint, UiAtlas& atlas);
  // The pen advance of a code point without rasterising it (layout).
  float Advance(uint32_t codepoint) const;             // em
  float Kerning(uint32_t left, uint32_t right) const;  // em
  float ascent() const { return ascent_; }             // em above the baseline
  float descent() const { return descent_; }           // em below (positive)
  float lineHeight() const { return ascent_ + descent_ + lineGap_; }

 private:
  struct Info;
  std::unique_ptr<Info> info_;
  std::vector<unsigned char> data_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  float scale_ = 0;  // font units to em pixels
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  bool reportedFull_ = false;
};

// Splits UTF-8 into code points; a malformed byte reads as U+FFFD.
void DecodeUtf8(const std::string& text, std::vector<uint32_t>& out);

}  // namespace gf
