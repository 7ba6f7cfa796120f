/*
 * Runs a game session under HotReload, either headless for a set time or in a window. Both paths
 * share one reload object and one prepare step, which gives a scene's canvas its safe area and
 * size. The window loop calls back between frames to let reloads happen and to fetch the scene to
 * show next. When there is no display, the same reload object is run headless instead.
 */
#include "app/slimeline/watch.h"

#include <chrono>
#include <cstdio>

#include "game/content_reload.h"
#include "platform/app/headless_loop.h"
#include "platform/app/window_loop.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"

namespace app {

int RunWatched(std::unique_ptr<game::GameSession> session,
               const game::GameSession::Options& options, const WatchedRun& run) {
  game::GameSession::Options reopen = options;
  // Set before HotReload takes the options, so that sessions it reopens during a headless run ask
  // for no audio device either.
  if (run.headless) reopen.audio = platform::AudioDeviceKind::None;
  game::HotReload reload(reopen, std::move(session));
  std::string error;
  // A failed start is only logged; the game still runs with the session it was given.
  if (!reload.Start(error)) platform::LogWarning("app.watch", "--watch: {}", error);

  const platform::Vec2 screen{static_cast<float>(run.width), static_cast<float>(run.height)};
  const auto prepare = [&](platform::Scene& scene) {
    platform::Canvas& canvas = scene.System<platform::Canvas>();
    canvas.SetSafeArea(run.safeTop, run.safeBottom);
    canvas.SetScreenSize(screen);
  };
  const auto headless = [&] {
    const long ran = game::RunHeadlessWatched(reload, {.seconds = run.seconds}, prepare);
    platform::LogInfo("app.headless", "ran {} frames headless, {} reload(s)", ran,
                      reload.Reloads());
    return 0;
  };
  if (run.headless) return headless();

  prepare(reload.GetScene());
  // Taken just before the loop, so the first interval leaves out the setup above.
  auto last = std::chrono::steady_clock::now();
  const platform::WindowResult result = platform::RunWindow(
      reload.GetScene(),
      {.width = run.width,
       .height = run.height,
       .fullscreen = run.fullscreen,
       .vsync = run.vsync,
       .overlay = [&] { return &reload.GetScene().System<platform::Canvas>().DrawList(); },
       .screenSize =
           [&](int w, int h) {
             reload.GetScene().System<platform::Canvas>().SetScreenSize(
                 {static_cast<float>(w), static_cast<float>(h)});
           },
       .nextScene = [&]() -> platform::Scene* {
         const auto now = std::chrono::steady_clock::now();
         const double seconds = std::chrono::duration<double>(now - last).count();
         last = now;
         if (!reload.BetweenFrames(seconds)) return nullptr;
         // A scene that has just been reloaded has its own canvas, which needs the safe area and
         // size again.
         prepare(reload.GetScene());
         return &reload.GetScene();
       },
       .rememberPlacement = true,
       .sizeGiven = run.sizeGiven},
      error);
  switch (result) {
    case platform::WindowResult::Closed:
      return 0;
    case platform::WindowResult::NoDisplay:
      std::puts("no display: running headless instead");
      // The session was opened for a window and may hold a real audio device, so it is switched to
      // none before the headless run.
      reload.GetScene().System<platform::AudioSystem>().Open(platform::AudioDeviceKind::None);
      return headless();
    case platform::WindowResult::Failed:
      std::fprintf(stderr, "slimeline: %s\n", error.c_str());
      return 1;
  }
  return 1;
}

}  // namespace app
