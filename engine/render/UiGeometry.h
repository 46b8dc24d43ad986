#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/UiRect.h"

namespace gf {

class Font;
class Image;
class UiAtlas;
struct SpriteInfo;
struct UiDrawItem;

// One corner of a UI triangle. Colours are premultiplied; params.x is the
// kind (0 picture, 1 text), params.y the outline width in distance units,
// params.z the edge softness.
struct UiVertex {
  Vec3 position;
  Vec2 uv;
  uint8_t color[4];
  uint8_t outline[4];
  float params[4];
};

// Builds the triangles of UI graphics on the CPU: images (simple, sliced,
// filled horizontally, vertically or radially) and text, clipped to their
// masks, in the space of one draw (screen pixels for overlay canvases, the
// world for world-space canvases and particles), so a whole pass is one draw.
class UiGeometry {
 public:
  void Clear() { vertices_.clear(); }
  const std::vector<UiVertex>& vertices() const { return vertices_; }

  // Canvas space to the draw's space, for what is added next.
  void SetCanvasTransform(const Mat4& canvasToTarget) { target_ = canvasToTarget; }

  void AddImage(const UiDrawItem& item, UiAtlas& atlas);
  void AddText(const UiDrawItem& item, Font& font, UiAtlas& atlas);

  // Lower-level pieces, in an element frame mapped by `frame` to canvas
  // space, clipped (when `clipped`) to `clipRect` in canvas space.
  void SetElement(const Mat4& frame, bool clipped, const UiRect& clipRect);
  // An image's shape on `rect` (element frame) as its type, fill and aspect say.
  void AddImageShape(const Image& image, const UiRect& rect, const SpriteInfo& sprite,
                     const Color& color);
  void AddSprite(const UiRect& rect, const SpriteInfo& sprite, const Color& color, bool sliced);
  // A quad of four corners in the draw's space (particles).
  void AddQuadDirect(const Vec3 corners[4], const SpriteInfo& sprite, const Color& color);

  // Where drawing can start when a solid quad hides everything under it: the
  // vertex after the last two triangles that together cover the rectangle
  // (0, 0)–`size` of the draw's space with an opaque colour from the atlas's
  // `white` texel, with that colour (premultiplied, alpha 1) in `colour`;
  // 0 when nothing covers it all (only opaque white is known to be opaque).
  size_t OpaqueCover(Vec2 size, const SpriteInfo& white, Color& colour) const;

  // Colour of text outlines.
  static constexpr Color kOutlineColor{0.12f, 0.10f, 0.10f, 0.9f};
  // Outline width, in em.
  static constexpr float kOutlineEm = 0.09f;

 private:
  struct Corner {
    Vec2 p;  // element frame
    Vec2 uv;
  };
  void Triangle(const Corner& a, const Corner& b, const Corner& c, const Color& color,
                const Color& outline, const Vec4& params);
  void Quad(const UiRect& r, Vec2 uvMin, Vec2 uvMax, const Color& color,
            const Color& outline = Color(0), const Vec4& params = Vec4(0));
  void Sliced(const UiRect& rect, const SpriteInfo& sprite, const Color& color,
              const UiRect* fillClip);
  void Radial(const UiRect& rect, const SpriteInfo& sprite, const Color& color, float amount,
              int origin, bool clockwise);
  void Emit(const Vec2& canvasPos, const Vec2& uv, const uint8_t color[4], const uint8_t outline[4],
            const Vec4& params);

  std::vector<UiVertex> vertices_;
  Mat4 target_{1.0f};
  Mat4 frame_{1.0f};
  bool clipped_ = false;
  UiRect clip_;
  TextBlock block_;
};

}  // namespace gf
