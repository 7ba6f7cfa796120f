/*
 * Turns a scene file into live objects in two stages: the JSON is first decoded and checked into
 * plain descriptions, and only a result without errors is built into a Scene. CheckScene stops
 * after the first stage, LoadScene goes on to the second. The order within the first stage
 * matters: collision pairs are resolved against the layer list, so layers are read first, and
 * references are checked once all objects are known. A bad layer or pair is reported and skipped,
 * so one run can show several errors.
 */
#include "platform/data/scene_loader.h"

#include <nlohmann/json.hpp>

#include "platform/data/object_tree.h"

namespace platform {

// Numbers outside 0 to MAX_LAYERS - 1 collide with nothing; the test comes first because `a`
// indexes the array and `b` is a shift count. With collisionMasks[1] = 0xFFFFFFFB, bit 2 is clear,
// so layers 1 and 2 do not collide. Reading row `a` alone is enough because ReadIgnoredCollisions
// clears both rows.
bool SceneSettings::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= Scene::MAX_LAYERS || b >= Scene::MAX_LAYERS) return false;
  return (collisionMasks[static_cast<std::size_t>(a)] >> b) & 1u;
}

namespace {

void ReadLayers(const Json& root, DecodeContext& ctx, SceneSettings& settings) {
  // Set before the early returns, so a file without a usable "layers" list still has layer 0.
  settings.layers = {"Default"};
  const auto layers = root.find("layers");
  if (layers == root.end()) return;
  std::size_t size = 0;
  if (!reflect::ReadArray(*layers, "/layers", ctx, size)) return;
  for (std::size_t i = 0; i < size; ++i) {
    std::string pointer = "/layers";
    AppendPointerIndex(pointer, i);
    std::string name;
    if (!reflect::ReadString((*layers)[i], pointer, ctx, name)) continue;
    if (name.empty()) {
      ctx.Error(pointer, "a layer needs a name");
    } else if (name == "Default") {
      if (i != 0) ctx.Error(pointer, "\"Default\" is always layer 0: list it first or not at all");
    } else if (std::find(settings.layers.begin(), settings.layers.end(), name) !=
               settings.layers.end()) {
      ctx.Error(pointer, "layer \"" + name + "\" is listed twice");
    } else if (settings.layers.size() >= static_cast<std::size_t>(Scene::MAX_LAYERS)) {
      ctx.Error(pointer, "more than " + std::to_string(Scene::MAX_LAYERS) + " layers");
    } else {
      // The number comes from the position in this list, not in the file: ["Player", "Road"] and
      // ["Default", "Player", "Road"] both make Player 1 and Road 2.
      settings.layers.push_back(std::move(name));
    }
  }
}

void ReadIgnoredCollisions(const Json& root, DecodeContext& ctx, SceneSettings& settings) {
  const auto pairs = root.find("ignoreCollisions");
  if (pairs == root.end()) return;
  std::size_t size = 0;
  if (!reflect::ReadArray(*pairs, "/ignoreCollisions", ctx, size)) return;
  for (std::size_t i = 0; i < size; ++i) {
    std::string pointer = "/ignoreCollisions";
    AppendPointerIndex(pointer, i);
    const Json& pair = (*pairs)[i];
    if (!pair.is_array() || pair.size() != 2) {
      ctx.Error(pointer, "expected a pair of layer names [\"A\", \"B\"]");
      continue;
    }
    // -1 marks a side that did not resolve. Both sides are tried before the pair is dropped, so
    // two unknown names give two errors.
    int index[2] = {-1, -1};
    for (std::size_t side = 0; side < 2; ++side) {
      std::string sidePointer = pointer;
      AppendPointerIndex(sidePointer, side);
      std::string name;
      if (!reflect::ReadString(pair[side], sidePointer, ctx, name)) continue;
      const auto found = std::find(settings.layers.begin(), settings.layers.end(), name);
      if (found == settings.layers.end()) {
        ctx.Error(sidePointer, "no layer \"" + name + "\" in \"layers\"");
      } else {
        index[side] = static_cast<int>(found - settings.layers.begin());
      }
    }
    if (index[0] < 0 || index[1] < 0) continue;
    // Both rows change together to keep the masks symmetric: for layers 1 and 2, row 1 loses bit 2
    // and row 2 loses bit 1. A layer paired with itself just clears the same bit twice.
    settings.collisionMasks[static_cast<std::size_t>(index[0])] &= ~(1u << index[1]);
    settings.collisionMasks[static_cast<std::size_t>(index[1])] &= ~(1u << index[0]);
  }
}

}  // namespace

