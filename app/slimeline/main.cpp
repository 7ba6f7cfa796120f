#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "app/flags/numeric_flag.h"
#include "app/slimeline/record_replay.h"
#include "app/slimeline/watch.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/run_state.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "platform/app/demo_scene.h"
#include "platform/app/headless_loop.h"
#include "platform/app/screenshot.h"
#include "platform/app/window_loop.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/input/input_script_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/demo_screen.h"

namespace {

constexpr int SIZE_HIGHEST = 16384;
// A day of game time: far past any level, and far inside what a frame count holds.
constexpr double SECONDS_HIGHEST = 86400.0;
constexpr std::uint64_t LEVEL_HIGHEST = std::numeric_limits<int>::max();
constexpr std::uint64_t FRAMES_HIGHEST = 100000;

// The demo scenes that --demo shows instead of the game.
void BuildDemo(const std::string& name, platform::Scene& scene) {
  if (name == "render") platform::BuildDemoScene(scene);
  if (name == "ui") platform::BuildUiDemoScreen(scene);
}

// "TOP,BOTTOM" in pixels, each 0 or more.
bool ParseSafeArea(const std::string& text, float& top, float& bottom) {
  float t = 0.0f, b = 0.0f;
  char comma = 0, tail = 0;
  if (std::sscanf(text.c_str(), "%f%c%f%c", &t, &comma, &b, &tail) != 3 || comma != ',') {
    return false;
  }
  if (!(t >= 0.0f && b >= 0.0f && t < 100000.0f && b < 100000.0f)) return false;
  top = t;
  bottom = b;
  return true;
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
  CLI::App cli{"Slimeline: a soft, stretchy slime on a curving road."};
  bool headless = false;
  bool autoplay = false;
  double seconds = 5.0;
  std::optional<int> level;
  std::uint64_t seed = platform::Random::DEFAULT_SEED;
  game::GameSession::Options session{.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR,
                                                 .installDir = SLIMELINE_INSTALL_CONTENT_DIR},
                                     .debugKeys = SLIMELINE_DEBUG_KEYS_BY_DEFAULT != 0};
  std::string size = "540x960";
  bool fullscreen = false;
  bool noVsync = false;
  std::string screenshot;
  int frames = 30;
  std::string demo;
  std::string safeArea = "0,0";
  std::string inputScript;
  std::string audioOut;
  std::string recordPath;
  std::string replayPath;
  bool watch = false;
  cli.add_flag("--headless", headless, "Run without a window at a fixed frame time");
  auto* secondsOption =
      cli.add_option(
             "--seconds", seconds,
             "Game seconds to run headless (autoplay: the limit), above 0 and at most 86400")
          ->check([](const std::string& text) { return app::CheckSeconds(text, SECONDS_HIGHEST); });
  cli.add_flag("--autoplay", autoplay,
               "Press start and play the level, then print how it ended "
               "(level=N height=H coins=C stage=S result=...)");
  float botSkill = 1.0f;
  cli.add_option("--bot-skill", botSkill,
                 "How well --autoplay's bot plays, from 0 (late and wide of the mark) to 1 (its "
                 "best, the default)")
      ->check([](const std::string& text) { return app::CheckFraction(text); });
  cli.add_option("--level", level, "Play the level at this index of the level list")
      ->check(
          [](const std::string& text) { return app::CheckWholeNumber(text, 0, LEVEL_HIGHEST); });
  auto* seedOption =
      cli.add_option("--seed", seed,
                     "Seed of the game's random numbers, for repeatable runs: 0 to 2^64 - 1")
          ->check([](const std::string& text) {
            return app::CheckWholeNumber(text, 0, std::numeric_limits<std::uint64_t>::max());
          });
  cli.add_option("--input-script", inputScript,
                 "Play this slimeline-input-script file as the player's hands (headless runs and "
                 "screenshots)");
  cli.add_option("--record", recordPath,
                 "Write the run's input, frame by frame with a hash of the game's state, to this "
                 "file (headless runs)");
  cli.add_option("--replay", replayPath,
                 "Play a --record file back on its level and seed (headless, or in a window), "
                 "print its state line (and an autoplay run's result line), and exit 1 naming "
                 "the first frame where it no longer reproduces")
      ->excludes("--input-script");
  cli.add_flag("--watch", watch,
               "Reload a changed file of the content folder at once and start the level again "
               "(a broken one is shown on screen and the last good version plays on)")
      ->excludes("--autoplay", "--replay");
  cli.add_option("--audio-out", audioOut,
                 "Write what the run sounds like to this WAV file, mixed in memory at 44.1 kHz "
                 "stereo (headless runs and screenshots; needs no sound device)");
  cli.add_option("--content", session.content.explicitDir,
                 "Content folder (default: the build tree's content/, else the installed one)");
  cli.add_option("--data-dir", session.dataDir,
                 "Folder for saved progress (default: $XDG_DATA_HOME/slimeline)");
  cli.add_flag("--debug-keys,!--no-debug-keys", session.debugKeys,
               "F2 fails the running level, F3 cuts the body, F4 wins the level (default: on in "
               "the sanitized development build only)");
  cli.add_flag("--fps", session.showFps,
               "Show the frames drawn in the last second in the bottom-right corner (the debug "
               "keys show it too)");
  cli.add_option("--size", size, "Window or screenshot size in pixels, WIDTHxHEIGHT")
      ->check([](const std::string& text) { return app::CheckSize(text, SIZE_HIGHEST); });
  cli.add_option("--safe-area", safeArea,
                 "Pixels kept clear at the top (a notch) and bottom (a home bar): TOP,BOTTOM")
      ->check([](const std::string& text) {
        float top = 0.0f, bottom = 0.0f;
        return ParseSafeArea(text, top, bottom)
                   ? std::string()
                   : "expected TOP,BOTTOM in pixels, each 0 or more, e.g. 90,60";
      });
  cli.add_flag("--fullscreen", fullscreen, "Fill the desktop");
  cli.add_flag("--no-vsync", noVsync, "Do not wait for the display's refresh (to measure)");
  cli.add_option("--screenshot", screenshot,
                 "Render off-screen (no display needed) and write the last frame to this PNG");
  cli.add_option("--frames", frames, "Frames at 1/60 s to run before the screenshot")
      ->check(
          [](const std::string& text) { return app::CheckWholeNumber(text, 1, FRAMES_HIGHEST); });
  cli.add_option("--demo", demo, "Show a demo scene instead of the game: render, ui")
      ->check(CLI::IsMember({"render", "ui"}));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  const app::PixelSize pixels =
      app::ReadSize(size, SIZE_HIGHEST).value_or(app::PixelSize{540, 960});
  int width = pixels.width, height = pixels.height;
  const double autoplaySeconds = secondsOption->count() > 0 ? seconds : 300.0;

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
    replay = app::LoadReplay(replayPath, level, seed, seedOption->count() > 0, error);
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
      levels->SelectLevel(*level, false);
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
  ParseSafeArea(safeArea, safeTop, safeBottom);
  canvas.SetSafeArea(safeTop, safeBottom);
  const auto overlay = [&canvas] { return &canvas.DrawList(); };
  const auto screenSize = [&canvas](int w, int h) {
    canvas.SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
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
                              .screenSize = screenSize};
  if (windowReplay) {
    window.playedFrame = [&] { return windowReplay->NextFrame(); };
    window.afterFrame = [&](platform::Scene& played) { windowReplay->AfterFrame(played); };
  }
  const platform::WindowResult result = platform::RunWindow(*scene, window, error);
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
  const int status = Run(argc, argv);
  // A content error the game played on through (a reference that leads nowhere, a value it had
  // to replace) still makes the run a failure for whoever started it.
  if (status == 0 && platform::ErrorCount() > 0) {
    std::fprintf(stderr, "slimeline: %zu error(s) logged above\n", platform::ErrorCount());
    return 1;
  }
  return status;
}
