#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/data/asset.h"
#include "platform/data/data_error.h"
#include "platform/data/registry.h"

namespace platform {

class Template;
struct AssetLoadContext;

// One object of a template as the file describes it, read and checked once. Unset values keep
// the engine's defaults (or, on a nested template instance, the nested template's own values).
struct ObjectDesc {
  struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    DecodedFields fields;
  };
  // Field values for a component inside a nested instance.
  struct OverrideDesc {
    std::string objectPath;  // inside the nested instance; "" is its root
    const TypeInfo* type = nullptr;
    DecodedFields fields;
  };

  std::optional<std::string> name;
  std::optional<std::string> tag;
  std::optional<std::string> layer;
  std::optional<bool> active;
  std::optional<Vec3> position;
  std::optional<Quat> rotation;
  std::optional<Vec3> scale;
  std::vector<ComponentDesc> components;
  // On a template instance: children added after the template's own.
  std::vector<ObjectDesc> children;
  // Set when this object is an instance of another template.
  const Template* nested = nullptr;
  std::vector<OverrideDesc> overrides;
  // Where "layer" was written: layer names are checked against the scene they go into.
  std::string file;
  int layerLine = 0;
  std::string layerPointer;

  // The name the object gets (a nested instance without its own name takes its template's).
  const std::string& EffectiveName() const;
  const std::vector<ObjectDesc>& EffectiveChildren() const;
  const std::vector<ComponentDesc>& EffectiveComponents() const;
};

// A file describing one object tree:
//   {"format": "slimeline-template", "version": 1, "name": "Pickup", "tag": "Untagged",
//    "layer": "Default", "active": true,
//    "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "Spin", "enabled": true, "_speed": 90}],
//    "children": [{"name": "Body", ...},
//                 {"template": "templates/gem", "name": "Gem", "transform": {...},
//                  "overrides": [{"object": "Shine", "type": "Spin", "_speed": 45}]}]}
// Rotation is Euler degrees; scale may be one number. Reference paths written in a file start at
// that file's root; an override's "object" starts at the nested instance's root.
class Template final : public Asset {
 public:
  const ObjectDesc& Root() const { return _root; }
  // The file, as shown in messages.
  const std::string& File() const { return _file; }
  const Registry& GetRegistry() const { return *_registry; }

 private:
  ObjectDesc _root;
  std::string _file;
  const Registry* _registry = nullptr;

  friend std::unique_ptr<Asset> LoadTemplateAsset(AssetLoadContext& ctx);
};

// Builds a new, independent copy of the template's tree under `parent` (at the scene's root when
// null) and returns its root. The whole tree is built in one Scene::Batch: every component's
// OnCreate runs after all of its objects and fields are in place. References inside the template
// point into this copy. A problem that only shows here (a layer the scene lacks, a referenced
// component of the wrong type) goes to `errors`, or to the log when null; the tree is built all
// the same, with that value left at its default.
Object& Instantiate(const Template& source, Scene& scene, Transform* parent = nullptr,
                    ErrorList* errors = nullptr);

// The loader of the "slimeline-template" format (used by AssetStore).
std::unique_ptr<Asset> LoadTemplateAsset(AssetLoadContext& ctx);

}  // namespace platform
