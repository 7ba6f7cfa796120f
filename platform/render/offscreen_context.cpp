/*
 * Creates an OpenGL context that needs no window or surface, through EGL's Mesa surfaceless
 * platform; the browser build only reports that it cannot. Create takes every EGL step that can
 * fail, and on failure undoes what it had opened, fills the error string and returns null. The
 * constructor therefore starts with a context already current on the calling thread, and the
 * destructor releases and destroys that context through the handles kept in State.
 */
#include "platform/render/offscreen_context.h"

#ifdef __EMSCRIPTEN__

namespace platform {

// The browser draws only into its page's canvas.
std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error, GlApi /*api*/) {
  error = "off-screen rendering is not available in the browser";
  return nullptr;
}

// Empty, yet it must be defined before the destructor below, because unique_ptr can delete only a
// complete type.
struct OffscreenContext::State {};
OffscreenContext::OffscreenContext(std::unique_ptr<State> state) : _state(std::move(state)) {}
OffscreenContext::~OffscreenContext() = default;

}  // namespace platform

#else

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstring>

namespace platform {

struct OffscreenContext::State {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
};

namespace {

// Asking with EGL_NO_DISPLAY yields the client extensions, which can be read before a display
// exists. An EGL without such a list returns null, which counts as not having the extension.
bool HasClientExtension(const char* name) {
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  return extensions && std::strstr(extensions, name) != nullptr;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error, GlApi api) {
  const bool es = api == GlApi::ES_3_0;
  if (!HasClientExtension("EGL_MESA_platform_surfaceless")) {
    error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->display =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (state->display == EGL_NO_DISPLAY || !eglInitialize(state->display, &major, &minor)) {
    error = "cannot open the EGL surfaceless display";
    return nullptr;
  }
  // The binding is per thread and decides which kind of context eglCreateContext makes, so it has
  // to come before that call.
  if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
    eglTerminate(state->display);
    error = es ? "EGL cannot bind OpenGL ES" : "EGL cannot bind desktop OpenGL";
    return nullptr;
  }
  // EGL_SURFACE_TYPE defaults to window support when left out; the explicit 0 also admits configs
  // that cannot draw to a window.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE,
                                     es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  eglChooseConfig(state->display, configAttributes, &config, 1, &configCount);
  const EGLint desktopAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                 EGL_NONE};
  // If no config matched, configCount is still 0 and the context is requested without one; a
  // driver that refuses this ends in the error branch below.
  state->context = eglCreateContext(state->display, configCount > 0 ? config : EGL_NO_CONFIG_KHR,
                                    EGL_NO_CONTEXT, es ? esAttributes : desktopAttributes);
  if (state->context == EGL_NO_CONTEXT ||
      !eglMakeCurrent(state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, state->context)) {
    // Read first: the clean-up below would replace it with its own success.
    const EGLint eglError = eglGetError();
    if (state->context != EGL_NO_CONTEXT) eglDestroyContext(state->display, state->context);
    eglTerminate(state->display);
    error = fmt::format("cannot create an {} context on EGL (error 0x{:04x})",
                        es ? "OpenGL ES 3.0" : "OpenGL 3.3 core", eglError);
    return nullptr;
  }
  return std::unique_ptr<OffscreenContext>(new OffscreenContext(std::move(state)));
}

OffscreenContext::OffscreenContext(std::unique_ptr<State> state) : _state(std::move(state)) {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  _description = renderer ? renderer : "unknown";
}

OffscreenContext::~OffscreenContext() {
  // Release comes first: EGL only marks a context that is still current for deletion, and keeps it
  // alive until it is released.
  eglMakeCurrent(_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(_state->display, _state->context);
  // No eglTerminate: it unloads Mesa's driver, whose few process-lifetime allocations then show
  // up as leaks of an unknown module; the display is the process's for its whole life anyway.
}

}  // namespace platform

#endif
