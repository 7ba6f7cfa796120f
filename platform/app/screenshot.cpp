/*
 * Draws a scene off-screen and reads the last frame back as an image. RenderImage sets up the
 * context, then alternates scene frames and drawing. RenderScreenshot wraps it, quits the scene
 * and writes the file.
 */
#include "platform/app/screenshot.h"

#include "platform/app/gl_surface.h"
#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/png.h"
#include "platform/render/render_world.h"

namespace platform {

bool RenderImage(Scene& scene, const ScreenshotDesc& desc, ImageData& image, std::string& error) {
  if (desc.width < 1 || desc.height < 1 || desc.width > 16384 || desc.height > 16384) {
    error = "screenshot size " + std::to_string(desc.width) + "x" + std::to_string(desc.height) +
            " is out of range: expected 1 to 16384 pixels each way";
    return false;
  }
  auto surface = HeadlessGlSurface::Create(error);
  if (!surface) return false;
  // Declared after the surface, so it is destroyed first, while the GL context still exists.
  auto renderer = CreateGlRenderer(
      {.width = desc.width, .height = desc.height, .offscreen = true, .samples = desc.samples},
      error);
  if (!renderer) return false;
  LogInfo("app.screenshot", "rendering {} frames at {}x{} on {}", desc.frames, desc.width,
          desc.height, surface->Description());
  // Set before the first frame, so that scene code already sees the picture's size.
  RenderWorld::Of(scene).SetScreenSize(desc.width, desc.height);
  if (desc.screenSize) desc.screenSize(desc.width, desc.height);
  const int frames = desc.frames < 1 ? 1 : desc.frames;
  for (int i = 0; i < frames; ++i) {
    scene.Frame(desc.frameSeconds);
    // The overlay is fetched after the scene's step, once per frame.
    renderer->Render(scene, desc.overlay ? desc.overlay() : nullptr);
  }
  if (!renderer->ReadPixels(image)) {
    error = "reading the rendered image back failed";
    return false;
  }
  return true;
}

bool RenderScreenshot(Scene& scene, const ScreenshotDesc& desc, std::string& error) {
  ImageData image;
  const bool drawn = RenderImage(scene, desc, image, error);
  // Runs on failure too, before the result is checked.
  scene.Quit();
  if (!drawn) return false;
  return WritePng(desc.path, image, error);
}

}  // namespace platform
