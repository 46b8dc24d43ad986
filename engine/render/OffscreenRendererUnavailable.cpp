// Built in place of the renderer when the program is built without one
// (GREENFIELD_HEADLESS_ONLY=ON): Create says so and returns null, so no
// OffscreenRenderer ever exists and the members below are never reached.

#include <cstdlib>

#include "engine/render/OffscreenRenderer.h"

namespace gf {
namespace {

[[noreturn]] void Unreachable() {
  std::abort();
}

}  // namespace

struct OffscreenRenderer::Gpu {};

OffscreenRenderer::OffscreenRenderer() = default;

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int, int, const ModelLibrary*,
                                                             std::string& error) {
  error =
      "this greenfield was built without a renderer (GREENFIELD_HEADLESS_ONLY=ON): it cannot "
      "draw pictures; use a full build for --screenshot";
  return nullptr;
}

OffscreenRenderer::~OffscreenRenderer() = default;

Renderer& OffscreenRenderer::renderer() {
  Unreachable();
}

const std::string& OffscreenRenderer::deviceName() const {
  Unreachable();
}

void OffscreenRenderer::Attach(Engine&) {
  Unreachable();
}

void OffscreenRenderer::Render(const World&, const UiSystem*, float) {
  Unreachable();
}

const Bitmap& OffscreenRenderer::ReadPixels() {
  Unreachable();
}

bool OffscreenRenderer::WriteScreenshot(const std::filesystem::path&, Engine&, std::string&) {
  Unreachable();
}

}  // namespace gf
