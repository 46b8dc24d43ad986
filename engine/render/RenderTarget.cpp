/*
 * Builds a framebuffer from a colour texture and a depth renderbuffer, and copies its pixels into
 * a bitmap. Create must succeed before Bind directs drawing here or Read fetches the result.
 */
#include "engine/render/RenderTarget.h"

namespace gf {

bool RenderTarget::Create(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // Starting from 0 means a query that writes nothing leads to a refusal.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) return false;
  width_ = width;
  height_ = height;
  color_.Reset(NewTexture());
  glBindTexture(GL_TEXTURE_2D, color_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; with only level 0 present, the texture could not
  // be sampled properly without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  depth_.Reset(NewRenderbuffer());
  glBindRenderbuffer(GL_RENDERBUFFER, depth_.id());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  framebuffer_.Reset(NewFramebuffer());
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.id(), 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.id());
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glViewport(0, 0, width_, height_);
}

void RenderTarget::Read(Bitmap& out) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
  ReadFramebuffer(width_, height_, out);
}

void ReadFramebuffer(int width, int height, Bitmap& out) {
  out.Resize(width, height);
  // Rows must be packed without gaps: at width 3 a row is 12 bytes, which an alignment of 8 would
  // pad to 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels().data());
  // GL returns the bottom row first.
  out.FlipRows();
}

}  // namespace gf
