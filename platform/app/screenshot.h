#pragma once

#include <functional>
#include <string>

#include "platform/core/draw_list_2d.h"
#include "platform/core/scene.h"

namespace platform {

struct ScreenshotDesc {
  std::string path;  // the PNG to write
  int width = 540;
  int height = 960;
  int frames = 30;                             // frames run and drawn before the picture is taken
  double frameSeconds = 1.0 / 60.0;            // fixed, like the headless loop
  int samples = 4;                             // multisampling
  std::function<const DrawList2D*()> overlay;  // the 2-D layer for each frame; may be empty
  // Told the drawable size in pixels before each frame (the UI canvas lays out to it); may be
  // empty. The render world's screen size is set either way.
  std::function<void(int width, int height)> screenSize;
};

// Runs and draws `frames` frames of the scene off-screen (no window or display needed: Mesa's
// EGL surfaceless platform, else SDL's off-screen video driver), writes the last one as a PNG and
// calls the scene's quit hooks. False, with the reason in `error`, when no GL context can be made
// or the file cannot be written.
bool RenderScreenshot(Scene& scene, const ScreenshotDesc& desc, std::string& error);

// As RenderScreenshot, into `image` instead of a file (desc.path is unused), and without the quit
// hooks: the scene can be drawn again, at another size or from another camera.
bool RenderImage(Scene& scene, const ScreenshotDesc& desc, ImageData& image, std::string& error);

}  // namespace platform
