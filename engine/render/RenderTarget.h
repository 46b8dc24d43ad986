#pragma once

#include "engine/render/Bitmap.h"
#include "engine/render/GlObject.h"

namespace gf {

// An offscreen framebuffer: RGBA8 colour (a texture, so it can be sampled,
// e.g. the icon atlas) and a 24-bit depth buffer. Needs a current context.
class RenderTarget {
 public:
  // False when the driver refuses the framebuffer (size 0 or too large).
  bool Create(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  GLuint framebuffer() const { return framebuffer_.id(); }
  GLuint colorTexture() const { return color_.id(); }
  void Bind() const;
  // The pixels, rows from the top.
  void Read(Bitmap& out) const;

 private:
  GlFramebuffer framebuffer_;
  GlTexture color_;
  GlRenderbuffer depth_;
  int width_ = 0;
  int height_ = 0;
};

// Reads the bound framebuffer's pixels (rows from the top).
void ReadFramebuffer(int width, int height, Bitmap& out);

}  // namespace gf
