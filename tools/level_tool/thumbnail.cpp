#include "tools/level_tool/thumbnail.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "game/game_types.h"
#include "platform/app/screenshot.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/transform.h"
#include "platform/data/asset_store.h"
#include "platform/data/registry.h"
#include "platform/data/template.h"
#include "platform/path/path.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png.h"
#include "platform/render/render_world.h"
#include "platform/ui/font.h"
#include "tools/level_tool/contact_sheet.h"
#include "tools/level_tool/content_file.h"
#include "tools/level_tool/motion_paths.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using platform::Vec3;

constexpr float FIELD_OF_VIEW = 30.0f;
// Room round the road, in world units: its kerbs and what stands beside it.
constexpr float ROAD_MARGIN = 4.0f;
constexpr float PATH_WIDTH = 0.22f;
constexpr float PATH_LIFT = 0.05f;  // above what it is drawn over, so it never z-fights
constexpr platform::Color PATH_COLOR{0.29f, 0.17f, 0.56f, 1.0f};  // ink on the pastel road
constexpr int TILE_WIDTH = 240;
constexpr int TILE_HEIGHT = 420;
constexpr int SHEET_COLUMNS = 4;

constexpr int MAX_SIZE = 16384;

// One level to draw: its template and, for a level of the list, its place there (for its sky).
struct LevelChoice {
  const platform::Template* level = nullptr;
  int listIndex = -1;
  std::string name;
};

template <class T>
std::vector<T*> ComponentsInScene(platform::Scene& scene) {
  std::vector<T*> found;
  for (platform::Transform* root : scene.RootTransforms()) {
    root->Owner().GetComponentsInChildren(found);
  }
  return found;
}

// The level's roads (every path under the level manager: the road, its apron, the finish ramp).
bool RoadArea(Vec3& min, Vec3& max) {
  min = Vec3(std::numeric_limits<float>::max());
  max = Vec3(std::numeric_limits<float>::lowest());
  game::LevelManager* levels = game::LevelManager::Default();
  if (!levels) return false;
  std::vector<platform::Path*> paths;
  levels->Owner().GetComponentsInChildren(paths);
  bool any = false;
  for (const platform::Path* path : paths) {
    constexpr int SAMPLES = 200;
    for (int i = 0; i <= SAMPLES; ++i) {
      const Vec3 p = path->PositionAt(static_cast<double>(i) / SAMPLES);
      min = glm::min(min, p - Vec3(ROAD_MARGIN, 0.0f, ROAD_MARGIN));
      max = glm::max(max, p + Vec3(ROAD_MARGIN, 3.0f, ROAD_MARGIN));
      any = true;
    }
  }
  return any;
}

// A flat band along the path, a little above it, facing up.
std::shared_ptr<platform::Mesh> PathBand(const MotionPath& path) {
  platform::MeshData data;
  std::vector<std::uint32_t> indices;
  const std::size_t count = path.points.size();
  const std::size_t segments = path.closed ? count : count - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Vec3 a = path.points[i] + Vec3(0.0f, PATH_LIFT, 0.0f);
    const Vec3 b = path.points[(i + 1) % count] + Vec3(0.0f, PATH_LIFT, 0.0f);
    Vec3 along = b - a;
    along.y = 0.0f;
    // A segment seen end-on from above (a swing about a flat axis) still shows as a dot.
    const Vec3 side = glm::length(along) > 1e-4f
                          ? glm::normalize(glm::cross(platform::VEC3_UP, along)) * PATH_WIDTH
                          : Vec3(PATH_WIDTH, 0.0f, 0.0f);
    const auto first = static_cast<std::uint32_t>(data.positions.size());
    for (const Vec3& p : {a - side, a + side, b + side, b - side}) {
      data.positions.push_back(p);
      data.normals.push_back(platform::VEC3_UP);
    }
    for (std::uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) indices.push_back(first + k);
  }
  data.subMeshes.push_back(std::move(indices));
  return std::make_shared<platform::Mesh>(std::move(data));
}

