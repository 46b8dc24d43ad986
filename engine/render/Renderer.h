#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/CameraDirector.h"
#include "engine/render/Font.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneCollector.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/UiAtlas.h"
#include "engine/render/UiGeometry.h"
#include "engine/render/UiRenderer.h"

namespace gf {

class ModelLibrary;
class ParticleSystem;
class UiSystem;
class World;

// Draws a world as the player sees it, in this order:
//   1. the 3D scene from the main camera (or the overview rig): model parts
//      instanced by mesh and material, then blob shadows, then see-through parts;
//   2. world-space canvases and particles not under a canvas, depth tested;
//   3. overlay canvases in their order, each followed by the particles of
//      emitters under it.
// A world-space canvas whose object is not rotated faces the camera (a
// label); a rotated one lies as placed (a price painted on the ground).
//
// Everything GL is created in Init and freed with the renderer, both while
// the same context is current.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Starts painting the UI sprites on a worker thread, ahead of Init (which
  // waits for them), so that the work overlaps opening the window. Optional.
  void StartPreparing();
  // Holds the icons back until the second Render: their places (and so the
  // UI's sprite sizes) are known from Init, their pixels stay clear for the
  // first frame. Call before Init.
  void DeferIconsPastFirstFrame() { deferIcons_ = true; }

  // `models` may be null (scenes then draw inline parts only, and there are
  // no icons); it must outlive the renderer. Loads DejaVu Sans Bold, paints
  // the UI sprites and renders an "icon/<model>" sprite for every model.
  // False with a one-line `error` (missing font, failing shader, full atlas).
  bool Init(const ModelLibrary* models, std::string& error);

  // Draws one frame of `world` and of `ui` (its lists as last laid out; may
  // be null) into the bound framebuffer of `width` × `height` pixels.
  // `deltaTime` (game seconds) advances camera blends. A size below 1 × 1
  // draws nothing.
  void Render(const World& world, const UiSystem* ui, int width, int height, float deltaTime);

  // Gives the UI the sizes of sprites and the measures of texts. The hooks
  // stop answering once the renderer is gone.
  void ConnectUi(UiSystem& ui);

  // Forgets camera blends (a new world is drawn from now on).
  void ResetView() { cameras_ = CameraDirector{}; }

  const RenderStats& stats() const { return stats_; }
  const CameraView& view() const { return cameras_.view(); }
  CameraDirector& cameras() { return cameras_; }
  SceneCollector& scene() { return collector_; }
  UiAtlas& atlas() { return atlas_; }
  Font& font() { return font_; }
  // Milliseconds Init spent on icons (start-up figures).
  double iconMilliseconds() const { return iconMilliseconds_; }

 private:
  struct PlannedIcon {
    size_t model = 0;
    int tile = 0;
    Vec3 position{0, 0, 0};
    float nearClip = 0.01f;
    float farClip = 1;
  };
  struct IconSheet {
    AtlasPacker::Slot slot;
    int rows = 0;
    std::vector<PlannedIcon> icons;
  };
  static CameraView IconView();
  void PlanIcons();
  void DrawIcons();
  void CollectEmitters(const World& world);
  void AddParticles(const ParticleSystem& emitter, bool onCanvas, float canvasScale,
                    const Quat& facing);

  const ModelLibrary* models_ = nullptr;
  CameraDirector cameras_;
  SceneCollector collector_;
  SceneRenderer sceneRenderer_;
  UiRenderer uiRenderer_;
  UiAtlas atlas_;
  Font font_;
  UiGeometry worldUi_;
  UiGeometry overlayUi_;
  std::vector<const ParticleSystem*> emitters_;
  std::vector<const SceneObject*> emitterCanvases_;
  RenderStats stats_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  double iconMilliseconds_ = 0;
  std::future<std::vector<SpriteArt>> painted_;
  std::vector<IconSheet> iconSheets_;  // planned and not yet drawn
  bool deferIcons_ = false;
  uint64_t framesRendered_ = 0;
};

}  // namespace gf
