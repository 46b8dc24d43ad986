#include "engine/render/OffscreenRenderer.h"

#include "engine/app/Engine.h"
#include "engine/core/Time.h"

namespace gf {
namespace {
constexpr int kMaxSide = 8192;
}

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height,
                                                             const ModelLibrary* models,
                                                             std::string& error) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    error = "the picture size " + std::to_string(width) + "x" + std::to_string(height) +
            " is not 1..8192 a side";
    return nullptr;
  }
  std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
  r->context_ = OffscreenContext::Create(error);
  if (!r->context_) return nullptr;
  if (!r->target_.Create(width, height)) {
    error = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
            " offscreen framebuffer";
    return nullptr;
  }
  if (!r->renderer_.Init(models, error)) return nullptr;
  r->width_ = width;
  r->height_ = height;
  return r;
}

OffscreenRenderer::~OffscreenRenderer() {
  *alive_ = false;
  // GL objects must go while their context is current.
  if (context_) context_->MakeCurrent();
}

void OffscreenRenderer::Attach(Engine& engine) {
  engine.input().SetScreenSize(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
  renderer_.ConnectUi(engine.ui());
  std::weak_ptr<bool> alive = alive_;
  Engine* e = &engine;
  engine.phases().render = [this, alive, e] {
    if (alive.expired() || (!everyFrame_ && !captureNext_)) return;
    captureNext_ = false;
    Render(e->world(), &e->ui(), Time::deltaTime());
  };
}

void OffscreenRenderer::Render(const World& world, const UiSystem* ui, float deltaTime) {
  context_->MakeCurrent();
  target_.Bind();
  renderer_.Render(world, ui, width_, height_, deltaTime);
  hasFrame_ = true;
  pixelsFresh_ = false;
}

const Bitmap& OffscreenRenderer::ReadPixels() {
  if (!pixelsFresh_) {
    context_->MakeCurrent();
    target_.Read(pixels_);
    pixelsFresh_ = true;
  }
  return pixels_;
}

bool OffscreenRenderer::WriteScreenshot(const std::filesystem::path& file, Engine& engine,
                                        std::string& error) {
  if (!hasFrame_) {
    engine.ui().Layout();
    Render(engine.world(), &engine.ui(), 0.0f);
  }
  return ReadPixels().WritePng(file, error);
}

}  // namespace gf
