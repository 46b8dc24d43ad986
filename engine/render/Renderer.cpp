/*
 * Turns a world and its UI into one frame, and prepares the fonts, shaders, sprite atlas and model
 * icons needed for it. Init plans the icons by reserving atlas places and camera distances, and
 * DrawIcons later fills in the pixels, either at once or from Render. Render updates the camera,
 * gathers particle emitters, builds the overlay geometry, then draws scene, world UI and overlay
 * in that order. The collector is shared between icon work and frames, so each user empties it
 * before filling it. The emitter lists and both UI geometries are members refilled per frame.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/FontFiles.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlHeaders.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/SpritePainter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace gf {
namespace {

constexpr int kIconSize = 128;
// DrawIcons relies on this being 2: a linear blit at exactly 2:1 averages each 2 × 2 block, while
// a ratio of 3 would sample one source pixel in nine.
constexpr int kIconSupersample = 2;
// A narrow sheet keeps the icon framebuffers small: drawn after the first
// frame, they live beside the window's own at the peak of memory use.
constexpr int kIconColumns = 4, kIconRows = 1, kIconsPerSheet = kIconColumns * kIconRows;

// Canvas space to world for a world-space canvas. An unrotated canvas is a
// label and turns to face the view; a rotated one stays as placed.
Mat4 WorldCanvasMatrix(const UiCanvasView& view, const Quat& facing) {
  if (!view.root) return view.canvasToWorld;
  const Quat q = view.root->transform().rotation();
  // The absolute value is needed because q and -q are the same rotation. The threshold lets about
  // half a degree of turn still count as unrotated.
  if (std::abs(q.w) < 0.99999f) return view.canvasToWorld;
  const Mat4& m = view.canvasToWorld;
  // The lengths of the matrix columns give the scale, so the label keeps its place and size while
  // its orientation is replaced by the view's.
  const Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
  return glm::translate(Mat4(1.0f), Vec3(m[3])) * glm::mat4_cast(facing) *
         glm::scale(Mat4(1.0f), scale);
}

}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() {
  *alive_ = false;
}

void Renderer::StartPreparing() {
  // A valid future means the work has already been started, so the call from Init does nothing
  // after an early StartPreparing.
  if (!painted_.valid()) painted_ = std::async(std::launch::async, [] { return PaintUiSprites(); });
}

bool Renderer::Init(const ModelLibrary* models, std::string& error) {
  models_ = models;
  collector_.SetLibrary(models);
  collector_.SetBaking(true);
  // Painting the sprites needs no GL: it runs beside the font and shaders.
  StartPreparing();
  std::string fontError;
  std::filesystem::path fontFile = FindFontFile("DejaVuSans-Bold.ttf", fontError);
  // The regular face is tried only when the bold one is not found; if both fail, the error is what
  // the second search left.
  if (fontFile.empty()) fontFile = FindFontFile("DejaVuSans.ttf", fontError);
  bool ok = !fontFile.empty();
  if (!ok) error = fontError;
  // The chain stops at the first failure, so `error` describes that step and later steps do not
  // run.
  ok = ok && font_.Load(fontFile, error) && sceneRenderer_.Init(error) && uiRenderer_.Init(error);
  // Collected even when a step above failed, which waits for the worker to finish. get() also
  // empties the future, so the sprites can be taken only once.
  std::vector<SpriteArt> sprites = painted_.get();
  if (!ok || !atlas_.Init(std::move(sprites), error)) return false;
  const auto started = std::chrono::steady_clock::now();
  // Planning needs the atlas ready, since it reserves space there. With deferred icons the time
  // measured below covers the planning alone.
  PlanIcons();
  if (!deferIcons_) DrawIcons();
  iconMilliseconds_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return true;
}

void Renderer::ConnectUi(UiSystem& ui) {
  // The hooks capture `this`, which may be destroyed before the UI is. They own only a weak
  // reference, so it expires with the renderer and they return false before touching any member.
  std::weak_ptr<bool> alive = alive_;
  ui.SetSpriteSizeProvider([this, alive](const std::string& sprite, Vec2& size) {
    if (alive.expired()) return false;
    const SpriteInfo* s = atlas_.Find(sprite);
    if (!s) return false;
    size = s->size;
    return true;
  });
  ui.SetTextMeasurer([this, alive](const Text& text, float wrapWidth, Vec2& size) {
    if (alive.expired()) return false;
    TextBlock block;
    // A negative wrap width is handed to the layout as 0.
    const UiRect rect{{0, 0}, {wrapWidth < 0 ? 0.0f : wrapWidth, 0}};
    LayoutText(font_, text.text, text.fontSize, rect, TextAlign::Left, block);
    const float lines = static_cast<float>(std::max(block.lines, 1));
    // Lines are one line height apart, and one ascent plus descent is added for the glyphs
    // themselves: three lines at size 20 give 2 × 20 line heights plus 20 × (ascent + descent).
    // Empty text still counts as one line, so it keeps a height.
    size = Vec2(block.width, (lines - 1) * font_.lineHeight() * text.fontSize +
                                 (font_.ascent() + font_.descent()) * text.fontSize);
    return true;
  });
}

// Models are drawn into the tiles of a small sheet at twice the icon size;
// each full sheet is filtered down and copied into the atlas at once (a
// software rasteriser pays for each read-back, and for each byte of a large
// framebuffer, not for each icon). The transparent background makes the
// result premultiplied, as the atlas wants. Planning places every icon in the
// atlas (so the UI knows them from the start); drawing fills them in.
void Renderer::PlanIcons() {
  iconSheets_.clear();
  if (!models_ || models_->models.empty()) return;
  const int count = static_cast<int>(models_->models.size());
  const CameraView view = IconView();
  const Vec3 forward = view.rotation * Vec3(0, 0, 1);
  const Quat inverse = glm::inverse(view.rotation);
  // Half the view's width at distance 1, about 0.213 for 24 degrees. Tiles are square, so it
  // serves both axes.
  const float t = std::tan(view.fieldOfView * 0.5f * kDegToRad);
  // Ten models make sheets of 4, 4 and 2 icons.
  for (int first = 0; first < count; first += kIconsPerSheet) {
    const int inSheet = std::min(kIconsPerSheet, count - first);
    IconSheet sheet;
    sheet.rows = (inSheet + kIconColumns - 1) / kIconColumns;
    // The full sheet width is reserved even for a partly filled last sheet, so tile positions and
    // the copy in DrawIcons need no special case.
    if (!atlas_.Reserve(kIconColumns * kIconSize, sheet.rows * kIconSize, sheet.slot)) {
      Log::Warning("renderer: the UI atlas is full; icons from \"" +
                   models_->models[static_cast<size_t>(first)].name + "\" on are plain");
      // Sheets planned so far are kept and still get drawn; models from this one on get no atlas
      // entry.
      break;
    }
    for (int i = 0; i < inSheet; ++i) {
      const size_t index = static_cast<size_t>(first + i);
      const ModelDef& model = models_->models[index];
      collector_.Clear();
      // AddModel emits plain part instances at full detail and never baked ones, so the groups
      // read below hold everything the icon will show.
      collector_.AddModel(model, Mat4(1.0f));
      Vec3 lo(1e30f), hi(-1e30f);
      for (int g = 0; g < SceneCollector::kGroupCount; ++g)
        for (const PartInstance& p : collector_.group(g))
          for (int k = 0; k < 8; ++k) {
            // The bits of k choose the corner of a unit cube: k = 5 gives (+0.5, -0.5, +0.5).
            const Vec4 c((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f,
                         1.0f);
            // `rows` holds the top three rows of the part's matrix, so one dot product per row
            // gives one coordinate of the corner.
            const Vec3 q(glm::dot(Vec4(p.rows[0], p.rows[1], p.rows[2], p.rows[3]), c),
                         glm::dot(Vec4(p.rows[4], p.rows[5], p.rows[6], p.rows[7]), c),
                         glm::dot(Vec4(p.rows[8], p.rows[9], p.rows[10], p.rows[11]), c));
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
          }
      // A model that emitted nothing leaves the bounds inverted. It gets no icon, and its tile
      // stays empty without shifting the others.
      if (lo.x > hi.x) continue;
      // Back off until every corner of the bounds is inside the view.
      const Vec3 centre = (lo + hi) * 0.5f;
      float distance = 0.01f, depth = 0.01f;
      for (int k = 0; k < 8; ++k) {
        const Vec3 corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
        const Vec3 c = inverse * (corner - centre);
        // With the camera `distance` behind the centre, a corner lies at depth distance + c.z and
        // fits when |c.x| <= t × (distance + c.z), and likewise for y. A corner at (0.5, 0.5,
        // -0.5) needs 0.5 / 0.213 + 0.5, about 2.85, which the margin below raises to 3.08.
        distance = std::max({distance, std::abs(c.x) / t - c.z, std::abs(c.y) / t - c.z});
        depth = std::max(depth, std::abs(c.z));
      }
      distance *= 1.08f;
      PlannedIcon icon;
      icon.model = index;
      icon.tile = i;
      icon.position = centre - forward * distance;
      // Twice the half-depth on each side keeps the model clear of both clip planes: distance 3.08
      // and depth 0.5 give 2.08 to 4.08. The floor keeps the near plane in front of the camera for
      // deep models.
      icon.nearClip = std::max(distance - depth * 2.0f, 0.01f);
      icon.farClip = distance + depth * 2.0f;
      sheet.icons.push_back(icon);
      // Framebuffer rows run from the bottom: tile (column, row) of the sheet
      // lands on atlas rows counted the same way.
      const int column = i % kIconColumns, row = i / kIconColumns;
      // The name is registered before any pixels exist, so lookups work while drawing is still
      // held back.
      atlas_.AddBottomUp("icon/" + model.name,
                         {sheet.slot.x + column * kIconSize, sheet.slot.y + row * kIconSize,
                          kIconSize, kIconSize});
    }
    iconSheets_.push_back(std::move(sheet));
  }
  // Otherwise the last model measured would stay in the collector.
  collector_.Clear();
}

// Planning and drawing both start from this view, so the planned distances hold only while they
// share its angle and rotation. The position and clip planes are filled in per icon.
CameraView Renderer::IconView() {
  CameraView view;
  view.clearColor = Color(0, 0, 0, 0);
  view.fieldOfView = 24.0f;
  view.hasCamera = true;
  view.rotation = EulerDegrees(Vec3(24, 150, 0));
  return view;
}

void Renderer::DrawIcons() {
  if (iconSheets_.empty()) return;
  // Drawn between frames too: whatever the frame had bound is put back.
  GLint drawFramebuffer = 0, readFramebuffer = 0;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int tile = kIconSize * kIconSupersample;
  RenderTarget big, small;
  if (!big.Create(kIconColumns * tile, kIconRows * tile) ||
      !small.Create(kIconColumns * kIconSize, kIconRows * kIconSize)) {
    Log::Warning("renderer: cannot make the icon framebuffers; icons are plain");
    // With the plan emptied, the loop below does nothing and the code still reaches the restoring
    // calls at the end.
    iconSheets_.clear();
  }
  LightingSettings light;
  CameraView view = IconView();
  const Vec3 forward = view.rotation * Vec3(0, 0, 1);
  light.sunDirection = glm::normalize(forward + Vec3(0.3f, -0.9f, 0.0f));
  // Icon draws are counted apart, so they do not add to the statistics of the frame that triggers
  // them.
  RenderStats ignored;
  for (const IconSheet& sheet : iconSheets_) {
    big.Bind();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const PlannedIcon& icon : sheet.icons) {
      // Emptied per icon, or each tile would also show the models drawn before it.
      collector_.Clear();
      collector_.AddModel(models_->models[icon.model], Mat4(1.0f));
      view.position = icon.position;
      view.nearClip = icon.nearClip;
      view.farClip = icon.farClip;
      const int column = icon.tile % kIconColumns, row = icon.tile / kIconColumns;
      sceneRenderer_.Draw(collector_, view, light, tile, tile, false, ignored, column * tile,
                          row * tile);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, big.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, small.framebuffer());
    glBlitFramebuffer(0, 0, big.width(), sheet.rows * tile, 0, 0, small.width(),
                      sheet.rows * kIconSize, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The copy into the atlas reads from the read framebuffer, which until now was the large
    // target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, small.framebuffer());
    glBindTexture(GL_TEXTURE_2D, atlas_.texture());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, sheet.slot.x, sheet.slot.y, 0, 0, sheet.slot.width,
                        sheet.slot.height);
  }
  // An empty list tells Render that the icons are done.
  iconSheets_.clear();
  collector_.Clear();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void Renderer::CollectEmitters(const World& world) {
  // The two lists run in parallel: entry i of the second is the canvas of emitter i, so they must
  // be cleared and extended together.
  emitters_.clear();
  emitterCanvases_.clear();
  // The scene's emitters, each with the overlay canvas it is drawn on (null:
  // in the 3D world).
  struct Item {
    const Transform* t;
    const SceneObject* canvas;
  };
  // Kept between calls so that its memory is reused.
  static thread_local std::vector<Item> stack;
  stack.clear();
  for (const SceneObject* root : world.roots())
    if (root->activeInHierarchy()) stack.push_back({&root->transform(), nullptr});
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    const SceneObject& object = item.t->gameObject();
    const SceneObject* canvas = item.canvas;
    for (const auto& c : object.components()) {
      if (const auto* cv = dynamic_cast<const Canvas*>(c.get())) {
        // Going down the tree, the first overlay canvas found wins and canvases nested in it do
        // not replace it. A world-space canvas leaves this null, so emitters under it are drawn in
        // the world.
        if (cv->isActiveAndEnabled() && !canvas)
          canvas = cv->renderMode == Canvas::RenderMode::ScreenSpaceOverlay ? &object : nullptr;
      } else if (const auto* e = dynamic_cast<const ParticleSystem*>(c.get())) {
        if (e->isActiveAndEnabled() && e->particleCount() > 0) {
          emitters_.push_back(e);
          emitterCanvases_.push_back(canvas);
        }
      }
    }
    for (const Transform* child : item.t->children())
      if (child->gameObject().activeInHierarchy()) stack.push_back({child, canvas});
  }
}

void Renderer::AddParticles(const ParticleSystem& emitter, bool onCanvas, float canvasScale,
                            const Quat& facing) {
  UiGeometry& out = onCanvas ? overlayUi_ : worldUi_;
  const SpriteInfo& sprite = emitter.sprite.empty() ? atlas_.white() : atlas_.Get(emitter.sprite);
  const bool local = emitter.main.simulationSpace == ParticleSystemSimulationSpace::Local;
  const Mat4& toWorld = emitter.transform().localToWorldMatrix();
  const Vec3 right = onCanvas ? Vec3(1, 0, 0) : facing * Vec3(1, 0, 0);
  const Vec3 up = onCanvas ? Vec3(0, 1, 0) : facing * Vec3(0, 1, 0);
  for (const Particle& p : emitter.particles()) {
    // Local particles follow the emitter through its matrix; others already hold world positions.
    // Only the centre is transformed, so the emitter's scale does not change the particle's size.
    Vec3 centre = local ? Vec3(toWorld * Vec4(p.position, 1.0f)) : p.position;
    float half = p.size * 0.5f;
    if (onCanvas) {
      // Depth is dropped, and position and size go from canvas units to pixels: at scale 2, a
      // particle of size 10 covers 20 pixels.
      centre = Vec3(Vec2(centre) * canvasScale, 0.0f);
      half *= canvasScale;
    }
    // Clockwise on screen for positive degrees, as the emitter's editor shows.
    const float a = -p.rotation * kDegToRad;
    const float c = std::cos(a) * half, s = std::sin(a) * half;
    // The half axes of the turned quad. At 90 degrees a is -90, so c = 0 and s = -half: `u`, the
    // quad's up, points right, a clockwise quarter turn.
    const Vec3 r = right * c + up * s, u = up * c - right * s;
    const Vec3 corners[4] = {centre - r - u, centre - r + u, centre + r + u, centre + r - u};
    out.AddQuadDirect(corners, sprite, p.color);
  }
}

void Renderer::Render(const World& world, const UiSystem* ui, int width, int height,
                      float deltaTime) {
  stats_ = {};
  // This also keeps the aspect ratio below from dividing by zero.
  if (width < 1 || height < 1) return;
  // Icons held back at start-up are drawn before the second frame: the first
  // shows the loading screen as soon as it can.
  if (framesRendered_++ > 0 && !iconSheets_.empty()) DrawIcons();
  const CameraView& view = cameras_.Update(world, deltaTime);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const Mat4 viewProjection = view.ProjectionMatrix(aspect) * view.ViewMatrix();
  // The overlay is built first: a solid panel over the whole screen (a
  // loading screen) hides the world and everything before it, and the
  // frame then starts from a clear to its colour instead of filling it.
  CollectEmitters(world);
  overlayUi_.Clear();
  if (ui) {
    for (const UiCanvasView& canvas : ui->canvases()) {
      if (canvas.renderMode != Canvas::RenderMode::ScreenSpaceOverlay) continue;
      overlayUi_.SetCanvasTransform(
          glm::scale(Mat4(1.0f), Vec3(canvas.scaleFactor, canvas.scaleFactor, 1.0f)));
      for (const UiDrawItem& item : ui->ItemsOf(canvas)) {
        if (!item.visible) continue;
        if (item.kind == UiDrawItem::Kind::Image && item.image)
          overlayUi_.AddImage(item, atlas_);
        else if (item.kind == UiDrawItem::Kind::Text && item.text)
          overlayUi_.AddText(item, font_, atlas_);
      }
      // Added after the canvas's own items and before the next canvas, so particles lie over the
      // first and under the second. An emitter whose canvas is not in the UI's list is not drawn
      // at all, as the world pass takes only those without a canvas.
      for (size_t i = 0; i < emitters_.size(); ++i)
        if (emitterCanvases_[i] && emitterCanvases_[i] == canvas.root)
          AddParticles(*emitters_[i], true, canvas.scaleFactor, view.rotation);
    }
  }
  Color cover(0);
  const SpriteInfo* white = atlas_.Find("ui/white");
  const size_t overlayStart =
      overlayUi_.OpaqueCover(Vec2(static_cast<float>(width), static_cast<float>(height)),
                             white ? *white : atlas_.white(), cover);
  worldUi_.Clear();
  if (overlayStart > 0) {
    glViewport(0, 0, width, height);
    glClearColor(cover.x, cover.y, cover.z, cover.w);
    // glClear leaves depth untouched while depth writes are off, so they are turned on first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    collector_.Clear();
  } else {
    // The last value is how many pixels one unit covers at distance 1: a height of 720 and a 60
    // degree view give 360 / 0.577, about 624, so a unit ten away covers about 62. It is set
    // before Collect, which chooses levels of detail.
    collector_.SetDetailView(
        view.position, view.rotation * Vec3(0, 0, 1),
        static_cast<float>(height) * 0.5f / std::tan(view.fieldOfView * 0.5f * kDegToRad));
    // Without a camera the collector is emptied, so the draw below does not repeat the previous
    // frame's instances.
    if (view.hasCamera)
      collector_.Collect(world, Frustum(viewProjection));
    else
      collector_.Clear();
    sceneRenderer_.Draw(collector_, view, SceneLighting::For(world), width, height, true, stats_);

    if (ui && view.hasCamera) {
      for (const UiCanvasView& canvas : ui->canvases()) {
        if (canvas.renderMode != Canvas::RenderMode::WorldSpace) continue;
        worldUi_.SetCanvasTransform(WorldCanvasMatrix(canvas, view.rotation));
        for (const UiDrawItem& item : ui->ItemsOf(canvas)) {
          if (!item.visible) continue;
          if (item.kind == UiDrawItem::Kind::Image && item.image)
            worldUi_.AddImage(item, atlas_);
          else if (item.kind == UiDrawItem::Kind::Text && item.text)
            worldUi_.AddText(item, font_, atlas_);
        }
      }
    }
    if (view.hasCamera)
      for (size_t i = 0; i < emitters_.size(); ++i)
        if (!emitterCanvases_[i]) AddParticles(*emitters_[i], false, 1.0f, view.rotation);
    uiRenderer_.Draw(worldUi_, atlas_, viewProjection, true, stats_);
  }

  // One unit is one pixel, with the origin at the bottom left and y pointing up.
  const Mat4 screen =
      glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  // Starting at `overlayStart` skips what the clear has already painted; 0 draws the whole
  // overlay.
  uiRenderer_.Draw(overlayUi_, atlas_, screen, false, stats_, overlayStart);
}

}  // namespace gf