namespace {

struct SceneFile {
  SceneSettings settings;
  std::vector<ObjectDesc> objects;
};

// Everything short of building: false when the file has any error.
bool ReadSceneFile(AssetStore& assets, std::string_view name, ErrorList& errors, SceneFile& out) {
  std::string problem;
  const auto file = assets.Paths().Resolve(name, ".json", problem);
  if (!file) {
    errors.Add({std::string(name), 0, "", problem});
    return false;
  }
  const auto doc = JsonDocument::Load(*file, assets.Paths().Display(*file), errors);
  if (!doc) return false;
  if (!AssetStore::CheckHeader(*doc, SCENE_FORMAT, SCENE_VERSION, errors)) return false;

  // Success is judged by the errors added from here on, so a list that already held some does not
  // fail this file.
  const std::size_t errorsBefore = errors.Count();
  DecodeContext ctx(*doc, errors, assets.GetRegistry(), &assets);
  const Json& root = doc->Root();
  reflect::CheckKeys(root, "", ctx, {"format", "version", "layers", "ignoreCollisions", "objects"},
                     "a scene");
  ReadLayers(root, ctx, out.settings);
  ReadIgnoredCollisions(root, ctx, out.settings);
  // Must come before the objects are read, since templates loaded from here on have their layer
  // names checked against this list.
  assets.SetLayers(out.settings.layers);

  if (const auto list = root.find("objects"); list != root.end()) {
    std::size_t size = 0;
    if (reflect::ReadArray(*list, "/objects", ctx, size)) {
      // Sized once, so each object is filled in place and the pointers gathered below stay valid.
      out.objects.resize(size);
      for (std::size_t i = 0; i < size; ++i) {
        std::string pointer = "/objects";
        AppendPointerIndex(pointer, i);
        tree::ReadObject((*list)[i], pointer, ctx, out.objects[i]);
      }
    }
  }
  std::vector<const ObjectDesc*> roots;
  for (const ObjectDesc& object : out.objects) roots.push_back(&object);
  tree::CheckReferences(ctx, roots, true);
  // Sorted last, because the reference check adds its errors after those of the reading.
  errors.SortByPlace();
  return errors.Count() == errorsBefore;
}

}  // namespace

ErrorList CheckScene(AssetStore& assets, std::string_view name) {
  ErrorList errors;
  SceneFile file;
  ReadSceneFile(assets, name, errors, file);
  return errors;
}

SceneLoadResult LoadScene(Scene& scene, AssetStore& assets, std::string_view name) {
  SceneLoadResult result;
  SceneFile file;
  // On failure the scene is untouched and the result keeps default settings, though `assets` may
  // already have the new layers.
  if (!ReadSceneFile(assets, name, result.errors, file)) return result;
  result.settings = file.settings;

  for (const std::string& layer : result.settings.layers) scene.AddLayer(layer);
  // Lives until the function returns, so references are applied before the batch ends.
  Scene::Batch batch(scene);
  tree::BuildState state{{}, assets.GetRegistry(), &result.errors};
  std::vector<Object*> built;
  for (const ObjectDesc& object : file.objects) {
    built.push_back(&tree::Build(object, scene, nullptr, state));
    result.roots.emplace_back(built.back());
  }
  // A second pass, because a reference may point to an object built later. Problems found here
  // join result.errors with the objects already built, so Ok() can be false while `roots` is
  // filled.
  ApplyContext apply(built, assets.GetRegistry(), &result.errors);
  tree::ApplyPending(state, apply);
  return result;
}

}  // namespace platform
