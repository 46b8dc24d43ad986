#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/GlObject.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/UiGeometry.h"

namespace gf {

class UiAtlas;

// Draws built UI triangles with the UI atlas in one call: premultiplied
// blending, depth tested (world-space UI and particles) or not (overlay).
class UiRenderer {
 public:
  bool Init(std::string& error);
  // `transform`: the geometry's space to clip space. Vertices before
  // `firstVertex` (a multiple of 3) are left out.
  void Draw(const UiGeometry& geometry, const UiAtlas& atlas, const Mat4& transform, bool depthTest,
            RenderStats& stats, size_t firstVertex = 0);

 private:
  ShaderProgram program_;
  GlBuffer buffer_;
  GlVertexArray array_;
  size_t capacity_ = 0;
  GLint uTransform_ = -1, uAtlas_ = -1;
};

}  // namespace gf
