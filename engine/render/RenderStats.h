#pragma once

#include <cstddef>

namespace gf {

// What the last frame cost the GPU's front end.
struct RenderStats {
  int drawCalls = 0;
  size_t instances = 0;  // model parts drawn (a baked model counts its parts)
  size_t batches = 0;    // instances given to the GPU (a baked model is one)
  size_t triangles = 0;  // of model parts
  size_t culled = 0;     // model renderers outside the view
  size_t uiQuads = 0;
};

}  // namespace gf
