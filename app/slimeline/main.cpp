#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "app/flags/numeric_flag.h"
#include "app/slimeline/command_line.h"
#include "app/slimeline/record_replay.h"
#include "app/slimeline/watch.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/run_state.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "platform/app/browser_page.h"
#include "platform/app/demo_scene.h"
#include "platform/app/headless_loop.h"
#include "platform/app/screenshot.h"
#include "platform/app/window_loop.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/content_paths.h"
#include "platform/input/input.h"
#include "platform/input/input_script_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/demo_screen.h"

namespace {

// The demo scenes that --demo shows instead of the game.
void BuildDemo(const std::string& name, platform::Scene& scene) {
  if (name == "render") platform::BuildDemoScene(scene);
  if (name == "ui") platform::BuildUiDemoScreen(scene);
}

// With an input script, the script plays instead of the bot. A recorder open writes the run.
int Autoplay(platform::Scene& scene, double seconds, platform::Vec2 screen, bool scripted,
             float botSkill, std::uint64_t seed, game::RunRecorder* recorder = nullptr) {
  // The bot's aim noise has its own stream, so a weaker bot never changes the game's draws.
  const game::AutoplayDesc desc{.seconds = seconds,
                                .screenSize = screen,
                                .keepSceneInput = scripted,
                                .botSkill = botSkill,
                                .botSeed = ~seed};
  const auto record = [&] {
    if (recorder) recorder->AfterFrame(scene, desc.frameSeconds);
  };
  game::AutoplayDesc played = desc;
  played.betweenFrames = record;
  const game::AutoplayReport report = game::RunAutoplay(scene, played);
  record();
  if (recorder && !recorder->Close()) return 1;
  std::printf("%s\n", report.SummaryLine().c_str());
  // Where the run ended up, bit for bit: the same flags give the same line on every build.
  std::printf("%s\n", game::StateLine(game::RunStateHash(scene)).c_str());
  return 0;
}

int Run(int argc, char** argv) {
  CLI::App cli{app::SUMMARY, app::PROGRAM};
  app::CommandLine flags;
  flags.session = {.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR,
                               .installDir = SLIMELINE_INSTALL_CONTENT_DIR},
                   .debugKeys = SLIMELINE_DEBUG_KEYS_BY_DEFAULT != 0};
  app::AddFlags(cli, flags);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  const bool headless = flags.headless;
  const bool autoplay = flags.autoplay;
  const double seconds = flags.seconds;
  const float botSkill = flags.botSkill;
  std::optional<int>& level = flags.level;
  std::uint64_t& seed = flags.seed;
  game::GameSession::Options& session = flags.session;
  const bool fullscreen = flags.fullscreen;
  const bool noVsync = flags.noVsync;
  const std::string& screenshot = flags.screenshot;
  const int frames = flags.frames;
  const std::string& demo = flags.demo;
  const std::string& inputScript = flags.inputScript;
  const std::string& audioOut = flags.audioOut;
  const std::string& recordPath = flags.recordPath;
  const std::string& replayPath = flags.replayPath;
  const bool watch = flags.watch;
  session.content = platform::WithInstalledPlaces(session.content, SLIMELINE_CONTENT_FROM_PROGRAM);
  const app::PixelSize pixels =
      app::ReadSize(flags.size, app::SIZE_HIGHEST).value_or(app::PixelSize{540, 960});
  int width = pixels.width, height = pixels.height;
  // A replay's window is the recorded screen, whatever was saved.
  const bool sizeGiven = flags.sizeOption->count() > 0 || !replayPath.empty();
  const double autoplaySeconds = flags.secondsOption->count() > 0 ? seconds : 300.0;

  const bool windowed = !headless && !autoplay && screenshot.empty();
  if (!recordPath.empty() && windowed) {
    std::fprintf(stderr, "slimeline: --record works with --headless or --autoplay\n");
    return 2;
  }
  if (!audioOut.empty() && windowed) {
    std::fprintf(stderr,
                 "slimeline: --audio-out works with --headless, --autoplay or --screenshot\n");
    return 2;
  }
  // A window plays on the machine's sound device; runs without one are silent unless heard into
  // a file.
  session.audio = windowed            ? platform::AudioDeviceKind::System
                  : !audioOut.empty() ? platform::AudioDeviceKind::Loopback
                                      : platform::AudioDeviceKind::None;

