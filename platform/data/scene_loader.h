#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "platform/data/data_error.h"

namespace platform {

// What the scene file says about the world beyond its objects: the named layers and which of
// them collide. Kept by the caller for the physics world.
struct SceneSettings {
  std::vector<std::string> layers;  // index = layer number; "Default" is 0
  // Bit j of collisionMasks[i]: layers i and j collide. Every pair collides unless the file says
  // otherwise.
  std::array<std::uint32_t, Scene::MAX_LAYERS> collisionMasks;

  SceneSettings() { collisionMasks.fill(0xFFFFFFFFu); }
  bool LayersCollide(int a, int b) const;
};

struct SceneLoadResult {
  ErrorList errors;
  SceneSettings settings;
  std::vector<Ref<Object>> roots;  // the scene file's objects, in file order

  bool Ok() const { return errors.Empty(); }
};

// Loads the scene file `name` of the content folder ("scene" is content/scene.json):
//   {"format": "slimeline-scene", "version": 1,
//    "layers": ["Default", "RoadEnvironment", "Player"],
//    "ignoreCollisions": [["Player", "Player"]],
//    "objects": [{"name": "Level Manager", "components": [...]}, ...]}
// Objects are written as in a template; a reference path starts with a root object's name.
// The layers are added to `scene`, then every object is built in one batch, in file order, so
// that OnCreate runs after the whole scene exists, first object first. When the file has any
// error nothing is built and the errors say why.
SceneLoadResult LoadScene(Scene& scene, AssetStore& assets, std::string_view name = "scene");
// Reads and checks the scene file and everything it refers to, building nothing (the level
// tool's validate). Both this and LoadScene give `assets` the scene's layers, so that the
// templates loaded afterwards have their layer names checked as they load.
ErrorList CheckScene(AssetStore& assets, std::string_view name = "scene");

inline constexpr std::string_view SCENE_FORMAT = "slimeline-scene";
inline constexpr int SCENE_VERSION = 1;

}  // namespace platform
