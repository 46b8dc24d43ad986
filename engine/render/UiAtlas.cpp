/*
 * Keeps many small pictures in one square texture and remembers by name where each one lies. Init
 * creates and clears the texture, then sends each sprite through Add, which reserves a slot,
 * uploads the pixels and records the texture coordinates. Pixels that come later take the same
 * steps apart: Reserve first, then Upload or AddBottomUp. Unknown names fall back to the white
 * sprite, so Init has to succeed before Get or white() is of use.
 */
#include "engine/render/UiAtlas.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SpritePainter.h"

namespace gf {

bool UiAtlas::Init(std::string& error) {
  return Init(PaintUiSprites(), error);
}

bool UiAtlas::Init(std::vector<SpriteArt> sprites, std::string& error) {
  texture_.Reset(NewTexture());
  glBindTexture(GL_TEXTURE_2D, texture_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only mip level 0 exists, and GL's default minifying filter expects mipmaps: without this line
  // the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // New texture memory is undefined; the gaps between sprites must be clear.
  GlFramebuffer clearer(NewFramebuffer());
  glBindFramebuffer(GL_FRAMEBUFFER, clearer.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.id(), 0);
  glViewport(0, 0, kSize, kSize);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (const SpriteArt& art : sprites)
    if (!Add(art.name, art.pixels, art.border)) {
      error = "the UI atlas is full (painting " + art.name + ")";
      return false;
    }
  // Sampling the middle of the white sprite never touches its edge.
  const SpriteInfo* w = Find("ui/white");
  white_ = *w;
  // With both corners on one point, Uv gives that point for any fraction. Find("ui/white") still
  // returns the sprite's full area.
  const Vec2 mid = (w->uvTopLeft + w->uvBottomRight) * 0.5f;
  white_.uvTopLeft = white_.uvBottomRight = mid;
  return true;
}

const SpriteInfo* UiAtlas::Find(std::string_view name) const {
  // Nothing is erased from the map and its elements stay put when it grows, so the pointer stays
  // valid; replacing a sprite changes what it points to.
  auto it = sprites_.find(std::string(name));
  return it == sprites_.end() ? nullptr : &it->second;
}

const SpriteInfo& UiAtlas::Get(std::string_view name) {
  if (const SpriteInfo* s = Find(name)) return *s;
  if (!name.empty() && reported_.insert(std::string(name)).second)
    Log::Warning("renderer: there is no sprite \"" + std::string(name) +
                 "\"; drawing it plain white");
  return white_;
}

bool UiAtlas::Reserve(int width, int height, AtlasPacker::Slot& slot) {
  return packer_.Place(width, height, slot);
}

void UiAtlas::Upload(const AtlasPacker::Slot& slot, const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, texture_.id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, slot.width, slot.height, GL_RGBA,
                  GL_UNSIGNED_BYTE, rgba);
}

bool UiAtlas::Add(const std::string& name, const Bitmap& pixels, Vec4 border) {
  AtlasPacker::Slot slot;
  if (!Reserve(pixels.width(), pixels.height(), slot)) return false;
  Upload(slot, pixels.pixels().data());
  // Half a texel in from the edge: a stretched sprite never filters in the
  // empty gap around it.
  SpriteInfo info;
  // A slot at x = 10 that is 32 wide gives u from 10.5 / 2048 to 41.5 / 2048.
  info.uvTopLeft = (Vec2(static_cast<float>(slot.x), static_cast<float>(slot.y)) + 0.5f) /
                   static_cast<float>(kSize);
  info.uvBottomRight =
      (Vec2(static_cast<float>(slot.x + slot.width), static_cast<float>(slot.y + slot.height)) -
       0.5f) /
      static_cast<float>(kSize);
  info.size = Vec2(static_cast<float>(slot.width), static_cast<float>(slot.height));
  info.border = border;
  sprites_[name] = info;
  return true;
}

void UiAtlas::AddBottomUp(const std::string& name, const AtlasPacker::Slot& slot) {
  SpriteInfo info;
  // The top edge has the larger v here: with y = 100 and height 64 it lies at 163.5 / 2048, the
  // bottom at 100.5 / 2048. Uv mixes between the two, so it needs no special case.
  info.uvTopLeft = (Vec2(static_cast<float>(slot.x), static_cast<float>(slot.y + slot.height)) +
                    Vec2(0.5f, -0.5f)) /
                   static_cast<float>(kSize);
  info.uvBottomRight = (Vec2(static_cast<float>(slot.x + slot.width), static_cast<float>(slot.y)) +
                        Vec2(-0.5f, 0.5f)) /
                       static_cast<float>(kSize);
  info.size = Vec2(static_cast<float>(slot.width), static_cast<float>(slot.height));
  sprites_[name] = info;
}

}  // namespace gf
