/*
 * Draws one collected frame with OpenGL in a fixed order: baked models, then opaque and unlit
 * parts, then blob shadows, then transparent parts, so blended things are tested against finished
 * opaque depth. Init builds the programs, static meshes and vertex arrays and must succeed before
 * Draw. Draw packs the instances of every group into one buffer, and DrawPass walks the groups in
 * the same order with a running offset to find each group's slice. Baked models bypass that
 * buffer: their matrices go through a float texture, one row per instance.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/render/Shaders.h"

namespace gf {
namespace {

// Points attributes 2 to 6 at instance `firstInstance` of the buffer bound to GL_ARRAY_BUFFER. The
// bound vertex array records the result, so both must be bound beforehand. Moving the pointers
// does the work of a base instance in the draw call: an instance takes 68 bytes, so instance 10
// starts at byte 680.
void SetInstanceAttributes(size_t firstInstance) {
  const size_t base = firstInstance * sizeof(PartInstance);
  const GLsizei stride = sizeof(PartInstance);
  for (GLuint row = 0; row < 3; ++row)
    glVertexAttribPointer(2 + row, 4, GL_FLOAT, GL_FALSE, stride,
                          BufferOffset(base + offsetof(PartInstance, rows) + size_t{row} * 16));
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                        BufferOffset(base + offsetof(PartInstance, round)));
  // Normalised, so a colour byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        BufferOffset(base + offsetof(PartInstance, color)));
}

}  // namespace

// Looks the uniforms up once, so that Set only has to write them. All model programs go through
// here with the same uniform names; a uniform only one of them needs is looked up by Init.
bool SceneRenderer::ModelProgram::Build(const char* name, const char* vertex, const char* fragment,
                                        std::string& error) {
  program = ShaderProgram::Build(name, vertex, fragment, error);
  if (!program) return false;
  viewProjection = program.Uniform("uViewProjection");
  cameraPosition = program.Uniform("uCameraPosition");
  sunDirection = program.Uniform("uSunDirection");
  sunColor = program.Uniform("uSunColor");
  skyColor = program.Uniform("uSkyColor");
  groundColor = program.Uniform("uGroundColor");
  unlit = program.Uniform("uUnlit");
  return true;
}

// The program has to be made current first, because glUniform calls write to the current program.
// uUnlit is left to the callers, since it can change between draws.
void SceneRenderer::ModelProgram::Set(const Mat4& m, const CameraView& view,
                                      const LightingSettings& light) {
  program.Use();
  glUniformMatrix4fv(viewProjection, 1, GL_FALSE, &m[0][0]);
  glUniform3fv(cameraPosition, 1, &view.position[0]);
  glUniform3fv(sunDirection, 1, &light.sunDirection[0]);
  // Only three floats are read from each four-component colour, so its alpha has no effect on the
  // lighting.
  glUniform3fv(sunColor, 1, &light.sunColor[0]);
  glUniform3fv(skyColor, 1, &light.skyColor[0]);
  glUniform3fv(groundColor, 1, &light.groundColor[0]);
}

// The programs are built before any buffer is made, so a shader failure returns with no buffers,
// arrays or textures created.
bool SceneRenderer::Init(std::string& error) {
  if (!model_.Build("model", shaders::kModelVertex, shaders::kModelFragment, error)) return false;
  if (!faceted_.Build("faceted", shaders::kFacetedVertex, shaders::kFacetedFragment, error))
    return false;
  if (!baked_.Build("baked", shaders::kBakedVertex, shaders::kModelFragment, error)) return false;
  uBakedFirstRow_ = baked_.program.Uniform("uFirstRow");
  uBakedPoses_ = baked_.program.Uniform("uPoses");
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // One baked instance takes one texture row, so the largest texture height limits how many fit in
  // a fill. The floor of 64 keeps the limit positive even if the query leaves zero.
  maxPoseRows_ = std::max(maxSize, 64);
  shadow_ = ShaderProgram::Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error);
  if (!shadow_) return false;
  uShadowViewProjection_ = shadow_.Uniform("uViewProjection");
  uShadowStrength_ = shadow_.Uniform("uStrength");

  // Every procedural mesh in one indexed buffer; a draw picks its range.
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  for (int k = 0; k < static_cast<int>(MeshKind::count); ++k) {
    const size_t first = indices.size();
    const MeshKind kind = static_cast<MeshKind>(k);
    // Corners of a faceted mesh carry their face's normal where rounded
    // meshes carry their rounding direction.
    IndexMesh(LitPerFace(kind) ? WithFaceNormals(BuildMesh(kind)) : BuildMesh(kind), vertices,
              indices);
    // The lists are shared and grow with each mesh, so a range starts where the indices ended
    // before. If they went from 36 to 132 entries, this mesh gets {36, 96}.
    meshes_[static_cast<size_t>(k)] = {first, static_cast<GLsizei>(indices.size() - first)};
  }
  // Matches the GL_UNSIGNED_SHORT draws in DrawGroup. Those pass no base vertex, so indices count
  // through the whole shared vertex list, and all meshes together must stay within 65536 vertices.
  const std::vector<uint16_t> shortIndices(indices.begin(), indices.end());
  meshBuffer_.Reset(NewBuffer());
  glBindBuffer(GL_ARRAY_BUFFER, meshBuffer_.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  indexBuffer_.Reset(NewBuffer());
  instanceBuffer_.Reset(NewBuffer());

  modelArray_.Reset(NewVertexArray());
  glBindVertexArray(modelArray_.id());
  // The element buffer binding is stored in the bound vertex array, so it must follow
  // glBindVertexArray. Draws then only need to bind the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(shortIndices.size() * sizeof(uint16_t)), shortIndices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, meshBuffer_.id());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        BufferOffset(offsetof(MeshVertex, base)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        BufferOffset(offsetof(MeshVertex, roundDirection)));
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
  // A divisor of 1 advances these attributes once per instance instead of once per vertex.
  for (GLuint a = 2; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  SetInstanceAttributes(0);

  bakedVertexBuffer_.Reset(NewBuffer());
  bakedIndexBuffer_.Reset(NewBuffer());
  bakedArray_.Reset(NewVertexArray());
  // No attribute of this array has a divisor: what differs between baked instances is read from
  // the pose texture instead.
  glBindVertexArray(bakedArray_.id());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bakedIndexBuffer_.id());
  glBindBuffer(GL_ARRAY_BUFFER, bakedVertexBuffer_.id());
  const GLsizei bakedStride = sizeof(BakedVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bakedStride,
                        BufferOffset(offsetof(BakedVertex, position)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, bakedStride,
                        BufferOffset(offsetof(BakedVertex, color)));
  glEnableVertexAttribArray(3);
  // Two floats starting at `slot` also cover `tint`, so these two fields must stay next to each
  // other in BakedVertex.
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, bakedStride,
                        BufferOffset(offsetof(BakedVertex, slot)));
  poseTexture_.Reset(NewTexture());
  glBindTexture(GL_TEXTURE_2D, poseTexture_.id());
  // The default minifying filter expects mipmaps, and this texture has a single level, so it would
  // be incomplete. Nearest sampling also keeps neighbouring matrix rows from being mixed.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  // Two triangles covering -1 to 1 on both axes; the six corners match the vertex count of the
  // shadow draw.
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  quadBuffer_.Reset(NewBuffer());
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_.id());
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  shadowBuffer_.Reset(NewBuffer());
  shadowArray_.Reset(NewVertexArray());
  glBindVertexArray(shadowArray_.id());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_.id());
  glEnableVertexAttribArray(1);
  glVertexAttribDivisor(1, 1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
  return true;
}

// `offset` counts instances, not bytes, and moves on by the group's size. Groups of 5, 0 and 3
// instances therefore start at 0, 5 and 5. The caller must have modelArray_ and instanceBuffer_
// bound and the right program in use.
void SceneRenderer::DrawGroup(const SceneCollector& scene, int group, size_t& offset,
                              RenderStats& stats) {
  const auto& instances = scene.group(group);
  if (instances.empty()) return;
  const MeshRange& mesh = meshes_[static_cast<size_t>(SceneCollector::GroupMesh(group))];
  SetInstanceAttributes(offset);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT,
                          BufferOffset(mesh.firstIndex * sizeof(uint16_t)),
                          static_cast<GLsizei>(instances.size()));
  offset += instances.size();
  stats.instances += instances.size();
  stats.batches += instances.size();
  stats.triangles += instances.size() * static_cast<size_t>(mesh.count / 3);
  ++stats.drawCalls;
}

// Sets its own blend and depth state because it runs before the opaque pass does so, and returns
// before touching any state when the frame has no baked instances.
void SceneRenderer::DrawBaked(const SceneCollector& scene, const Mat4& viewProjection,
                              const CameraView& view, const LightingSettings& light,
                              RenderStats& stats) {
  const size_t total = scene.bakedInstanceCount();
  if (total == 0) return;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(bakedArray_.id());
  // bakedVersion_ starts at the largest 64-bit value, which differs from a new collector's 0, so
  // the first frame with baked instances uploads. The index upload below reaches bakedIndexBuffer_
  // through the bound vertex array.
  if (scene.bakedVersion() != bakedVersion_) {
    // Baked once per model and level of detail, so this is rare.
    bakedVersion_ = scene.bakedVersion();
    glBindBuffer(GL_ARRAY_BUFFER, bakedVertexBuffer_.id());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(scene.bakedVertices().size() * sizeof(BakedVertex)),
                 scene.bakedVertices().data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(scene.bakedIndices().size() * sizeof(uint32_t)),
                 scene.bakedIndices().data(), GL_STATIC_DRAW);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, poseTexture_.id());
  const int wanted = static_cast<int>(std::min<size_t>(total, static_cast<size_t>(maxPoseRows_)));
  if (wanted > poseRows_) {
    // Grows with half as much again in reserve: 100 wanted rows allocate 150 and 10 allocate 64,
    // capped at maxPoseRows_. Reallocating loses the old texels, which does not matter because the
    // loop below sends each row before drawing from it.
    poseRows_ = std::min(std::max(wanted + wanted / 2, 64), maxPoseRows_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, SceneCollector::kBakedRowTexels, poseRows_, 0,
                 GL_RGBA, GL_FLOAT, nullptr);
  }
  baked_.Set(viewProjection, view, light);
  // The sampler takes the number of the texture unit, here the unit 1 made active above.
  glUniform1i(uBakedPoses_, 1);
  glUniform1f(baked_.unlit, 0.0f);
  // Rows are filled from the top of the texture; a frame with more baked
  // instances than it holds draws in several fills. Only the texels of a
  // model's own slots are sent.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, SceneCollector::kBakedRowTexels);
  // The next free row, carried on from mesh to mesh so that their instances sit one after another
  // in the texture.
  int row = 0;
  for (size_t m = 0; m < scene.bakedMeshCount(); ++m) {
    const auto& rows = scene.bakedRows(m);
    const SceneCollector::BakedMesh& mesh = scene.bakedMesh(m);
    for (size_t first = 0; first < rows.size();) {
      // With 64 rows and `row` at 60, ten instances split in two: four go to rows 60 to 63, then
      // six to rows 0 to 5. Reusing rows is sound because GL runs commands in order, so earlier
      // draws see the texels they were issued with.
      if (row >= poseRows_) row = 0;
      const size_t count = std::min(rows.size() - first, static_cast<size_t>(poseRows_ - row));
      // A model with 4 slots sends 13 of the 37 texels in a row. The unpack row length set above
      // still makes GL step a whole BakedRow from one instance to the next.
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, 1 + 3 * mesh.slots, static_cast<GLsizei>(count),
                      GL_RGBA, GL_FLOAT, rows[first].texels);
      if (mesh.indexCount > 0) {
        glUniform1i(uBakedFirstRow_, row);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount),
                                GL_UNSIGNED_INT, BufferOffset(mesh.firstIndex * sizeof(uint32_t)),
                                static_cast<GLsizei>(count));
        ++stats.drawCalls;
      }
      // A model baked from 9 parts and drawn 4 times adds 36 instances but only 4 batches.
      stats.instances += count * mesh.parts;
      stats.batches += count;
      stats.triangles += count * (mesh.indexCount / 3);
      row += static_cast<int>(count);
      first += count;
    }
  }
  // Back to the default, or later texture uploads would step through their source 37 texels at a
  // time.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::DrawPass(const SceneCollector& scene, bool transparent,
                             const Mat4& viewProjection, const CameraView& view,
                             const LightingSettings& light, RenderStats& stats) {
  // Each program gets its camera and light uniforms once per pass, on first use; switching back to
  // it only makes it current, as uniforms keep their values.
  ModelProgram* current = nullptr;
  bool modelSet = false, facetedSet = false;
  float unlit = -1;
  // Offsets follow the upload order: group by group.
  size_t offset = 0;
  for (int g = 0; g < SceneCollector::kGroupCount; ++g) {
    const PartMaterial material = SceneCollector::GroupMaterial(g);
    if ((material == PartMaterial::transparent) != transparent || scene.group(g).empty()) {
      // Skipped groups still occupy their place in the instance buffer, so the offset has to pass
      // over them.
      offset += scene.group(g).size();
      continue;
    }
    ModelProgram* wanted = LitPerFace(SceneCollector::GroupMesh(g)) ? &faceted_ : &model_;
    if (wanted != current) {
      bool& set = wanted == &faceted_ ? facetedSet : modelSet;
      if (set) {
        wanted->program.Use();
      } else {
        wanted->Set(viewProjection, view, light);
        set = true;
      }
      current = wanted;
      // Uniform values belong to a program, so what was set on the previous one says nothing about
      // this one. -1 equals neither 0 nor 1 and forces the next write.
      unlit = -1;
    }
    const float groupUnlit = material == PartMaterial::unlit ? 1.0f : 0.0f;
    if (groupUnlit != unlit) {
      glUniform1f(current->unlit, groupUnlit);
      unlit = groupUnlit;
    }
    DrawGroup(scene, g, offset, stats);
  }
}

void SceneRenderer::Draw(const SceneCollector& scene, const CameraView& view,
                         const LightingSettings& light, int width, int height, bool clear,
                         RenderStats& stats, int x, int y) {
  glViewport(x, y, width, height);
  if (clear) {
    glClearColor(view.clearColor.x, view.clearColor.y, view.clearColor.z, view.clearColor.w);
    // glClear obeys the depth mask, so depth writes must be on for the depth buffer to be cleared.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  const size_t total = scene.instanceCount();
  // A height of zero gives an aspect of 1 instead of a division by zero.
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  const Mat4 viewProjection = view.ProjectionMatrix(aspect) * view.ViewMatrix();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Outward faces wind clockwise on screen in our left-handed view.
  glFrontFace(GL_CW);

  DrawBaked(scene, viewProjection, view, light, stats);
  if (total > 0) {
    // Orphan and refill: the driver need not wait for last frame's draws.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    // The capacity only grows: 1000 instances reserve room for 1500, so small changes in the count
    // keep the buffer size the same.
    if (total > instanceCapacity_) instanceCapacity_ = total + total / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(PartInstance)),
                 nullptr, GL_STREAM_DRAW);
    size_t at = 0;
    // Packs transparent groups too, as the later pass draws from this same upload. DrawPass relies
    // on this order.
    for (int g = 0; g < SceneCollector::kGroupCount; ++g) {
      const auto& instances = scene.group(g);
      if (instances.empty()) continue;
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(PartInstance)),
                      static_cast<GLsizeiptr>(instances.size() * sizeof(PartInstance)),
                      instances.data());
      at += instances.size();
    }

    glBindVertexArray(modelArray_.id());
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawPass(scene, false, viewProjection, view, light, stats);
  }

  const auto& shadows = scene.shadows();
  if (!shadows.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_.id());
    if (shadows.size() > shadowCapacity_) shadowCapacity_ = shadows.size() + shadows.size() / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowCapacity_ * sizeof(Vec4)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(shadows.size() * sizeof(Vec4)),
                    shadows.data());
    shadow_.Use();
    glUniformMatrix4fv(uShadowViewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform1f(uShadowStrength_, light.shadowStrength);
    glBindVertexArray(shadowArray_.id());
    glEnable(GL_BLEND);
    // The alpha factors of zero and one leave the framebuffer's alpha as it was; only colour is
    // blended.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Shadows are tested against depth but do not write it, so overlapping ones do not cut each
    // other off.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative offsets pull the shadows towards the viewer in depth, so they win over the surface
    // they lie on instead of flickering against it.
    glPolygonOffset(-1.0f, -4.0f);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadows.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
  }

  if (total > 0) {
    bool any = false;
    for (int g = 0; g < SceneCollector::kGroupCount; ++g)
      if (SceneCollector::GroupMaterial(g) == PartMaterial::transparent && !scene.group(g).empty())
        any = true;
    if (any) {
      glBindVertexArray(modelArray_.id());
      // The shadow pass may have bound its own buffer, and SetInstanceAttributes captures
      // whichever one is bound.
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      // Transparent parts are hidden by opaque ones in front but write no depth, so they do not
      // hide transparent parts drawn after them.
      glDepthMask(GL_FALSE);
      DrawPass(scene, true, viewProjection, view, light, stats);
    }
  }
  stats.culled += scene.culledCount();
  // Leaves depth writes on and blending off for whatever draws next; depth testing and face
  // culling stay enabled.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace gf
