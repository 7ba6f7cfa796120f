#include "platform/app/window_loop.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/focus_pause.h"
#include "platform/app/window_events.h"
#include "platform/app/window_placement.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/gl.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_world.h"

namespace platform {

namespace {

// A longer frame (a breakpoint, a dragged window) advances the game by this much at most.
constexpr double MAX_FRAME_SECONDS = 0.25;

// SDL's "centred" position, which it spells as an unsigned bit pattern.
constexpr int CENTRED = static_cast<int>(SDL_WINDOWPOS_CENTERED);

// The window icon: a green slime drop with a highlight, drawn here so that no file is needed.
SDL_Surface* MakeIcon(std::vector<std::uint32_t>& pixels) {
  constexpr int SIZE = 64;
  pixels.assign(GridIndex(0, SIZE, SIZE), 0u);
  for (int y = 0; y < SIZE; ++y) {
    for (int x = 0; x < SIZE; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / SIZE * 2.0f - 1.0f;
      const float v = (static_cast<float>(y) + 0.5f) / SIZE * 2.0f - 1.0f;
      // A drop: a circle at the bottom narrowing to the top.
      const float width = v > -0.2f ? 0.8f : 0.8f * (v + 1.0f) / 0.8f;
      const float r = std::sqrt(u * u / (width * width + 1e-6f) +
                                (v > -0.2f ? (v + 0.2f) * (v + 0.2f) / 0.64f : 0.0f));
      if (r > 1.0f || v < -0.95f) continue;
      const float shine = std::exp(-((u + 0.3f) * (u + 0.3f) + (v - 0.1f) * (v - 0.1f)) * 30.0f);
      const auto channel = [&](float base) {
        return static_cast<std::uint32_t>(
            std::min(255.0f, base * (1.0f - 0.3f * r) + shine * 255.0f));
      };
      pixels[GridIndex(x, y, SIZE)] =
          (255u << 24) | (channel(70.0f) << 16) | (channel(235.0f) << 8) | channel(110.0f);
    }
  }
  return SDL_CreateRGBSurfaceFrom(pixels.data(), SIZE, SIZE, 32, SIZE * 4, 0x00FF0000, 0x0000FF00,
                                  0x000000FF, 0xFF000000);
}

SDL_Window* CreateWindow(const WindowDesc& desc, const WindowPlacement& placement, int samples) {
#ifdef __EMSCRIPTEN__
  // WebGL2, which SDL asks the browser for as OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int x = placement.at ? placement.at->x : CENTRED;
  const int y = placement.at ? placement.at->y : CENTRED;
  return SDL_CreateWindow(desc.title.c_str(), x, y, placement.size.width, placement.size.height,
                          flags);
}

// The size asked for, or where the player left the window last time.
WindowPlacement OpeningPlacement(Scene& scene, const WindowDesc& desc) {
  const WindowSize asked{desc.width, desc.height};
  if (!desc.rememberPlacement) return {.size = asked};
  std::vector<WindowRect> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(i, &bounds) == 0) {
      displays.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
    }
  }
  return PlaceWindow({.saved = ReadSavedWindow(scene.System<Prefs>()),
                      .given = desc.sizeGiven ? std::optional(asked) : std::nullopt,
                      .fallback = asked,
                      .displays = displays});
}

WindowRect RectOf(SDL_Window* window) {
  WindowRect rect;
  SDL_GetWindowPosition(window, &rect.x, &rect.y);
  SDL_GetWindowSize(window, &rect.width, &rect.height);
  return rect;
}

bool IsPlainWindow(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                        SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0;
}

// Leaving fullscreen puts the window back as it was: a window manager would, but without one
// (or with a careless one) the window keeps the whole screen.
void ToggleFullscreen(SDL_Window* window, const std::optional<WindowRect>& plain,
                      const WindowSize& opened) {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    LogWarning("app.window.fullscreen", "cannot switch fullscreen: {}", SDL_GetError());
    return;
  }
  if (!full) return;
  if (plain) {
    SDL_SetWindowSize(window, plain->width, plain->height);
    SDL_SetWindowPosition(window, plain->x, plain->y);
  } else {
    // Started fullscreen: the window it never was is the size it was asked to be, centred.
    SDL_SetWindowSize(window, opened.width, opened.height);
    SDL_SetWindowPosition(window, CENTRED, CENTRED);
  }
}

