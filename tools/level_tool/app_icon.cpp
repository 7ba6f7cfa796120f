/*
 * Draws the game's icon from the game itself: it opens a session on the given content, puts a
 * camera in front of the player's slime, and renders the scene off-screen once for each icon size
 * into a hicolor folder tree. AddAppIconCommand fills the options from the command line,
 * RunAppIcon hands them to WriteAppIcons and prints its report. The first failure ends the work
 * with its message in `fatal`; an empty `fatal` means every size was written.
 */
#include "tools/level_tool/app_icon.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>

#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/app/screenshot.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/png.h"
#include "platform/render/render_world.h"
#include "tools/level_tool/content_flag.h"

namespace tools {

namespace {

namespace fs = std::filesystem;
using platform::Vec3;

// Searches below every root of the scene, adding to one list. The pointers belong to the scene's
// objects and must not outlive it.
template <class T>
std::vector<T*> ComponentsInScene(platform::Scene& scene) {
  std::vector<T*> found;
  for (platform::Transform* root : scene.RootTransforms())
    root->Owner().GetComponentsInChildren(found);
  return found;
}

constexpr float FIELD_OF_VIEW = 30.0f;
// Where the camera stands from the slime's root, in metres: in front, and up to look a little down.
constexpr float ICON_AIM_HEIGHT = 1.4f;
// With a rise of 1.2 over 6.8, the camera looks down by about 10 degrees from 6.9 m away. At 30
// degrees of view the square then covers roughly 3.7 m at the slime, so these constants have to be
// tuned together.
constexpr float ICON_DISTANCE = 6.8f;
constexpr float ICON_RISE = 1.2f;

// A camera in front of the slime and a little above, its whole body in the square.
bool LookAtTheSlime(platform::Scene& scene, std::string& error) {
  const std::vector<game::Player*> players = ComponentsInScene<game::Player>(scene);
  if (players.empty()) {
    error = "the content's scene has no Player to draw";
    return false;
  }
  const platform::Transform& slime = players.front()->Owner().GetTransform();
  for (platform::VirtualCamera* rig : ComponentsInScene<platform::VirtualCamera>(scene)) {
    rig->SetEnabled(false);
  }
  // This has to come before the icon camera is created, or the loop would switch that one off as
  // well.
  for (platform::Camera* camera : ComponentsInScene<platform::Camera>(scene)) {
    camera->SetEnabled(false);
  }
  const Vec3 target = slime.Position() + Vec3{0.0f, ICON_AIM_HEIGHT, 0.0f};
  // The offset follows the slime's own forward direction, so its face is in view whichever way the
  // scene has turned it.
  const Vec3 eye = target + slime.Forward() * ICON_DISTANCE + Vec3{0.0f, ICON_RISE, 0.0f};
  platform::Object& object = scene.CreateObject("Icon camera");
  object.SetTag(platform::RenderWorld::MAIN_CAMERA_TAG);
  object.GetTransform().SetPose(eye, platform::LookRotation(target - eye));
  auto& camera = object.AddComponent<platform::Camera>();
  camera.SetFieldOfView(FIELD_OF_VIEW);
  camera.SetClipPlanes(0.1f, 100.0f);
  platform::RenderWorld::Of(scene).Fog().enabled = false;
  return true;
}

}  // namespace

AppIconReport WriteAppIcons(const AppIconOptions& options) {
  AppIconReport report;
  platform::ErrorList errors;
  auto session =
      game::GameSession::Open({.content = options.content, .keepPrefsInMemory = true}, &errors);
  if (!session) {
    report.fatal = fmt::format("the game's content does not load:\n{}", errors.ToString());
    return report;
  }
  platform::Scene& scene = session->GetScene();
  // The scene runs one frame before the slime's position is read for placing the camera.
  scene.Frame(1.0 / 60.0);
  std::string error;
  if (!LookAtTheSlime(scene, error)) {
    report.fatal = error;
    return report;
  }
  for (const int size : APP_ICON_SIZES) {
    platform::ImageData image;
    if (!platform::RenderImage(scene, {.width = size, .height = size, .frames = 1, .samples = 8},
                               image, error)) {
      report.fatal = error;
      return report;
    }
    const fs::path folder =
        fs::path(options.output) / "hicolor" / fmt::format("{0}x{0}", size) / "apps";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string file = (folder / (options.name + ".png")).string();
    // If the folder could not be made, the PNG is not attempted, and the message comes from `ec`
    // rather than from `error`.
    if (ec || !platform::WritePng(file, image, error)) {
      report.fatal = fmt::format("{}: cannot write: {}", file, ec ? ec.message() : error);
      return report;
    }
    report.written.push_back(file);
  }
  scene.Quit();
  return report;
}

CLI::App* AddAppIconCommand(CLI::App& cli, AppIconOptions& options) {
  CLI::App* command = cli.add_subcommand(
      "icon",
      "Draw the game's icon, its slime close up, off-screen in every hicolor size (16 to 512) "
      "into DIR/hicolor/NxN/apps/");
  AddContentFlag(*command, options.content);
  command->add_option("-o,--output", options.output, "The folder to write into")->required();
  return command;
}

int RunAppIcon(const AppIconOptions& options) {
  const AppIconReport report = WriteAppIcons(options);
  // Files finished before a failure are listed too, so the user sees what is already on disk ahead
  // of the error.
  for (const std::string& file : report.written) std::printf("wrote %s\n", file.c_str());
  if (!report.fatal.empty()) {
    std::fprintf(stderr, "slimeline-tool: icon: %s\n", report.fatal.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tools
