#pragma once

#include <memory>
#include <string>

namespace gf {

// An OpenGL ES 3.0 context without a window or display: Mesa's surfaceless
// EGL platform, or a 1 × 1 pbuffer on the default EGL display where that
// platform is missing. Draw into a RenderTarget. Made current on creation.
class OffscreenContext {
 public:
  // Null with `error` set to one line ("no OpenGL ES 3.0 context: ...").
  static std::unique_ptr<OffscreenContext> Create(std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  bool MakeCurrent();
  // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  const std::string& renderer() const { return renderer_; }

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
  std::string renderer_;
};

// Checks that the current context is OpenGL ES 3.0 or later; false with a
// one-line reason otherwise.
bool CheckGles3(std::string& error);

}  // namespace gf
