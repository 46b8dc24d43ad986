#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace gf {

class Bitmap;
class Engine;
class ModelLibrary;
class Renderer;
class UiSystem;
class World;

// Renders without a display (an offscreen EGL context on Mesa) into a
// framebuffer of a fixed size, for headless screenshots and render tests.
//
// Headless screenshots, rendering only the frame asked for:
//   auto shot = OffscreenRenderer::Create(540, 960, models, error);
//   shot->Attach(engine);      // render phase, screen size, UI measures
//   ...
//   shot->CaptureNextFrame();  // before the frame to keep (the last one)
//   engine.Frame(dt);
//   shot->WriteScreenshot("shot.png", engine, error);
//
// The header holds no GL: code that only passes a renderer around (the app)
// builds without the GL headers, and a build without the renderer links a
// Create that always says so.
class OffscreenRenderer {
 public:
  // Null with a one-line `error` when no GL ES 3 context can be made, the
  // size is not 1..8192 on each side, the renderer fails to start, or the
  // program was built without the renderer.
  static std::unique_ptr<OffscreenRenderer> Create(int width, int height,
                                                   const ModelLibrary* models, std::string& error);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // Becomes the engine's render phase, sets the input's screen size to this
  // renderer's size (so the UI lays out for it) and gives the UI its sprite
  // sizes and text measures. The phase renders the frames marked by
  // CaptureNextFrame, or every frame after SetRenderEveryFrame(true); it does
  // nothing once the renderer is gone.
  void Attach(Engine& engine);
  void CaptureNextFrame() { captureNext_ = true; }
  void SetRenderEveryFrame(bool every) { everyFrame_ = every; }

  // Draws `world` and `ui` (as last laid out; may be null) now.
  void Render(const World& world, const UiSystem* ui, float deltaTime = 1.0f / 60.0f);
  bool hasFrame() const { return hasFrame_; }

  // The last rendered frame's pixels (rows from the top).
  const Bitmap& ReadPixels();
  // Writes the last rendered frame; with none rendered yet, lays out the UI
  // and renders the engine's world first. False with `error` on failure.
  bool WriteScreenshot(const std::filesystem::path& file, Engine& engine, std::string& error);

  Renderer& renderer();
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& deviceName() const;

 private:
  struct Gpu;  // the context, the framebuffer and the renderer
  OffscreenRenderer();
  std::unique_ptr<Gpu> gpu_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int width_ = 0;
  int height_ = 0;
  bool captureNext_ = false;
  bool everyFrame_ = false;
  bool hasFrame_ = false;
  bool pixelsFresh_ = false;
};

}  // namespace gf