void DrawMotionPaths(platform::Scene& scene) {
  auto material = platform::Material::Create(platform::SHADER_UNLIT);
  material->SetBaseColor(PATH_COLOR);
  material->SetDoubleSided(true);
  for (const MotionPath& path : FindMotionPaths(scene)) {
    if (path.points.size() < 2) continue;
    platform::Object& band = scene.CreateObject("Motion path");
    auto& renderer = band.AddComponent<platform::MeshRenderer>(PathBand(path), material);
    renderer.SetCastShadows(false);
  }
}

// Puts a camera straight above the level and makes it the one that draws.
bool LookFromAbove(platform::Scene& scene, float aspect, std::string& error) {
  Vec3 min, max;
  if (!RoadArea(min, max)) {
    error = "the level has no road (no Path) to frame";
    return false;
  }
  // The game's camera rig would take over the main camera's pose and field of view.
  for (platform::VirtualCamera* rig : ComponentsInScene<platform::VirtualCamera>(scene)) {
    rig->SetEnabled(false);
  }
  for (platform::Camera* camera : ComponentsInScene<platform::Camera>(scene)) {
    camera->SetEnabled(false);
  }
  const TopDownView view = FrameFromAbove(min, max, aspect, FIELD_OF_VIEW);
  platform::Object& object = scene.CreateObject("Thumbnail camera");
  object.SetTag(platform::RenderWorld::MAIN_CAMERA_TAG);
  object.GetTransform().SetPose(view.position, view.rotation);
  auto& camera = object.AddComponent<platform::Camera>();
  camera.SetFieldOfView(FIELD_OF_VIEW);
  camera.SetClipPlanes(view.nearClip, view.farClip);
  // From this high up the haze would hide the level.
  platform::RenderWorld::Of(scene).Fog().enabled = false;
  return true;
}

// Darkens the picture a little towards its corners, as a print of a map from above would look,
// so that the level in the middle stands out from the flat ground around it.
void ShadeTheEdges(platform::ImageData& image) {
  constexpr float DEPTH = 0.12f;  // how much darker the corners are
  const float halfWidth = static_cast<float>(image.width) * 0.5f;
  const float halfHeight = static_cast<float>(image.height) * 0.5f;
  for (int y = 0; y < image.height; ++y) {
    const float dy = (static_cast<float>(y) + 0.5f - halfHeight) / halfHeight;
    for (int x = 0; x < image.width; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - halfWidth) / halfWidth;
      const float keep = 1.0f - DEPTH * 0.5f * (dx * dx + dy * dy);
      std::uint8_t* pixel =
          &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)) *
                      4];
      for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] =
            static_cast<std::uint8_t>(std::lround(static_cast<float>(pixel[channel]) * keep));
      }
    }
  }
}

std::optional<int> ParsePixels(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > MAX_SIZE) return std::nullopt;
  return value;
}

std::string LevelTitle(const platform::Template& level) {
  const std::string& name = level.Root().EffectiveName();
  return name.empty() ? level.AssetName() : name;
}

// Opens the game on one level, draws it at each size asked for (a caption on those that have
// one) and leaves the pictures in `images`.
struct PictureAsk {
  int width;
  int height;
  std::string caption;
};

