#pragma once

#include <vector>

#include "engine/render/SpritePainter.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Math.h"
#include "engine/render/AtlasPacker.h"
#include "engine/render/Bitmap.h"
#include "engine/render/GlObject.h"

namespace gf {

// Where a sprite lies in the atlas: texture coordinates of its top-left and
// bottom-right corners, its size in pixels and the borders a sliced image
// keeps (left, bottom, right, top; px).
struct SpriteInfo {
  Vec2 uvTopLeft{0, 0};
  Vec2 uvBottomRight{0, 0};
  Vec2 size{0, 0};
  Vec4 border{0, 0, 0, 0};
  // Texture coordinate at a fraction (0..1, y up) of the sprite.
  Vec2 Uv(Vec2 fraction) const {
    return {glm::mix(uvTopLeft.x, uvBottomRight.x, fraction.x),
            glm::mix(uvBottomRight.y, uvTopLeft.y, fraction.y)};
  }
};

// The one texture every UI draw samples: the procedural sprites, the icons
// rendered from models ("icon/tomato"), and the glyphs of the font, so a
// whole canvas is one draw call. Premultiplied RGBA; glyphs keep their
// signed distance in alpha. Needs a current context.
class UiAtlas {
 public:
  static constexpr int kSize = 2048;

  // Creates the texture and paints the "ui/..." sprites into it.
  bool Init(std::string& error);
  // The same with sprites painted beforehand (elsewhere, or ahead of time).
  bool Init(std::vector<SpriteArt> sprites, std::string& error);

  // Null when there is no such sprite.
  const SpriteInfo* Find(std::string_view name) const;
  // The sprite, or "ui/white" for an unknown name (logged once per name).
  const SpriteInfo& Get(std::string_view name);
  // The solid white texel every untextured quad uses.
  const SpriteInfo& white() const { return white_; }

  // Adds (or replaces) a sprite from premultiplied pixels, rows from the top.
  bool Add(const std::string& name, const Bitmap& pixels, Vec4 border = Vec4(0));
  // Reserves a rectangle for pixels supplied later (glyphs, icons).
  bool Reserve(int width, int height, AtlasPacker::Slot& slot);
  // Uploads rows from the top into a reserved rectangle.
  void Upload(const AtlasPacker::Slot& slot, const uint8_t* rgba);
  // Registers a sprite over a reserved rectangle whose rows run from the
  // bottom (pixels copied from a framebuffer).
  void AddBottomUp(const std::string& name, const AtlasPacker::Slot& slot);

  GLuint texture() const { return texture_.id(); }
  Vec2 UvOf(int x, int y) const {
    return Vec2(static_cast<float>(x), static_cast<float>(y)) / static_cast<float>(kSize);
  }

 private:
  GlTexture texture_;
  AtlasPacker packer_{kSize, kSize, 2};
  std::unordered_map<std::string, SpriteInfo> sprites_;
  std::unordered_set<std::string> reported_;
  SpriteInfo white_;
};

}  // namespace gf
