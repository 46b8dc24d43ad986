/*
 * Opens an OpenGL ES 3 context that needs no window. AcquireDisplay finds the EGL display once and
 * keeps it in g_display, which later contexts share; Create then picks a configuration, makes the
 * context, adds a pbuffer if the display is not surfaceless, makes it current and checks the
 * version. Each step relies on the one before, and a failure sets `error` and returns null.
 */
#include "engine/platform/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

#include "engine/render/GlHeaders.h"

namespace gf {
namespace {

// Matches whole names in a space-separated list, so a name that is only the start of a longer one
// does not count. A null list, which EGL gives when it cannot answer the query, holds nothing.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// eglGetError also resets the stored error, so this must run straight after the failing call and
// only once for it.
std::string EglErrorText() {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "EGL error 0x%04x", static_cast<unsigned>(eglGetError()));
  return buffer;
}

// One display for the whole process, never terminated: eglTerminate would
// end every context on it, and unloading the driver at exit leaves its
// allocations unattributable to leak checkers.
struct SharedDisplay {
  EGLDisplay display = EGL_NO_DISPLAY;
  bool surfaceless = false;
};
SharedDisplay g_display;

// Only success is remembered; after a failure the next call tries again from the start.
bool AcquireDisplay(std::string& error) {
  if (g_display.display != EGL_NO_DISPLAY) return true;
  EGLDisplay display = EGL_NO_DISPLAY;
  bool surfaceless = false;
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      EGLint major = 0, minor = 0;
      // A surfaceless display that fails to initialize is dropped, so the default display below
      // still gets its chance.
      if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor))
        surfaceless = true;
      else
        display = EGL_NO_DISPLAY;
    }
  }
  if (display == EGL_NO_DISPLAY) {
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
      error = "no OpenGL ES 3.0 context: EGL has no usable display (" + EglErrorText() +
              "); is Mesa's libEGL installed?";
      return false;
    }
  }
  g_display = {display, surfaceless};
  return true;
}

}  // namespace

// Needs a current context, since glGetString returns null without one. "OpenGL ES 3.2 ..." parses
// as 3 and 2 and passes; a desktop string such as "4.6.0 ..." lacks the prefix and fails.
bool CheckGles3(std::string& error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (!version || std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) != 2 || major < 3) {
    error = std::string("no OpenGL ES 3.0 context: the driver offers ") +
            (version ? version : "nothing");
    return false;
  }
  return true;
}

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error) {
  if (!AcquireDisplay(error)) return nullptr;
  // Handles are stored in `result` as soon as they exist, so every early return below frees them
  // through the destructor. The private constructor rules out std::make_unique.
  std::unique_ptr<OffscreenContext> result(new OffscreenContext());
  result->display_ = g_display.display;
  EGLDisplay display = g_display.display;

  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = "no OpenGL ES 3.0 context: EGL cannot bind the OpenGL ES API";
    return nullptr;
  }
  // The surface type is a mask of required bits: 0 asks for none, so a surfaceless display is not
  // refused for lacking pbuffer support.
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES3_BIT,
                                     EGL_SURFACE_TYPE,
                                     g_display.surfaceless ? 0 : EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed with no match, so the count is tested too.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
    error = "no OpenGL ES 3.0 context: EGL offers no OpenGL ES 3 configuration";
    return nullptr;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    error = "no OpenGL ES 3.0 context: " + EglErrorText();
    return nullptr;
  }
  result->context_ = context;
  if (!g_display.surfaceless) {
    // The pbuffer exists only so that the context has something to be made current with; 1 x 1 is
    // enough because drawing goes to a RenderTarget.
    const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
    if (surface == EGL_NO_SURFACE) {
      error = "no OpenGL ES 3.0 context: cannot create a pbuffer (" + EglErrorText() + ")";
      return nullptr;
    }
    result->surface_ = surface;
  }
  if (!result->MakeCurrent()) {
    error = "no OpenGL ES 3.0 context: cannot make it current (" + EglErrorText() + ")";
    return nullptr;
  }
  if (!CheckGles3(error)) return nullptr;
  if (const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
    result->renderer_ = name;
  return result;
}

// Binds the context to the calling thread, replacing whichever one was current there. Without a
// pbuffer it passes EGL_NO_SURFACE for both drawing and reading.
bool OffscreenContext::MakeCurrent() {
  EGLSurface surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), surface, surface,
                        static_cast<EGLContext>(context_));
}

OffscreenContext::~OffscreenContext() {
  if (display_) {
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    // EGL puts off destroying a context while it is current, so it is unbound first. This only
    // sees the calling thread; a context current on another thread lives on until it is released
    // there.
    if (eglGetCurrentContext() == static_cast<EGLContext>(context_))
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
  }
}

}  // namespace gf
