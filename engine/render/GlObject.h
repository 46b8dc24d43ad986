#pragma once

#include <cstddef>
#include <utility>

#include "engine/render/GlHeaders.h"

namespace gf {

// Owns one GL object name and deletes it with `Delete` (glDeleteBuffers and
// friends take a count and an array). Must be destroyed while its context is
// current. Movable, not copyable.
template <void (*Delete)(GLuint)>
class GlObject {
 public:
  GlObject() = default;
  explicit GlObject(GLuint id) : id_(id) {}
  ~GlObject() { Reset(); }
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;
  GlObject(GlObject&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  GlObject& operator=(GlObject&& other) noexcept {
    if (this != &other) {
      Reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset(GLuint id = 0) {
    if (id_) Delete(id_);
    id_ = id;
  }

 private:
  GLuint id_ = 0;
};

namespace gl_detail {
inline void DeleteBuffer(GLuint id) {
  glDeleteBuffers(1, &id);
}
inline void DeleteVertexArray(GLuint id) {
  glDeleteVertexArrays(1, &id);
}
inline void DeleteTexture(GLuint id) {
  glDeleteTextures(1, &id);
}
inline void DeleteFramebuffer(GLuint id) {
  glDeleteFramebuffers(1, &id);
}
inline void DeleteRenderbuffer(GLuint id) {
  glDeleteRenderbuffers(1, &id);
}
inline void DeleteProgram(GLuint id) {
  glDeleteProgram(id);
}
}  // namespace gl_detail

using GlBuffer = GlObject<gl_detail::DeleteBuffer>;
using GlVertexArray = GlObject<gl_detail::DeleteVertexArray>;
using GlTexture = GlObject<gl_detail::DeleteTexture>;
using GlFramebuffer = GlObject<gl_detail::DeleteFramebuffer>;
using GlRenderbuffer = GlObject<gl_detail::DeleteRenderbuffer>;
using GlProgram = GlObject<gl_detail::DeleteProgram>;

// A byte offset into the bound buffer, in the pointer GL takes it as.
inline const void* BufferOffset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

inline GLuint NewBuffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return id;
}
inline GLuint NewVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return id;
}
inline GLuint NewTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return id;
}
inline GLuint NewFramebuffer() {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  return id;
}
inline GLuint NewRenderbuffer() {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  return id;
}

}  // namespace gf
