#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/OffscreenContext.h"
#include "engine/render/GlHeaders.h"

namespace gf {
namespace {

// SDL falls back to its offscreen or dummy video driver when no display
// server answers; a window there is invisible, which for a player is no
// window at all (unless they asked for that driver on purpose).
bool IsHeadlessDriver(const char* driver) {
  if (!driver) return true;
  if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  return !(wanted && std::strcmp(wanted, driver) == 0);
}

// Asking SDL with no display server at all makes the libraries it probes
// print their own complaints; the answer is known without them.
bool NoDisplayServer() {
#if defined(__linux__) && !defined(__ANDROID__)
  return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
         !std::getenv("SDL_VIDEODRIVER");
#else
  return false;
#endif
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowDef& def, std::string& error, Failure& failure) {
  failure = Failure::Other;
  // On X11 an ES context comes through GLX where it offers one (SDL falls
  // back to EGL where it does not): a software rasteriser's GLX shows each
  // frame through shared memory, where its EGL writes the whole image down
  // the X socket, which cost more than drawing a quiet frame.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Touch and mouse stay apart: the device layer picks one primary pointer.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  std::unique_ptr<Window> w(new Window());
  if (NoDisplayServer()) {
    failure = Failure::NoDisplay;
    error = "no display available";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    failure = Failure::NoDisplay;
    error = std::string("no display available (") + SDL_GetError() + ")";
    return nullptr;
  }
  if (IsHeadlessDriver(SDL_GetCurrentVideoDriver())) {
    failure = Failure::NoDisplay;
    error = "no display available";
    return nullptr;
  }
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  int width = def.width, height = def.height;
  SDL_Rect usable;
  if (def.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
      usable.h > 0) {
    width = std::min(width, usable.w);
    height = std::min(height, usable.h);
  }
  // Whatever earlier windows of this process left in the queue is not ours.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, flags);
  if (!w->window_) {
    const std::string reason = SDL_GetError();
    // Without an ES-capable GLX or EGL the window itself is refused.
    const bool gl =
        reason.find("GL") != std::string::npos || reason.find("EGL") != std::string::npos;
    failure = gl ? Failure::NoGles3 : Failure::Other;
    error = (gl ? "no OpenGL ES 3.0 context: " : "cannot open a window: ") + reason;
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    failure = Failure::NoGles3;
    error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  if (!CheckGles3(error)) {
    failure = Failure::NoGles3;
    return nullptr;
  }
  if (const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
    w->renderer_ = name;
  // Adaptive vsync tears rather than stalls when a frame is late; plain
  // vsync otherwise; with neither, the run loop caps the rate itself.
  if (SDL_GL_SetSwapInterval(-1) == 0)
    w->swapMode_ = SwapMode::Adaptive;
  else if (SDL_GL_SetSwapInterval(1) == 0)
    w->swapMode_ = SwapMode::VSync;
  else
    w->swapMode_ = SwapMode::Immediate;
  failure = Failure::None;
  return w;
}

// SDL's video stays up until the process ends: quitting it unloads the
// display and GL libraries it opened, whose leftovers leak checkers then
// cannot name, and a later window would load them all again.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

Vec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return Vec2(static_cast<float>(w), static_cast<float>(h));
}

Vec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return Vec2(static_cast<float>(w), static_cast<float>(h));
}

bool Window::minimized() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace gf
