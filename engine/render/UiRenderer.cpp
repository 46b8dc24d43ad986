/*
 * Uploads the triangles built by UiGeometry and draws them with the atlas in one call. Init builds
 * the shader and records the vertex layout once; Draw then refills the same buffer each time. Init
 * has to succeed before the first Draw, and both need a current GL context.
 */
#include "engine/render/UiRenderer.h"

#include <cstddef>

#include "engine/render/Shaders.h"
#include "engine/render/UiAtlas.h"

namespace gf {

bool UiRenderer::Init(std::string& error) {
  program_ = ShaderProgram::Build("ui", shaders::kUiVertex, shaders::kUiFragment, error);
  if (!program_) return false;
  uTransform_ = program_.Uniform("uTransform");
  uAtlas_ = program_.Uniform("uAtlas");
  buffer_.Reset(NewBuffer());
  array_.Reset(NewVertexArray());
  glBindVertexArray(array_.id());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  // Attribute numbers, types and offsets have to match both UiVertex and the shader's inputs. The
  // vertex array remembers the buffer bound here, so Draw may resize that buffer without
  // describing the layout again.
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        BufferOffset(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised: the shader reads byte 255 as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        BufferOffset(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        BufferOffset(offsetof(UiVertex, outline)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(UiVertex, params)));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::Draw(const UiGeometry& geometry, const UiAtlas& atlas, const Mat4& transform,
                      bool depthTest, RenderStats& stats, size_t firstVertex) {
  const auto& vertices = geometry.vertices();
  if (vertices.size() <= firstVertex) return;
  const size_t count = vertices.size() - firstVertex;
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  // Grows with room to spare: 1000 vertices reserve 1500, so a following 1200 fits without
  // growing.
  if (count > capacity_) capacity_ = count + count / 2;
  // Asking for new storage lets the driver keep the old contents for draws still in progress
  // instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(UiVertex)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(UiVertex)),
                  vertices.data() + firstVertex);
  program_.Use();
  glUniformMatrix4fv(uTransform_, 1, GL_FALSE, &transform[0][0]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas.texture());
  glUniform1i(uAtlas_, 0);
  glBindVertexArray(array_.id());
  // Triangles may wind either way, as Radial's do with its direction.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colours are already multiplied by alpha, so the source is added whole.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Translucent pixels must not hide what is drawn behind them later. Writing is turned on again
  // below, since clearing the depth buffer needs it too.
  glDepthMask(GL_FALSE);
  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
  ++stats.drawCalls;
  // Six vertices count as one quad, so with clipped shapes and fans this is only an estimate.
  stats.uiQuads += count / 6;
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace gf