bool DrawLevel(const ThumbnailOptions& options, const std::string& assetName,
               const std::vector<PictureAsk>& asks, std::vector<platform::ImageData>& images,
               ThumbnailReport& report) {
  // A level outside the list (a new one, not yet listed) is loaded by the game's own loader; its
  // store outlives the session that draws it.
  platform::Registry registry;
  std::unique_ptr<platform::AssetStore> assets;
  platform::ErrorList errors;
  auto session =
      game::GameSession::Open({.content = options.content, .keepPrefsInMemory = true}, &errors);
  if (!session) {
    report.errors.Append(errors);
    report.fatal = "the game's content does not load";
    return false;
  }
  platform::Scene& scene = session->GetScene();
  game::LevelManager* levels = game::LevelManager::Default();
  if (!levels) {
    report.fatal = "the content's scene has no LevelManager";
    return false;
  }
  int index = -1;
  for (std::size_t i = 0; i < levels->Levels.size(); ++i) {
    const platform::Template* prefab = levels->Levels[i].LevelPrefab.Get();
    if (prefab && prefab->AssetName() == assetName) index = static_cast<int>(i);
  }
  std::string error;
  if (index >= 0) {
    levels->SelectLevel(index, false);
  } else {
    std::optional<platform::ContentPaths> paths =
        platform::ContentPaths::Find(options.content, error);
    if (!paths) {
      report.fatal = error;
      return false;
    }
    game::RegisterAllTypes(registry);
    assets = std::make_unique<platform::AssetStore>(*paths, registry);
    const platform::Template* level = assets->LoadTemplate(assetName, report.errors);
    if (!level) return false;
    levels->SelLevelParams(game::Level{.LevelPrefab = const_cast<platform::Template*>(level)});
  }
  // Every object starts and takes its place; no activator has fired yet.
  scene.Frame(1.0 / 60.0);
  DrawMotionPaths(scene);
  std::unique_ptr<platform::Font> font;
  for (const PictureAsk& ask : asks) {
    if (!LookFromAbove(scene, static_cast<float>(ask.width) / static_cast<float>(ask.height),
                       error)) {
      report.fatal = fmt::format("{}: {}", assetName, error);
      return false;
    }
    platform::DrawList2D caption;
    if (!ask.caption.empty()) {
      if (!font) font = platform::Font::LoadDefault();
      caption = CaptionOverlay(*font, ask.caption, ask.width, ask.height);
    }
    platform::ImageData image;
    const bool drawn = platform::RenderImage(
        scene,
        {.width = ask.width,
         .height = ask.height,
         .frames = 1,
         .overlay = [&caption]() -> const platform::DrawList2D* { return &caption; }},
        image, error);
    if (!drawn) {
      report.fatal = error;
      return false;
    }
    ShadeTheEdges(image);
    images.push_back(std::move(image));
  }
  scene.Quit();
  session.reset();
  return true;
}

bool Write(const std::string& file, const platform::ImageData& image, ThumbnailReport& report) {
  std::string error;
  if (!platform::WritePng(file, image, error)) {
    report.fatal = error;
    return false;
  }
  report.written.push_back(file);
  return true;
}

// The asset name of the level the options name, after checking that it is a level that loads.
std::optional<std::string> CheckedLevel(const ThumbnailOptions& options,
                                        const platform::ContentPaths& paths,
                                        ThumbnailReport& report) {
  std::optional<std::string> name = ArgumentAssetName(paths.Root(), options.level);
  if (!name) {
    report.fatal =
        fmt::format("{}: not a file inside the content folder {} (--content names another)",
                    options.level, paths.Display(paths.Root()));
    return std::nullopt;
  }
  platform::Registry registry;
  game::RegisterAllTypes(registry);
  platform::AssetStore assets(paths, registry);
  platform::ErrorList errors;
  if (!assets.LoadTemplate(*name, errors) || !errors.Empty()) {
    report.errors.Append(errors);
    if (report.errors.Empty()) report.fatal = fmt::format("{}: not a level", options.level);
    return std::nullopt;
  }
  return name;
}

}  // namespace

std::optional<std::pair<int, int>> ParseImageSize(const std::string& text, std::string& error) {
  const std::size_t x = text.find('x');
  const std::optional<int> width =
      x == std::string::npos ? std::nullopt : ParsePixels(std::string_view(text).substr(0, x));
  const std::optional<int> height =
      x == std::string::npos ? std::nullopt : ParsePixels(std::string_view(text).substr(x + 1));
  if (!width || !height) {
    error =
        fmt::format("--size {}: expected WIDTHxHEIGHT, each a whole number of pixels from 1 to {}",
                    text, MAX_SIZE);
    return std::nullopt;
  }
  return std::pair{*width, *height};
}