  std::optional<platform::InputRecording> replay;
  if (!replayPath.empty()) {
    std::string error;
    replay = app::LoadReplay(replayPath, level, seed, flags.seedOption->count() > 0, error);
    if (!replay) {
      platform::LogError("app.replay", "{}", error);
      return 2;
    }
    // The pointer positions are on the recorded screen.
    if (replay->header.screen) {
      width = static_cast<int>(replay->header.screen->x);
      height = static_cast<int>(replay->header.screen->y);
    }
  }
  platform::Random::Default().Reset(seed);
  std::unique_ptr<game::GameSession> game;
  platform::Scene demoScene;
  platform::Scene* scene = &demoScene;
  if (!demo.empty()) {
    BuildDemo(demo, demoScene);
  } else {
    game = game::GameSession::Open(session);
    if (!game) return 1;
    scene = &game->GetScene();
    if (level) {
      game::LevelManager* levels = game::LevelManager::Default();
      if (!levels || *level >= static_cast<int>(levels->Levels.size())) {
        platform::LogError("app.level", "--level {}: the level list has {} levels", *level,
                           levels ? levels->Levels.size() : 0);
        return 2;
      }
      levels->PlayLevelAt(*level);
    }
  }

  if (!audioOut.empty() && game) {
    std::string error;
    if (!scene->System<platform::AudioSystem>().CaptureTo(audioOut, error)) {
      platform::LogError("app.audio_out", "--audio-out {}: {}", audioOut, error);
      return 1;
    }
  }

  if (!inputScript.empty()) {
    std::string error;
    std::optional<platform::InputScript> script = platform::LoadInputScript(inputScript, error);
    if (!script) {
      platform::LogError("app.input_script", "{}", error);
      return 1;
    }
    scene->System<platform::Input>().SetSource(
        std::make_unique<platform::InputScript>(std::move(*script)));
  }

  // The UI is drawn over the 3-D scene and laid out to the drawable size.
  platform::Canvas& canvas = scene->System<platform::Canvas>();
  float safeTop = 0.0f, safeBottom = 0.0f;
  app::ParseSafeArea(flags.safeArea, safeTop, safeBottom);
  canvas.SetSafeArea(safeTop, safeBottom);
  const auto overlay = [&canvas] { return &canvas.DrawList(); };
  const auto screenSize = [&canvas](int w, int h) {
    canvas.SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
    // In a browser the safe area follows the page (a phone turned, a bar shown).
    if (const std::optional<platform::SafeArea> safe = platform::PageSafeArea()) {
      canvas.SetSafeArea(safe->top, safe->bottom);
    }
  };

