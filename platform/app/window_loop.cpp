#include "platform/app/window_loop.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/focus_pause.h"
#include "platform/app/window_events.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_world.h"

namespace platform {

namespace {

// A longer frame (a breakpoint, a dragged window) advances the game by this much at most.
constexpr double MAX_FRAME_SECONDS = 0.25;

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

SDL_Window* CreateWindow(const WindowDesc& desc, int samples) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  return SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          desc.width, desc.height, flags);
}

bool IsSoftwareRenderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                  std::strstr(name, "SwiftShader"));
}

}  // namespace

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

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
  SDL_Window* window = CreateWindow(desc, desc.samples);
  if (!window && desc.samples > 1) window = CreateWindow(desc, 1);
  if (!window) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_Quit();
    return WindowResult::Failed;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  // A software GL pays for multisampling in every pixel: there a smooth frame rate is worth more
  // than smooth edges, so the window is made again without it.
  if (context && desc.samples > 1 && IsSoftwareRenderer()) {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    window = CreateWindow(desc, 1);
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
  {
    auto renderer = CreateGlRenderer(
        {.width = drawableWidth, .height = drawableHeight, .offscreen = false}, error);
    if (!renderer) {
      SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(window);
      SDL_Quit();
      return WindowResult::Failed;
    }
    Scene* current = &scene;
    InputFrameBuilder inputFrame;
    bool running = true;
    std::optional<FocusPause> focus(std::in_place, *current);
    auto last = std::chrono::steady_clock::now();
    while (running) {
      int windowWidth = 1, windowHeight = 1;
      SDL_GetWindowSize(window, &windowWidth, &windowHeight);
      SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
      const WindowMetrics metrics{
          .windowSize = Vec2(static_cast<float>(windowWidth), static_cast<float>(windowHeight)),
          .drawableSize =
              Vec2(static_cast<float>(drawableWidth), static_cast<float>(drawableHeight))};
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        if (HandleWindowEvent(&event, metrics, inputFrame, *focus)) running = false;
      }
      // A resize among this frame's events shows in the next frame's metrics; the size read
      // again here is what this frame is drawn at.
      SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
      if (Scene* next = desc.nextScene ? desc.nextScene() : nullptr) {
        current = next;
        focus.emplace(*current);
        // A fresh renderer: the old one's textures are keyed by images that are gone.
        std::string rendererError;
        auto fresh = CreateGlRenderer(
            {.width = drawableWidth, .height = drawableHeight, .offscreen = false}, rendererError);
        if (fresh) {
          renderer = std::move(fresh);
        } else {
          LogWarning("app.window.renderer", "keeping the old renderer: {}", rendererError);
        }
      }
      if (inputFrame.Current().keys.WentDown(Key::F11)) {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
          LogWarning("app.window.fullscreen", "cannot switch fullscreen: {}", SDL_GetError());
        }
      }
      const InputFrame windowInput = inputFrame.EndFrame();
      const std::optional<RecordedFrame> played =
          desc.playedFrame ? desc.playedFrame() : std::nullopt;
      current->System<Input>().SetFrame(played ? played->input : windowInput);
      renderer->SetTargetSize(drawableWidth, drawableHeight);
      RenderWorld::Of(*current).SetScreenSize(drawableWidth, drawableHeight);
      if (desc.screenSize) desc.screenSize(drawableWidth, drawableHeight);

      const auto now = std::chrono::steady_clock::now();
      const double seconds =
          std::min(std::chrono::duration<double>(now - last).count(), MAX_FRAME_SECONDS);
      last = now;
      if (!running) break;
      current->Frame(played ? played->seconds : seconds);
      if (desc.afterFrame) desc.afterFrame(*current);
      renderer->Render(*current, desc.overlay ? desc.overlay() : nullptr);
      SDL_GL_SwapWindow(window);
      // Minimised: nothing to show, so do not spin.
      if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_Delay(50);
    }
    current->Quit();
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return WindowResult::Closed;
}

}  // namespace platform
