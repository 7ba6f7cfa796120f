/*
 * Provides an OpenGL context for drawing without a visible window. Create tries EGL first and
 * wraps the result, then falls back to a hidden SDL window. The returned object owns its context,
 * so destroying it ends the drawing.
 */
#include "platform/app/gl_surface.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/render/offscreen_context.h"

namespace platform {

namespace {

class EglSurface final : public HeadlessGlSurface {
 public:
  explicit EglSurface(std::unique_ptr<OffscreenContext> context) : _context(std::move(context)) {}
  const std::string& Description() const override { return _context->Description(); }

 private:
  std::unique_ptr<OffscreenContext> _context;
};

class SdlOffscreenSurface final : public HeadlessGlSurface {
 public:
  // Tears down in the reverse order of Open. The null checks cover an Open that stopped halfway.
  ~SdlOffscreenSurface() override {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool Open(std::string& error) {
    // SDL chooses its video driver during initialisation, so the hint has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("SDL offscreen video: ") + SDL_GetError();
      return false;
    }
    // These attributes apply to windows and contexts created afterwards, so they precede both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    _window = SDL_CreateWindow("slimeline", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (_window) _context = SDL_GL_CreateContext(_window);
    // Also catches a failed window, since the context then stays null.
    if (!_context) {
      error = std::string("SDL offscreen GL context: ") + SDL_GetError();
      return false;
    }
    _description = "SDL offscreen";
    return true;
  }
  const std::string& Description() const override { return _description; }

 private:
  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
  std::string _description;
};

}  // namespace

std::unique_ptr<HeadlessGlSurface> HeadlessGlSurface::Create(std::string& error) {
  std::string eglError;
  if (auto context = OffscreenContext::Create(eglError)) {
    return std::make_unique<EglSurface>(std::move(context));
  }
  LogWarning("app.gl.egl", "EGL surfaceless context failed ({}); trying SDL offscreen", eglError);
  auto sdl = std::make_unique<SdlOffscreenSurface>();
  std::string sdlError;
  if (sdl->Open(sdlError)) return sdl;
  // Keeps both reasons, as either route could have worked.
  error = eglError + "; " + sdlError;
  return nullptr;
}

}  // namespace platform