  if (!screenshot.empty()) {
    std::string error;
    if (!platform::RenderScreenshot(*scene,
                                    {.path = screenshot,
                                     .width = width,
                                     .height = height,
                                     .frames = frames,
                                     .overlay = overlay,
                                     .screenSize = screenSize},
                                    error)) {
      std::fprintf(stderr, "slimeline: screenshot failed: %s\n", error.c_str());
      return 1;
    }
    std::printf("wrote %s (%dx%d, %d frames)\n", screenshot.c_str(), width, height, frames);
    return 0;
  }
  const platform::Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
  if (replay && !windowed) {
    return app::ReplayHeadless(*scene, *replay, replayPath,
                               {.seconds = autoplaySeconds, .screenSize = screen});
  }
  game::RunRecorder recorder;
  {
    std::string error;
    const game::LevelManager* levels = game::LevelManager::Default();
    const platform::RecordingHeader header{
        .level = levels ? std::optional<int>(levels->CurrentLevelIndex) : std::nullopt,
        .seed = seed,
        .seconds = autoplay ? autoplaySeconds : seconds,
        .screen = screen,
        .driver = autoplay ? game::DRIVER_AUTOPLAY : game::DRIVER_FRAMES};
    if (!app::StartRecording(recorder, recordPath, header, error)) {
      platform::LogError("app.record", "--record: {}", error);
      return 1;
    }
  }
  if (watch && game) {
    return app::RunWatched(std::move(game), session,
                           {.headless = headless,
                            .seconds = seconds,
                            .width = width,
                            .height = height,
                            .fullscreen = fullscreen,
                            .vsync = !noVsync,
                            .sizeGiven = sizeGiven,
                            .safeTop = safeTop,
                            .safeBottom = safeBottom});
  }
  if (autoplay) {
    return Autoplay(*scene, autoplaySeconds, screen, !inputScript.empty(), botSkill, seed,
                    &recorder);
  }
  if (headless) {
    // The pretend screen that a script's taps and drags land on.
    canvas.SetScreenSize(screen);
    const long ran = platform::RunHeadless(
        *scene, {.seconds = seconds, .keepRunning = [&] {
                   recorder.AfterFrame(*scene, platform::HeadlessLoopDesc{}.frameSeconds);
                   return true;
                 }});
    recorder.AfterFrame(*scene, platform::HeadlessLoopDesc{}.frameSeconds);
    if (!recorder.Close()) return 1;
    platform::LogInfo("app.headless", "ran {} frames headless", ran);
    return 0;
  }
  std::string error;
  std::optional<app::WindowReplay> windowReplay;
  if (replay) windowReplay.emplace(*replay, replayPath);
  platform::WindowDesc window{.width = width,
                              .height = height,
                              .fullscreen = fullscreen,
                              .vsync = !noVsync,
                              .overlay = overlay,
                              .screenSize = screenSize,
                              .rememberPlacement = demo.empty(),
                              .sizeGiven = sizeGiven};
  if (windowReplay) window.playedFrame = [&] { return windowReplay->NextFrame(); };
  // Each run a player ends prints the line an autoplay run prints (the browser page shows it on
  // its console, where the browser test reads it).
  game::RunResultWatcher results;
  // Frames shown and for how long, to compare the frame rate with the browser build's.
  long framesShown = 0;
  std::chrono::steady_clock::time_point firstShown;
  window.afterFrame = [&](platform::Scene& played) {
    if (framesShown++ == 0) firstShown = std::chrono::steady_clock::now();
    if (windowReplay) windowReplay->AfterFrame(played);
    if (!game) return;
    if (const std::optional<std::string> line = results.AfterFrame()) {
      std::printf("%s\n", line->c_str());
      std::fflush(stdout);
    }
  };
  const platform::WindowResult result = platform::RunWindow(*scene, window, error);
  if (framesShown > 1) {
    const double shownSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - firstShown).count();
    platform::LogInfo("app.window.frames", "{} frames in {:.2f} s: {:.1f} per second", framesShown,
                      shownSeconds, static_cast<double>(framesShown - 1) / shownSeconds);
  }
  if (replay && result == platform::WindowResult::NoDisplay) {
    std::puts("no display: replaying headless instead");
    scene->System<platform::AudioSystem>().Open(platform::AudioDeviceKind::None);
    return app::ReplayHeadless(*scene, *replay, replayPath,
                               {.seconds = autoplaySeconds, .screenSize = screen});
  }
  switch (result) {
    case platform::WindowResult::Closed:
      return windowReplay ? windowReplay->Status() : 0;
    case platform::WindowResult::NoDisplay:
      std::puts("no display: playing the level headless instead");
      // Faster than real time: the sound device would only hear a blur.
      scene->System<platform::AudioSystem>().Open(platform::AudioDeviceKind::None);
      return Autoplay(*scene, autoplaySeconds, screen, !inputScript.empty(), botSkill, seed);
    case platform::WindowResult::Failed:
      std::fprintf(stderr, "slimeline: %s\n", error.c_str());
      return 1;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // In the browser RunWindow never returns: the page's frames step on a game whose session lives
  // in Run's frame. Give main no local with a destructor: it would make this an exception-aware
  // call, which frees Run's stack as the browser's loop takes over.
  const int status = Run(argc, argv);
  // A content error the game played on through (a reference that leads nowhere, a value it had
  // to replace) still makes the run a failure for whoever started it.
  if (status == 0 && platform::ErrorCount() > 0) {
    std::fprintf(stderr, "slimeline: %zu error(s) logged above\n", platform::ErrorCount());
    return 1;
  }
  return status;
}