#ifdef __EMSCRIPTEN__
// A page's WebGL calls itself "WebKit WebGL" whatever draws it; only the debug extension names a
// software rasteriser. Asked on a canvas of its own before the game's canvas gets its context,
// because a canvas keeps its first context's multisampling for good.
// NOLINTBEGIN: JavaScript inside the macro
// clang-format off
EM_JS(int, BrowserGlIsSoftware, (), {
  try {
    const gl = document.createElement("canvas").getContext("webgl2");
    if (!gl) return 0;
    const info = gl.getExtension("WEBGL_debug_renderer_info");
    const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
    const lose = gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
    return ["SwiftShader", "llvmpipe", "softpipe"].some(soft => name.indexOf(soft) >= 0) ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on
// NOLINTEND
#endif

bool IsSoftwareRenderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                  std::strstr(name, "SwiftShader"));
}

}  // namespace

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
  // The page's canvas.
  return true;
#endif
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// Everything a running window holds between two of its frames. Natively RunWindow steps it in
// a loop; in the browser the page's animation frames step it, as a loop of our own would never
// give the page back its thread.
class WindowLoop {
 public:
  WindowLoop(Scene& scene, const WindowDesc& desc, const WindowSize& openedSize, SDL_Window* window,
             SDL_GLContext context, std::unique_ptr<Renderer> renderer)
      : _desc(desc),
        _openedSize(openedSize),
        _window(window),
        _context(context),
        _renderer(std::move(renderer)),
        _current(&scene),
        _focus(std::in_place, *_current),
        _last(std::chrono::steady_clock::now()),
        _opened(_last) {}
  ~WindowLoop() {
    _renderer.reset();
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_Quit();
  }
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // One frame: the window's events, the scene's frame and its drawing. False once the window
  // has been closed; the scene's quit hooks have run then.
  bool Step() {
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    const WindowMetrics metrics{
        .windowSize = Vec2(static_cast<float>(windowWidth), static_cast<float>(windowHeight)),
        .drawableSize =
            Vec2(static_cast<float>(_drawableWidth), static_cast<float>(_drawableHeight))};
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (HandleWindowEvent(&event, metrics, _inputFrame, *_focus)) running = false;
    }
    // A resize among this frame's events shows in the next frame's metrics; the size read
    // again here is what this frame is drawn at.
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    if (Scene* next = _desc.nextScene ? _desc.nextScene() : nullptr) {
      _current = next;
      _focus.emplace(*_current);
      // A fresh renderer: the old one's textures are keyed by images that are gone.
      std::string rendererError;
      auto fresh = CreateGlRenderer(
          {.width = _drawableWidth, .height = _drawableHeight, .offscreen = false}, rendererError);
      if (fresh) {
        _renderer = std::move(fresh);
      } else {
        LogWarning("app.window.renderer", "keeping the old renderer: {}", rendererError);
      }
    }
    const double sinceOpened = std::chrono::duration<double>(_last - _opened).count();
    _placementMemory.Observe(RectOf(_window), IsPlainWindow(_window), sinceOpened);
    if (_desc.rememberPlacement) {
      _placementMemory.WriteSettled(_current->System<Prefs>(), sinceOpened);
    }
    if (_inputFrame.Current().keys.WentDown(Key::F11)) {
      ToggleFullscreen(_window, _placementMemory.LastPlain(), _openedSize);
    }
    const InputFrame windowInput = _inputFrame.EndFrame();
    const std::optional<RecordedFrame> played =
        _desc.playedFrame ? _desc.playedFrame() : std::nullopt;
    _current->System<Input>().SetFrame(played ? played->input : windowInput);
    _renderer->SetTargetSize(_drawableWidth, _drawableHeight);
    RenderWorld::Of(*_current).SetScreenSize(_drawableWidth, _drawableHeight);
    if (_desc.screenSize) _desc.screenSize(_drawableWidth, _drawableHeight);

