#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "platform/app/demo_scene.h"
#include "platform/app/headless_loop.h"
#include "platform/app/screenshot.h"
#include "platform/app/window_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace {

// "WxH" with both in [1, 16384].
bool ParseSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, tail = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &tail) != 3 || (x != 'x' && x != 'X')) {
    return false;
  }
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

long RunHeadlessFor(platform::Scene& scene, double seconds) {
  const long frames = platform::RunHeadless(scene, {.seconds = seconds});
  platform::LogInfo("app.headless", "ran {} frames headless", frames);
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Slimeline: a soft, stretchy slime on a curving road."};
  bool headless = false;
  double seconds = 5.0;
  std::string size = "540x960";
  bool fullscreen = false;
  bool noVsync = false;
  std::string screenshot;
  int frames = 30;
  std::string demo = "render";
  cli.add_flag("--headless", headless, "Run without a window at a fixed frame time");
  cli.add_option("--seconds", seconds, "Game seconds to run headless")->check(CLI::PositiveNumber);
  cli.add_option("--size", size, "Window or screenshot size in pixels, WIDTHxHEIGHT")
      ->check([](const std::string& text) {
        int w = 0, h = 0;
        return ParseSize(text, w, h) ? std::string()
                                     : "expected WIDTHxHEIGHT, each 1 to 16384, e.g. 540x960";
      });
  cli.add_flag("--fullscreen", fullscreen, "Fill the desktop");
  cli.add_flag("--no-vsync", noVsync, "Do not wait for the display's refresh (to measure)");
  cli.add_option("--screenshot", screenshot,
                 "Render off-screen (no display needed) and write the last frame to this PNG");
  cli.add_option("--frames", frames, "Frames at 1/60 s to run before the screenshot")
      ->check(CLI::Range(1, 100000));
  cli.add_option("--demo", demo, "Demo scene to show: render")->check([](const std::string& name) {
    return platform::IsDemoName(name) ? std::string()
                                      : "unknown demo \"" + name + "\"; known: render";
  });
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  int width = 540, height = 960;
  ParseSize(size, width, height);

  platform::Scene scene;
  platform::BuildDemoScene(scene);

  if (!screenshot.empty()) {
    std::string error;
    if (!platform::RenderScreenshot(
            scene, {.path = screenshot, .width = width, .height = height, .frames = frames},
            error)) {
      std::fprintf(stderr, "slimeline: screenshot failed: %s\n", error.c_str());
      return 1;
    }
    std::printf("wrote %s (%dx%d, %d frames)\n", screenshot.c_str(), width, height, frames);
    return 0;
  }
  if (headless) {
    RunHeadlessFor(scene, seconds);
    return 0;
  }
  std::string error;
  const platform::WindowResult result = platform::RunWindow(
      scene, {.width = width, .height = height, .fullscreen = fullscreen, .vsync = !noVsync},
      error);
  switch (result) {
    case platform::WindowResult::Closed:
      return 0;
    case platform::WindowResult::NoDisplay:
      std::puts("no display: running headless");
      RunHeadlessFor(scene, seconds);
      return 0;
    case platform::WindowResult::Failed:
      std::fprintf(stderr, "slimeline: %s\n", error.c_str());
      return 1;
  }
  return 1;
}
