#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

struct SDL_Window;

namespace gf {

// What a window is made with.
struct WindowDef {
  std::string title = "Greenfield";
  int width = 540;  // points (window units, not pixels on high-DPI screens)
  int height = 960;
  bool resizable = true;
  // Shrinks the size to the display's usable area (a remembered size on a
  // smaller screen).
  bool fitToDisplay = false;
};

// An SDL2 window with an OpenGL ES 3.0 context (GLX or EGL on X11), made
// current on creation, and the swap interval the driver accepted.
class Window {
 public:
  enum class Failure { None, NoDisplay, NoGles3, Other };
  enum class SwapMode { Adaptive, VSync, Immediate };

  // Null with a one-line `error` and the kind of failure. Without a display
  // (no X11 or Wayland server) the failure is NoDisplay.
  static std::unique_ptr<Window> Create(const WindowDef& def, std::string& error, Failure& failure);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drawable size in pixels (larger than the window size on high-DPI screens);
  // 0 × 0 while minimised on some platforms.
  Vec2 drawableSize() const;
  // Window size in points.
  Vec2 windowSize() const;
  bool minimized() const;
  SwapMode swapMode() const { return swapMode_; }
  const std::string& renderer() const { return renderer_; }
  SDL_Window* handle() const { return window_; }

  // Shows the frame drawn into the default framebuffer.
  void Swap();

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  SwapMode swapMode_ = SwapMode::Immediate;
  std::string renderer_;
};

}  // namespace gf
