/*
 * Loads assets by name, once each, and remembers the outcome, errors included. A request is turned
 * into an entry name, resolved to a file, and handed either to a file loader chosen by the name or
 * to a JSON loader chosen by the document's "format". Loaders may ask the store for further
 * assets, so Load can be re-entered; the entry's loading flag and the _loading stack, kept in
 * step, catch cycles and overlong chains. An asset is stored only if its loading added no error to
 * the entry.
 */
#include "platform/data/asset_store.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/data/template.h"

namespace platform {

namespace {

// Lets "data/Tuning" and "data/Tuning.json" share one entry. One extension at most is removed.
std::string WithoutJsonExtension(std::string_view name) {
  constexpr std::string_view EXTENSION = ".json";
  if (name.ends_with(EXTENSION)) name.remove_suffix(EXTENSION.size());
  return std::string(name);
}

// "a.json → b.json → c.json"; a long chain keeps its two ends.
std::string ChainText(const std::vector<std::string>& names) {
  // Up to five names are shown in full. With six, a to f, the third and fourth give way to a
  // single mark: "a.json → b.json → … → e.json → f.json".
  constexpr std::size_t SHOWN_AT_EACH_END = 2;
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool hidden = names.size() > 2 * SHOWN_AT_EACH_END + 1 && i >= SHOWN_AT_EACH_END &&
                        i < names.size() - SHOWN_AT_EACH_END;
    if (hidden) {
      if (i == SHOWN_AT_EACH_END) text += " → …";
      continue;
    }
    if (i > 0) text += " → ";
    text += names[i] + ".json";
  }
  return text;
}

}  // namespace

AssetStore::AssetStore(ContentPaths paths, const Registry& registry)
    : _paths(std::move(paths)), _registry(registry) {}

AssetStore::~AssetStore() = default;

void AssetStore::Report(ErrorList& errors, const DataError* referencedFrom, std::string_view name,
                        std::string message) const {
  if (referencedFrom) {
    errors.Add(
        {referencedFrom->file, referencedFrom->line, referencedFrom->pointer, std::move(message)});
  } else {
    errors.Add({std::string(name), 0, "", std::move(message)});
  }
}

// Returns nullptr on failure, with the reasons added to `errors`. The entry is created before the
// file is looked at, so a nested request for the same name finds it.
Asset* AssetStore::Load(std::string_view requested, ErrorList& errors,
                        const DataError* referencedFrom) {
  const FileAssetLoader* fileLoader = _registry.FindFileAssetFormat(requested);
  const std::string name = fileLoader ? std::string(requested) : WithoutJsonExtension(requested);
  auto [found, inserted] = _entries.try_emplace(name);
  Entry& entry = found->second;
  if (!inserted) {
    if (entry.loading) {
      // The stack is cut at the first occurrence of the name, leaving out files that merely led to
      // the loop: with a, b, c loading and b requested again, the text shows b, c, b.
      std::vector<std::string> loop(std::find(_loading.begin(), _loading.end(), name),
                                    _loading.end());
      loop.push_back(name);
      Report(errors, referencedFrom, name,
             "asset \"" + name + "\" refers back to itself: " + ChainText(loop));
      return nullptr;
    }
    // A finished entry answers from memory. One that failed gives a null asset and repeats its
    // errors to each new caller without reading the file again.
    errors.Append(entry.errors);
    return entry.asset.get();
  }

  // Problems with the name are the referring file's, and not remembered: another file may
  // refer to the same name from elsewhere.
  std::string problem;
  // File assets keep the extension in their name, so none is added for them. Resolve has to fill
  // `problem` whenever it returns no file, because `*file` is used below once `problem` is empty.
  const auto file = _paths.Resolve(name, fileLoader ? "" : ".json", problem);
  std::error_code ec;
  if (file && std::filesystem::is_directory(*file, ec)) {
    problem = "asset \"" + name + "\" is a folder (" + _paths.Display(*file) + "), expected a file";
  } else if (file && !std::filesystem::is_regular_file(*file, ec)) {
    problem = "no asset \"" + name + "\" (there is no file " + _paths.Display(*file) + ")";
  }
  // _loading holds the files still open above this one. The limit depends on the route taken to
  // the asset, so it is reported like a name problem and the same asset can still load by a
  // shorter route.
  if (problem.empty() && _loading.size() >= MAX_NESTED_FILES) {
    std::vector<std::string> chain = _loading;
    chain.push_back(name);
    problem = "asset \"" + name + "\" would be file " + std::to_string(chain.size()) +
              " of a chain of files that refer to each other; at most " +
              std::to_string(MAX_NESTED_FILES) + " may nest (" + ChainText(chain) + ")";
  }
  if (!problem.empty()) {
    // Drops the placeholder so that a later request tries again. `entry` dangles from here on and
    // must not be touched.
    _entries.erase(name);
    Report(errors, referencedFrom, name, std::move(problem));
    return nullptr;
  }

  // Both marks must be set before a loader runs, since the loader may come back into Load, and
  // both are taken back once it returns.
  entry.loading = true;
  _loading.push_back(name);
  if (fileLoader) {
    LoadFileEntry(entry, name, *file, *fileLoader);
  } else {
    LoadEntry(entry, name, *file);
  }
  _loading.pop_back();
  // Loading may have added entries; the map's nodes stay where they are.
  entry.loading = false;
  // Sorted before being copied out, so the first caller and later ones get the same order.
  entry.errors.SortByPlace();
  errors.Append(entry.errors);
  return entry.asset.get();
}