    const auto now = std::chrono::steady_clock::now();
    const double seconds =
        std::min(std::chrono::duration<double>(now - _last).count(), MAX_FRAME_SECONDS);
    _last = now;
    if (!running) {
      if (_desc.rememberPlacement) {
        _placementMemory.Observe(RectOf(_window), IsPlainWindow(_window), 0.0);
        _placementMemory.WriteNow(_current->System<Prefs>());
      }
      _current->Quit();
      // No frame follows to save it.
      if (_desc.rememberPlacement) _current->System<Prefs>().Save();
      return false;
    }
    _current->Frame(played ? played->seconds : seconds);
    if (_desc.afterFrame) _desc.afterFrame(*_current);
    _renderer->Render(*_current, _desc.overlay ? _desc.overlay() : nullptr);
    SDL_GL_SwapWindow(_window);
#ifndef __EMSCRIPTEN__
    // Minimised: nothing to show, so do not spin. (The browser stops a hidden page's frames.)
    if (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) SDL_Delay(50);
#endif
    return true;
  }

 private:
  // A copy: in the browser the loop outlives RunWindow's caller.
  const WindowDesc _desc;
  // What the window opened at: where leaving fullscreen goes if it started fullscreen.
  WindowSize _openedSize;
  SDL_Window* _window;
  SDL_GLContext _context;
  std::unique_ptr<Renderer> _renderer;
  Scene* _current;
  InputFrameBuilder _inputFrame;
  std::optional<FocusPause> _focus;
  std::chrono::steady_clock::time_point _last;
  std::chrono::steady_clock::time_point _opened;
  WindowPlacementMemory _placementMemory;
  int _drawableWidth = 0;
  int _drawableHeight = 0;
};

#ifdef __EMSCRIPTEN__
void StepInTheBrowser(void* loop) {
  auto* windowLoop = static_cast<WindowLoop*>(loop);
  if (windowLoop->Step()) return;
  emscripten_cancel_main_loop();
  delete windowLoop;  // NOLINT(cppcoreguidelines-owning-memory): handed over to the browser's loop
}
#endif

WindowResult RunWindow(Scene& scene, const WindowDesc& desc, std::string& error) {
  if (!HasDisplay()) return WindowResult::NoDisplay;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return WindowResult::NoDisplay;
  }
  // Without controllers the game still plays by touch, mouse and keys.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogWarning("app.window.gamepad", "game controllers not available: {}", SDL_GetError());
  }
  const WindowPlacement placement = OpeningPlacement(scene, desc);
  int samples = desc.samples;
#ifdef __EMSCRIPTEN__
  // A software GL pays for multisampling in every pixel (see below; here it must be known first).
  if (samples > 1 && BrowserGlIsSoftware()) {
    LogInfo("app.window.samples", "software WebGL: drawing without multisampling");
    samples = 1;
  }
#endif
  SDL_Window* window = CreateWindow(desc, placement, samples);
  if (!window && samples > 1) window = CreateWindow(desc, placement, 1);
  if (!window) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_Quit();
    return WindowResult::Failed;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  // A software GL pays for multisampling in every pixel: there a smooth frame rate is worth more
  // than smooth edges, so the window is made again without it.
  if (context && samples > 1 && IsSoftwareRenderer()) {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    window = CreateWindow(desc, placement, 1);
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!window) {
      error = std::string("cannot open the window: ") + SDL_GetError();
      SDL_Quit();
      return WindowResult::Failed;
    }
  }
  if (!context) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return WindowResult::Failed;
  }
  std::vector<std::uint32_t> iconPixels;
  if (SDL_Surface* icon = MakeIcon(iconPixels)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  // Some drivers (Xvfb) refuse a swap interval; the game runs either way.
  if (SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0) != 0) {
    LogInfo("app.window.vsync", "swap interval {} not available: {}", desc.vsync ? 1 : 0,
            SDL_GetError());
  }

  int drawableWidth = 0, drawableHeight = 0;
  SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  auto renderer = CreateGlRenderer(
      {.width = drawableWidth, .height = drawableHeight, .offscreen = false}, error);
  if (!renderer) {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return WindowResult::Failed;
  }
  auto loop = std::make_unique<WindowLoop>(scene, desc, placement.size, window, context,
                                           std::move(renderer));
#ifdef __EMSCRIPTEN__
  // The browser calls back once per animation frame; this call does not return to the caller
  // (RunWindow's caller never sees the window close: a page is closed with its tab).
  emscripten_set_main_loop_arg(StepInTheBrowser, loop.release(), 0, 1);
#else
  while (loop->Step()) {
  }
#endif
  return WindowResult::Closed;
}

}  // namespace platform
