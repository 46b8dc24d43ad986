#pragma once

#include <array>
#include <string>

#include "engine/render/CameraDirector.h"
#include "engine/render/GlObject.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneCollector.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/ShaderProgram.h"

namespace gf {

// Draws collected model parts (one instanced draw per mesh and material) and
// blob shadows into the bound framebuffer. Owns its GL objects; create and
// destroy it while the context is current.
class SceneRenderer {
 public:
  // False with `error` when a shader does not build.
  bool Init(std::string& error);

  // Draws into the viewport of `width` × `height` pixels at (x, y) of the
  // bound framebuffer, first clearing colour and depth to the view's clear
  // colour when `clear`. `stats` is added to.
  void Draw(const SceneCollector& scene, const CameraView& view, const LightingSettings& light,
            int width, int height, bool clear, RenderStats& stats, int x = 0, int y = 0);

 private:
  struct MeshRange {
    size_t firstIndex = 0;
    GLsizei count = 0;
  };
  // A model program and where its uniforms are.
  struct ModelProgram {
    ShaderProgram program;
    GLint viewProjection = -1, cameraPosition = -1, sunDirection = -1, sunColor = -1, skyColor = -1,
          groundColor = -1, unlit = -1;
    bool Build(const char* name, const char* vertex, const char* fragment, std::string& error);
    void Set(const Mat4& viewProjection, const CameraView& view, const LightingSettings& light);
  };
  void DrawGroup(const SceneCollector& scene, int group, size_t& offset, RenderStats& stats);
  // Draws the groups of one pass (opaque or transparent), each with the
  // program its mesh is lit by, switching programs only when that changes.
  void DrawPass(const SceneCollector& scene, bool transparent, const Mat4& viewProjection,
                const CameraView& view, const LightingSettings& light, RenderStats& stats);

  // Uploads the baked geometry when it grew and draws this frame's baked
  // instances, one draw per baked mesh.
  void DrawBaked(const SceneCollector& scene, const Mat4& viewProjection, const CameraView& view,
                 const LightingSettings& light, RenderStats& stats);

  ModelProgram model_;  // lit per pixel (rounded meshes)
  ModelProgram baked_;  // baked models, lit per face
  GLint uBakedFirstRow_ = -1, uBakedPoses_ = -1;
  GlBuffer bakedVertexBuffer_;
  GlBuffer bakedIndexBuffer_;
  GlVertexArray bakedArray_;
  GlTexture poseTexture_;
  uint64_t bakedVersion_ = ~uint64_t{0};
  int poseRows_ = 0;      // rows the pose texture holds
  int maxPoseRows_ = 0;   // the most it may hold
  ModelProgram faceted_;  // lit per face (LitPerFace meshes)
  ShaderProgram shadow_;
  GlBuffer meshBuffer_;
  GlBuffer indexBuffer_;
  GlBuffer instanceBuffer_;
  GlBuffer quadBuffer_;
  GlBuffer shadowBuffer_;
  GlVertexArray modelArray_;
  GlVertexArray shadowArray_;
  std::array<MeshRange, static_cast<size_t>(MeshKind::count)> meshes_{};
  size_t instanceCapacity_ = 0;
  size_t shadowCapacity_ = 0;
  GLint uShadowViewProjection_ = -1, uShadowStrength_ = -1;
};

}  // namespace gf