const Template* AssetStore::LoadTemplate(std::string_view name, ErrorList& errors) {
  return Load<Template>(name, errors);
}

void AssetStore::LoadEntry(Entry& entry, const std::string& name,
                           const std::filesystem::path& file) {
  // Each early return below leaves entry.asset null with the reason in entry.errors, which Load
  // then passes on and remembers.
  auto doc = JsonDocument::Load(file, _paths.Display(file), entry.errors);
  if (!doc) return;
  if (!doc->Root().is_object()) {
    entry.errors.Add(
        doc->Error("", std::string("expected an object, got ") + JsonKindName(doc->Root())));
    return;
  }
  const auto format = doc->Root().find("format");
  if (format == doc->Root().end() || !format->is_string()) {
    entry.errors.Add(doc->Error(
        format == doc->Root().end() ? "" : "/format",
        "expected a \"format\" string (\"slimeline-data\", \"slimeline-template\", ...)"));
    return;
  }
  const std::string& formatName = format->get_ref<const std::string&>();
  AssetLoadContext ctx{name, *doc, entry.errors, *this};
  std::unique_ptr<Asset> asset;
  // The two built-in formats are compared first, so a loader registered under either of their
  // names would not be reached.
  if (formatName == DATA_FORMAT) {
    asset = LoadDataAsset(ctx);
  } else if (formatName == TEMPLATE_FORMAT) {
    asset = LoadTemplateAsset(ctx);
  } else if (const AssetLoader* loader = _registry.FindAssetFormat(formatName)) {
    asset = (*loader)(ctx);
  } else {
    std::string known = std::string(DATA_FORMAT) + ", " + std::string(TEMPLATE_FORMAT);
    for (const std::string& registered : _registry.AssetFormats()) known += ", " + registered;
    entry.errors.Add(
        doc->Error("/format", "unknown format \"" + formatName + "\" (expected " + known + ")"));
    return;
  }
  // An asset that came back along with errors is discarded, so a loader may report a problem and
  // carry on to find more.
  if (!entry.errors.Empty() || !asset) return;
  asset->_assetName = name;
  entry.asset = std::move(asset);
}

// Counterpart of LoadEntry for formats chosen by file name: the loader gets the path instead of a
// parsed document, and the same rule on errors decides whether its asset is kept.
void AssetStore::LoadFileEntry(Entry& entry, const std::string& name,
                               const std::filesystem::path& file, const FileAssetLoader& loader) {
  const std::string display = _paths.Display(file);
  FileAssetLoadContext ctx{name, file, display, entry.errors};
  std::unique_ptr<Asset> asset = loader(ctx);
  if (!entry.errors.Empty() || !asset) return;
  asset->_assetName = name;
  entry.asset = std::move(asset);
}

