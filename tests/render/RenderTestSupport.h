#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "content/loader/ContentDatabase.h"
#include "engine/render/Bitmap.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/support/SimFixture.h"

namespace gf {

inline const ModelLibrary* GameModels() {
  return SimFixture::Content().Find<ModelLibrary>("data/models");
}

// An offscreen renderer of the game's models at this size, shared by the
// tests of this binary (starting one paints every sprite and icon), or null
// when this machine cannot make an OpenGL ES 3 context (no Mesa, no EGL).
// Any other failure fails the test. Its camera blends start afresh.
// Why the last SharedOffscreen gave null.
inline std::string& SharedOffscreenError() {
  static std::string error;
  return error;
}

inline OffscreenRenderer* SharedOffscreen(int width, int height) {
  static std::map<std::pair<int, int>, std::unique_ptr<OffscreenRenderer>> renderers;
  static std::map<std::pair<int, int>, std::string> errors;
  const auto key = std::make_pair(width, height);
  if (!renderers.count(key) && !errors.count(key)) {
    std::string error;
    auto made = OffscreenRenderer::Create(width, height, GameModels(), error);
    if (made)
      renderers[key] = std::move(made);
    else
      errors[key] = error;
  }
  if (errors.count(key)) {
    if (errors[key].find("no OpenGL ES 3.0 context") == std::string::npos)
      ADD_FAILURE() << errors[key];
    SharedOffscreenError() = errors[key];
    return nullptr;
  }
  OffscreenRenderer* r = renderers[key].get();
  r->renderer().ResetView();
  r->SetRenderEveryFrame(true);
  return r;
}

// "(r, g, b)" of a pixel, for failure messages.
inline std::string Describe(const Color& c) {
  return "(" + std::to_string(static_cast<int>(c.x * 255)) + ", " +
         std::to_string(static_cast<int>(c.y * 255)) + ", " +
         std::to_string(static_cast<int>(c.z * 255)) + ")";
}

}  // namespace gf

// Skips the rest of a test when no GL ES 3 context can be made here.
#define GF_REQUIRE_RENDERER(ptr) \
  if (!(ptr)) GTEST_SKIP() << "skipped on this machine: " << ::gf::SharedOffscreenError()