TopDownView FrameFromAbove(const Vec3& min, const Vec3& max, float aspect, float fieldOfView) {
  const Vec3 centre = (min + max) * 0.5f;
  const float halfX = (max.x - min.x) * 0.5f;
  const float halfZ = (max.z - min.z) * 0.5f;
  // Along the road upwards on a tall picture; from left to right on a wide one.
  const bool roadAcross = (aspect > 1.0f) == (halfZ > halfX);
  const Vec3 up = roadAcross ? Vec3(-1.0f, 0.0f, 0.0f) : platform::VEC3_FORWARD;
  const float halfUp = roadAcross ? halfX : halfZ;
  const float halfAcross = roadAcross ? halfZ : halfX;
  const float tanHalf = std::tan(fieldOfView * 0.5f * platform::DEG_TO_RAD);
  const float distance = std::max(halfUp / tanHalf, halfAcross / (tanHalf * aspect)) * 1.04f;
  TopDownView view;
  view.position = Vec3(centre.x, max.y + distance, centre.z);
  view.rotation = platform::LookRotation(-platform::VEC3_UP, up);
  view.nearClip = std::max(0.3f, distance * 0.5f);
  view.farClip = distance + (max.y - min.y) + 50.0f;
  return view;
}

ThumbnailReport WriteThumbnails(const ThumbnailOptions& options) {
  ThumbnailReport report;
  std::string error;
  std::optional<platform::ContentPaths> paths =
      platform::ContentPaths::Find(options.content, error);
  if (!paths) {
    report.fatal = error;
    return report;
  }
  if (options.output.empty()) {
    report.fatal = "no output: -o FILE.png (or with --all, -o FOLDER)";
    return report;
  }
  if (!options.all) {
    std::optional<std::string> name = CheckedLevel(options, *paths, report);
    if (!name) return report;
    std::vector<platform::ImageData> images;
    if (!DrawLevel(options, *name, {{options.width, options.height, ""}}, images, report)) {
      return report;
    }
    Write(options.output, images.front(), report);
    return report;
  }

  // The list's levels, named as the level files are.
  std::vector<std::pair<std::string, std::string>> levels;  // asset name, title
  {
    platform::ErrorList errors;
    auto session =
        game::GameSession::Open({.content = options.content, .keepPrefsInMemory = true}, &errors);
    game::LevelManager* manager = session ? game::LevelManager::Default() : nullptr;
    if (!manager) {
      report.errors.Append(errors);
      report.fatal = "the game's content does not load";
      return report;
    }
    for (const game::Level& level : manager->Levels) {
      if (const platform::Template* prefab = level.LevelPrefab.Get()) {
        levels.emplace_back(prefab->AssetName(), LevelTitle(*prefab));
      }
    }
  }
  std::error_code failed;
  fs::create_directories(options.output, failed);
  if (failed) {
    report.fatal = fmt::format("{}: cannot make the folder: {}", options.output, failed.message());
    return report;
  }
  std::vector<platform::ImageData> tiles;
  for (const auto& [name, title] : levels) {
    std::vector<platform::ImageData> images;
    if (!DrawLevel(options, name,
                   {{options.width, options.height, ""}, {TILE_WIDTH, TILE_HEIGHT, title}}, images,
                   report)) {
      return report;
    }
    const std::string file =
        (fs::path(options.output) / (fs::path(name).filename().string() + ".png")).string();
    if (!Write(file, images[0], report)) return report;
    tiles.push_back(std::move(images[1]));
  }
  Write((fs::path(options.output) / CONTACT_SHEET_FILE).string(),
        ContactSheet(tiles, SHEET_COLUMNS), report);
  return report;
}

}  // namespace tools