std::unique_ptr<Asset> AssetStore::LoadDataAsset(AssetLoadContext& ctx) {
  if (!CheckHeader(ctx.doc, DATA_FORMAT, DATA_VERSION, ctx.errors)) return nullptr;
  DecodeContext decode(ctx.doc, ctx.errors, _registry, this);
  decode.SetAllowsObjectReferences(false);
  const Json& root = ctx.doc.Root();
  // The result is not used: decoding goes on after a bad key so that further problems can be
  // reported in the same pass.
  reflect::CheckKeys(root, "", decode, {"format", "version", "type", "fields"}, "a data asset");

  const auto typeValue = root.find("type");
  if (typeValue == root.end()) {
    decode.Error("", "missing \"type\" (the data asset's registered type)");
    return nullptr;
  }
  std::string typeName;
  if (!reflect::ReadString(*typeValue, "/type", decode, typeName)) return nullptr;
  const TypeInfo* type = _registry.Find(typeName);
  if (!type || type->kind != TypeKind::DataAsset) {
    decode.Error("/type", (type ? "\"" + typeName + "\" is not a data asset type"
                                : "unknown data asset type \"" + typeName + "\""));
    return nullptr;
  }

  DecodedFields fields;
  fields.type = type;
  // A missing "fields" reads as an empty object. It needs a named local because fieldsObject is a
  // reference that is used to the end of the function.
  const Json empty = Json::object();
  const auto fieldsValue = root.find("fields");
  const Json& fieldsObject = fieldsValue == root.end() ? empty : *fieldsValue;
  if (!fieldsObject.is_object()) {
    decode.Error("/fields", std::string("expected an object, got ") + JsonKindName(fieldsObject));
    return nullptr;
  }
  // Without a "fields" member there is nothing at "/fields" to point at, so errors are placed at
  // the document's root.
  std::string pointer = fieldsValue == root.end() ? "" : "/fields";
  // All fields are decoded before the asset is created, so a file that fails here never produces a
  // half-filled instance.
  if (!reflect::ReadFields(fieldsObject, pointer, decode, *type, fields)) return nullptr;

  auto [asset, instance] = type->createAsset();
  // Errors found while applying go to the same list, and LoadEntry checks it after this returns.
  ApplyContext apply(_registry, &ctx.errors);
  reflect::ApplyFields(instance, fields, apply);
  // The move is required: `asset` is a structured binding, which a return statement does not move
  // from by itself, and a unique_ptr cannot be copied.
  return std::move(asset);
}

// Stops at the first problem and adds one error for it. With newestVersion 2, versions 1 and 2
// pass, 3 is reported as too new, and 0, 1.0 or "2" are refused as no valid version.
bool AssetStore::CheckHeader(const JsonDocument& doc, std::string_view format, int newestVersion,
                             ErrorList& errors) {
  const Json& root = doc.Root();
  if (!root.is_object()) {
    errors.Add(doc.Error("", std::string("expected an object, got ") + JsonKindName(root)));
    return false;
  }
  const auto formatValue = root.find("format");
  if (formatValue == root.end()) {
    errors.Add(doc.Error("", "missing \"format\"; expected \"" + std::string(format) + "\""));
    return false;
  }
  if (!formatValue->is_string() || formatValue->get_ref<const std::string&>() != format) {
    errors.Add(doc.Error(
        "/format", "expected \"" + std::string(format) + "\", got " + ShortValue(*formatValue)));
    return false;
  }
  const auto version = root.find("version");
  if (version == root.end()) {
    errors.Add(
        doc.Error("", "missing \"version\"; expected 1 to " + std::to_string(newestVersion)));
    return false;
  }
  // The type test comes first because get would throw on a value that is not a number, such as a
  // string.
  if (!version->is_number_integer() || version->get<std::int64_t>() < 1) {
    errors.Add(doc.Error("/version", "expected a version from 1 to " +
                                         std::to_string(newestVersion) + ", got " +
                                         ShortValue(*version)));
    return false;
  }
  if (version->get<std::int64_t>() > newestVersion) {
    errors.Add(doc.Error("/version", "version " + version->dump() +
                                         " is newer than this game reads (" +
                                         std::to_string(newestVersion) + ")"));
    return false;
  }
  return true;
}

}  // namespace platform
