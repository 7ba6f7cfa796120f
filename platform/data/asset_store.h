#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/data/asset.h"
#include "platform/data/content_paths.h"
#include "platform/data/data_error.h"
#include "platform/data/json_document.h"
#include "platform/data/registry.h"

namespace platform {

class Template;

// What a format's loader gets: the parsed file and where to put problems.
struct AssetLoadContext {
  const std::string& name;
  const JsonDocument& doc;
  ErrorList& errors;
  AssetStore& store;
};

// What a file format's loader gets: the file to read and where to put problems (reported against
// `display`, the file as shown in messages).
struct FileAssetLoadContext {
  const std::string& name;
  const std::filesystem::path& file;
  const std::string& display;
  ErrorList& errors;
};

// Every file of the content folder that has been loaded, by asset name, each loaded once.
// A JSON asset names its kind: {"format": "slimeline-data" | "slimeline-template" | a format
// registered with Registry::RegisterAssetFormat, "version": 1, ...}.
// Keep the store alive while anything uses its assets: Refs to them read empty once it is gone.
class AssetStore {
 public:
  static constexpr int DATA_VERSION = 1;
  static constexpr std::string_view DATA_FORMAT = "slimeline-data";
  static constexpr std::string_view TEMPLATE_FORMAT = "slimeline-template";
  // Files that refer to files (a template placed in a template placed in...) nest at most this
  // deep: each one loads inside the one that refers to it.
  static constexpr std::size_t MAX_NESTED_FILES = 32;

  explicit AssetStore(ContentPaths paths, const Registry& registry = Registry::Default());
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;
  ~AssetStore();

  // The asset called `name` ("data/Tuning", its path without ".json"; a file of a format
  // registered by extension keeps it: "sounds/effects/jump_1.ogg"), loaded on first use.
  // nullptr when it is broken: its errors go to `errors` (each time it is asked for). Problems
  // with the name itself (a bad name, a missing file, a loop of references, a chain of files
  // deeper than MAX_NESTED_FILES) are reported at `referencedFrom` when given, else against the
  // name.
  Asset* Load(std::string_view name, ErrorList& errors, const DataError* referencedFrom = nullptr);
  // As Load, and an error when the asset is not a T.
  template <class T>
  T* Load(std::string_view name, ErrorList& errors, const DataError* referencedFrom = nullptr);
  const Template* LoadTemplate(std::string_view name, ErrorList& errors);

  // The scene's layer names, once the scene file has given them: templates read from then on
  // have their "layer" names checked as they load (the level tool sees them without building).
  void SetLayers(std::vector<std::string> layers) { _layers = std::move(layers); }
  const std::vector<std::string>& Layers() const { return _layers; }

  const ContentPaths& Paths() const { return _paths; }
  const Registry& GetRegistry() const { return _registry; }

  // Checks the "format" and "version" of a document: false (and an error) unless the format is
  // `format` and the version between 1 and `newestVersion`.
  static bool CheckHeader(const JsonDocument& doc, std::string_view format, int newestVersion,
                          ErrorList& errors);

 private:
  struct Entry {
    std::unique_ptr<Asset> asset;
    ErrorList errors;
    bool loading = false;
  };
  void LoadEntry(Entry& entry, const std::string& name, const std::filesystem::path& file);
  void LoadFileEntry(Entry& entry, const std::string& name, const std::filesystem::path& file,
                     const FileAssetLoader& loader);
  std::unique_ptr<Asset> LoadDataAsset(AssetLoadContext& ctx);
  void Report(ErrorList& errors, const DataError* referencedFrom, std::string_view name,
              std::string message) const;

  ContentPaths _paths;
  const Registry& _registry;
  std::unordered_map<std::string, Entry> _entries;
  std::vector<std::string> _loading;  // the chain of assets being loaded, outermost first
  std::vector<std::string> _layers;
};

template <class T>
T* AssetStore::Load(std::string_view name, ErrorList& errors, const DataError* referencedFrom) {
  Asset* asset = Load(name, errors, referencedFrom);
  if (!asset) return nullptr;
  if (T* typed = dynamic_cast<T*>(asset)) return typed;
  Report(errors, referencedFrom, name,
         "asset \"" + std::string(name) + "\" is a " + reflect::AssetKindName(_registry, *asset) +
             ", expected a " + _registry.DisplayName(typeid(T)));
  return nullptr;
}

}  // namespace platform
