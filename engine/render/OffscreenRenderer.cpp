/*
 * Draws a world and its UI into a framebuffer of fixed size and hands the picture back as pixels
 * or a PNG. Create must succeed first; Attach then lets the engine's render phase call Render for
 * wanted frames. Render marks the stored pixels stale, and ReadPixels copies them from the GPU
 * only when they are next needed.
 */
#include "engine/render/OffscreenRenderer.h"

#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace gf {
namespace {
constexpr int kMaxSide = 8192;
}

// Members are destroyed in reverse order after the destructor body runs, so context must stay
// first: it has to outlive the target and the renderer.
struct OffscreenRenderer::Gpu {
  std::unique_ptr<OffscreenContext> context;
  RenderTarget target;
  Renderer renderer;
  Bitmap pixels;

  ~Gpu() {
    // GL objects must go while their context is current.
    if (context) context->MakeCurrent();
  }
};

OffscreenRenderer::OffscreenRenderer() : gpu_(std::make_unique<Gpu>()) {}

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height,
                                                             const ModelLibrary* models,
                                                             std::string& error) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    error = "the picture size " + std::to_string(width) + "x" + std::to_string(height) +
            " is not 1..8192 a side";
    return nullptr;
  }
  std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
  Gpu& gpu = *r->gpu_;
  // The context comes first, since the target and the renderer make GL objects in it. An early
  // return destroys r and whatever was built so far.
  gpu.context = OffscreenContext::Create(error);
  if (!gpu.context) return nullptr;
  if (!gpu.target.Create(width, height)) {
    error = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
            " offscreen framebuffer";
    return nullptr;
  }
  if (!gpu.renderer.Init(models, error)) return nullptr;
  r->width_ = width;
  r->height_ = height;
  return r;
}

OffscreenRenderer::~OffscreenRenderer() {
  *alive_ = false;
}

Renderer& OffscreenRenderer::renderer() {
  return gpu_->renderer;
}

const std::string& OffscreenRenderer::deviceName() const {
  return gpu_->context->renderer();
}

void OffscreenRenderer::Attach(Engine& engine) {
  engine.input().SetScreenSize(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
  gpu_->renderer.ConnectUi(engine.ui());
  // The engine may outlive this object, so the callback holds a weak pointer, which expires with
  // alive_, and tests it before touching any member.
  std::weak_ptr<bool> alive = alive_;
  Engine* e = &engine;
  engine.phases().render = [this, alive, e] {
    if (alive.expired() || (!everyFrame_ && !captureNext_)) return;
    // One request gives one frame; later frames are skipped until the next request unless
    // everyFrame_ is set.
    captureNext_ = false;
    Render(e->world(), &e->ui(), Time::deltaTime());
  };
}

void OffscreenRenderer::Render(const World& world, const UiSystem* ui, float deltaTime) {
  gpu_->context->MakeCurrent();
  gpu_->target.Bind();
  gpu_->renderer.Render(world, ui, width_, height_, deltaTime);
  hasFrame_ = true;
  pixelsFresh_ = false;
}

const Bitmap& OffscreenRenderer::ReadPixels() {
  // Repeated reads of one frame cost a single GPU transfer. The returned bitmap is reused, so a
  // read after a later Render overwrites it.
  if (!pixelsFresh_) {
    gpu_->context->MakeCurrent();
    gpu_->target.Read(gpu_->pixels);
    pixelsFresh_ = true;
  }
  return gpu_->pixels;
}

bool OffscreenRenderer::WriteScreenshot(const std::filesystem::path& file, Engine& engine,
                                        std::string& error) {
  if (!hasFrame_) {
    // Render draws the UI as last laid out, so layout must come first.
    engine.ui().Layout();
    Render(engine.world(), &engine.ui(), 0.0f);
  }
  return ReadPixels().WritePng(file, error);
}

}  // namespace gf
