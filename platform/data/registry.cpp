/*
 * Keeps the table of types, enums and asset formats that content can name, and holds the checked
 * JSON readers that the codecs in the header call. Work runs in two phases. First, ReadFields
 * looks up each key in a TypeInfo and lets that field's decode call the readers here, which add
 * errors to the DecodeContext and return false instead of throwing. Later, ApplyFields writes the
 * decoded values into an instance, and ApplyContext turns stored paths into objects. The readers
 * share one JSON pointer string, so whichever appends a key or index to it must cut it back before
 * returning.
 */
#include "platform/data/registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/rotation.h"
#include "platform/data/asset_store.h"

namespace platform {

// ---- Registry ---------------------------------------------------------------------------------

Registry& Registry::Default() {
  // Built on the first call, so code that registers types during static initialisation finds it
  // ready whatever the order of the source files.
  static Registry registry;
  return registry;
}

Registry::Registry() = default;
Registry::~Registry() = default;

// Each TypeInfo lives in its own allocation, so the returned reference, and the one a TypeBuilder
// keeps, stays valid when later registrations make the vector grow.
TypeInfo& Registry::Add(std::string name, std::type_index type) {
  for (auto& existing : _types) {
    // A match on either name or type reuses the entry. Only a name taken over by another type is
    // worth a warning; the same type under a new name is simply renamed.
    if (existing->name == name || existing->type == type) {
      if (existing->type != type) {
        LogWarning("data.register", "type name \"{}\" registered again for another type", name);
      }
      *existing = TypeInfo{};
      // The entry is emptied in place rather than swapped for a new one, so pointers to this
      // TypeInfo stay valid. Pointers to its old FieldInfo entries do not, which is why types must
      // be settled before content is decoded.
      existing->name = std::move(name);
      existing->type = type;
      return *existing;
    }
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = type;
  _types.push_back(std::move(info));
  return *_types.back();
}

// A second registration of the same enum replaces the whole list of names; the two lists are not
// merged.
void Registry::AddEnum(std::type_index type,
                       std::vector<std::pair<std::string, std::int64_t>> values) {
  for (auto& [existing, names] : _enums) {
    if (existing == type) {
      names = std::move(values);
      return;
    }
  }
  _enums.emplace_back(type, std::move(values));
}

void Registry::RegisterAssetFormat(std::string format, AssetLoader loader) {
  for (auto& [existing, existingLoader] : _assetFormats) {
    if (existing == format) {
      existingLoader = std::move(loader);
      return;
    }
  }
  _assetFormats.emplace_back(std::move(format), std::move(loader));
}

void Registry::RegisterFileAssetFormat(std::string extension, FileAssetLoader loader) {
  for (auto& [existing, existingLoader] : _fileAssetFormats) {
    if (existing == extension) {
      existingLoader = std::move(loader);
      return;
    }
  }
  _fileAssetFormats.emplace_back(std::move(extension), std::move(loader));
}

// Matches on the end of the name, so "sounds/effects/jump_1.ogg" finds the loader for ".ogg". If
// several registered extensions fit, the one registered first wins. The pointer leads into the
// vector and lasts only until another extension is added.
const FileAssetLoader* Registry::FindFileAssetFormat(std::string_view name) const {
  for (const auto& [extension, loader] : _fileAssetFormats) {
    if (name.ends_with(extension)) return &loader;
  }
  return nullptr;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  for (const auto& info : _types) {
    if (info->name == name) return info.get();
  }
  return nullptr;
}

const TypeInfo* Registry::Find(std::type_index type) const {
  for (const auto& info : _types) {
    if (info->type == type) return info.get();
  }
  return nullptr;
}

// Null means the enum was never registered, which ReadEnum reports differently from a wrong name
// in the file. The pointer leads into _enums, so adding another enum can invalidate it.
const std::vector<std::pair<std::string, std::int64_t>>* Registry::EnumValues(
    std::type_index type) const {
  for (const auto& [existing, names] : _enums) {
    if (existing == type) return &names;
  }
  return nullptr;
}

const AssetLoader* Registry::FindAssetFormat(std::string_view format) const {
  for (const auto& [existing, loader] : _assetFormats) {
    if (existing == format) return &loader;
  }
  return nullptr;
}

// Gives the names in the order they were registered.
std::vector<std::string> Registry::AssetFormats() const {
  std::vector<std::string> formats;
  for (const auto& [format, loader] : _assetFormats) formats.push_back(format);
  return formats;
}

// Used for messages, so it has to give some name even for a type that was never registered.
std::string Registry::DisplayName(std::type_index type) const {
  if (const TypeInfo* info = Find(type)) return info->name;
  int status = 0;
  // The demangled text is allocated with malloc and belongs to the caller, hence the free below;
  // freeing null after a failure does nothing. The text is copied into the string before that, and
  // the mangled name stands in when demangling fails.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // Cuts after the last "::", so "platform::Rigidbody" becomes "Rigidbody".
  if (const std::size_t colons = name.rfind("::"); colons != std::string::npos) {
    name = name.substr(colons + 2);
  }
  return name;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& field : fields) {
    if (field.name == fieldName) return &field;
  }
  return nullptr;
}

// An empty type gives "(none)", so that the message in ReadFields still reads as a sentence.
std::string TypeInfo::FieldList() const {
  std::string list;
  for (const FieldInfo& field : fields) {
    if (!list.empty()) list += ", ";
    list += field.name;
  }
  return list.empty() ? "(none)" : list;
}

// ---- ApplyContext -----------------------------------------------------------------------------

Object* ApplyContext::FindObject(const RefPath& ref) {
  // Stays null when the context has neither a root nor roots, as for data assets, so a reference
  // there ends in the error below.
  Object* found = nullptr;
  if (_root) {
    // An empty path is the root itself and must not go to FindChild as a name to look for.
    found = ref.path.empty() ? _root : _root->FindChild(ref.path);
  } else if (_roots) {
    const std::size_t slash = ref.path.find('/');
    // For "Body/Head" the slash is at 4, so "Body" picks the root and "Head" is looked up below
    // it. Without a slash, substr takes the whole path and the root itself is the result.
    const std::string_view first = std::string_view(ref.path).substr(0, slash);
    for (Object* root : *_roots) {
      if (root->Name() != first) continue;
      found = slash == std::string::npos ? root : root->FindChild(ref.path.substr(slash + 1));
      // Only the first root with this name is searched. A second root of the same name is not
      // tried, even if the rest of the path is missing under the first.
      break;
    }
  }
  if (!found) Error(ref, "no object at \"" + ref.path + "\"");
  return found;
}

// The position comes from the RefPath, not from a document: by the time references are resolved,
// the JSON they were read from is no longer at hand.
void ApplyContext::Error(const RefPath& ref, std::string message) {
  DataError error{ref.file, ref.line, ref.pointer, std::move(message)};
  if (_errors) {
    _errors->Add(std::move(error));
  } else {
    LogError("data.error", "{}", FormatError(error));
  }
}

// ---- Readers ----------------------------------------------------------------------------------

namespace reflect {

namespace {

// Words every wrong-kind error alike, for example "expected a number, got" followed by the kind of
// JSON value found.
void Expected(DecodeContext& ctx, const std::string& pointer, std::string_view what,
              const Json& got) {
  ctx.Error(pointer, "expected " + std::string(what) + ", got " + JsonKindName(got));
}

}  // namespace

// Takes whole and fractional JSON numbers alike. `out` may already be overwritten when this
// returns false, so callers must go by the result and not by the value.
bool ReadNumber(const Json& value, const std::string& pointer, DecodeContext& ctx, double& out) {
  if (!value.is_number()) {
    Expected(ctx, pointer, "a number", value);
    return false;
  }
  out = value.get<double>();
  if (!std::isfinite(out)) {
    ctx.Error(pointer, "the number is too large");
    return false;
  }
  return true;
}

// ReadNumber has already reported its own failure, so a bad value yields one error, not two. The
// second finiteness check is needed because narrowing can turn a finite double into an infinite
// float.
bool ReadFloat(const Json& value, const std::string& pointer, DecodeContext& ctx, float& out) {
  double number = 0.0;
  if (!ReadNumber(value, pointer, ctx, number)) return false;
  out = static_cast<float>(number);
  if (!std::isfinite(out)) {
    ctx.Error(pointer, "the number is too large");
    return false;
  }
  return true;
}

// Accepts a number written with a decimal point if it is whole: 5.0 reads as 5, while 2.5 gets its
// own message. A whole number outside min to max falls through both branches to the shared range
// error at the end.
bool ReadInteger(const Json& value, const std::string& pointer, DecodeContext& ctx,
                 std::int64_t min, std::int64_t max, std::int64_t& out) {
  if (value.is_number_integer()) {
    // Unsigned values beyond int64 read as negative here and fail the range check below.
    const bool tooBig = value.is_number_unsigned() &&
                        value.get<std::uint64_t>() >
                            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    out = value.get<std::int64_t>();
    if (!tooBig && out >= min && out <= max) return true;
  } else if (value.is_number_float()) {
    const double number = value.get<double>();
    if (std::floor(number) != number) {
      ctx.Error(pointer, "expected a whole number, got " + value.dump());
      return false;
    }
    if (number >= static_cast<double>(min) && number <= static_cast<double>(max)) {
      out = static_cast<std::int64_t>(number);
      return true;
    }
  } else {
    Expected(ctx, pointer, "a whole number", value);
    return false;
  }
  ctx.Error(pointer, "expected a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", got " + value.dump());
  return false;
}

// `number` is the converted value that gets compared, while `value` is used only to quote the
// file's own spelling. With Range{1, 10}, a 12 gives "expected a number from 1 to 10, got 12".
bool CheckRange(double number, const Json& value, const std::string& pointer, DecodeContext& ctx,
                const Range& range) {
  if (number >= range.min && number <= range.max) return true;
  std::string bounds;
  // An infinite end is left out of the message, so NON_NEGATIVE reads "of at least 0" instead of
  // naming infinity.
  if (!std::isfinite(range.max)) {
    bounds = fmt::format("of at least {}", range.min);
  } else if (!std::isfinite(range.min)) {
    bounds = fmt::format("of at most {}", range.max);
  } else {
    bounds = fmt::format("from {} to {}", range.min, range.max);
  }
  ctx.Error(pointer, "expected a number " + bounds + ", got " + value.dump());
  return false;
}

// The bounds are doubles, so the count is compared as one. An empty list under Range{1, 10} gives
// "expected a list of 1 to 10 items, got 0".
bool CheckCount(std::size_t count, const std::string& pointer, DecodeContext& ctx,
                const Range& range) {
  const auto number = static_cast<double>(count);
  if (number >= range.min && number <= range.max) return true;
  const std::string bounds =
      std::isfinite(range.max)
          ? fmt::format("{} to {} items", range.min, range.max)
          : fmt::format("at least {} item{}", range.min, range.min == 1.0 ? "" : "s");
  ctx.Error(pointer, "expected a list of " + bounds + ", got " + std::to_string(count));
  return false;
}

bool ReadBool(const Json& value, const std::string& pointer, DecodeContext& ctx, bool& out) {
  if (!value.is_boolean()) {
    Expected(ctx, pointer, "true or false", value);
    return false;
  }
  out = value.get<bool>();
  return true;
}

bool ReadString(const Json& value, const std::string& pointer, DecodeContext& ctx,
                std::string& out) {
  if (!value.is_string()) {
    Expected(ctx, pointer, "a string", value);
    return false;
  }
  out = value.get<std::string>();
  return true;
}

// `out` must have room for `count` floats. The length is checked before anything is written, but a
// bad item leaves the others in place, so on false the array may be partly filled.
bool ReadFloats(const Json& value, const std::string& pointer, DecodeContext& ctx, float* out,
                int count) {
  const std::string what = "an array of " + std::to_string(count) + " numbers";
  if (!value.is_array() || value.size() != static_cast<std::size_t>(count)) {
    if (value.is_array()) {
      ctx.Error(pointer, "expected " + what + ", got " + std::to_string(value.size()));
    } else {
      Expected(ctx, pointer, what, value);
    }
    return false;
  }
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    std::string itemPointer = pointer;
    AppendPointerIndex(itemPointer, static_cast<std::size_t>(i));
    // ReadFloat stands left of && so that it runs for each item even after a failure; swapped
    // round, only the first bad number would be reported.
    ok = ReadFloat(value[static_cast<std::size_t>(i)], itemPointer, ctx, out[i]) && ok;
  }
  return ok;
}

// The array's length picks the form: four numbers are a quaternion, three are Euler degrees.
bool ReadQuat(const Json& value, const std::string& pointer, DecodeContext& ctx, Quat& out) {
  if (value.is_array() && value.size() == 4) {
    float xyzw[4];
    if (!ReadFloats(value, pointer, ctx, xyzw, 4)) return false;
    // The file writes x, y, z, w, but this constructor takes w first, so index 3 leads.
    const Quat q(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
    const float length = glm::length(q);
    // Written as a negated "greater than" so that a NaN length fails too. Finite components can
    // still be large enough to overflow the length, which the second test catches; dividing by
    // either length would give no usable rotation.
    if (!(length > 1e-6f) || !std::isfinite(length)) {
      ctx.Error(pointer, "expected a rotation, got a zero quaternion");
      return false;
    }
    // Normalised here, so a file may give a quaternion of any usable length: [0, 0, 0, 2] is
    // stored as the identity.
    out = q / length;
    return true;
  }
  if (value.is_array() && value.size() != 3) {
    ctx.Error(pointer, "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " +
                           std::to_string(value.size()) + " numbers");
    return false;
  }
  if (!value.is_array()) {
    Expected(ctx, pointer, "Euler degrees [x, y, z]", value);
    return false;
  }
  Vec3 degrees;
  if (!ReadFloats(value, pointer, ctx, &degrees[0], 3)) return false;
  out = Euler(degrees);
  return true;
}

// A string is only ever tried as a hex colour, and an array only as numbers, so each form gets an
// error that fits what was written.
bool ReadColor(const Json& value, std::string& pointer, DecodeContext& ctx, Color& out) {
  if (value.is_string()) {
    if (auto parsed = ParseHexColor(value.get<std::string>())) {
      out = *parsed;
      return true;
    }
    ctx.Error(pointer, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" +
                           value.get<std::string>() + "\"");
    return false;
  }
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    // Alpha starts at 1 and is overwritten only by a fourth number, so [1, 0, 0] is opaque red.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (!ReadFloats(value, pointer, ctx, channels, static_cast<int>(value.size()))) return false;
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
  }
  ctx.Error(pointer, std::string("expected a colour: \"#RRGGBB[AA]\" or [r, g, b(, a)], got ") +
                         (value.is_array() ? std::to_string(value.size()) + " numbers"
                                           : JsonKindName(value)));
  return false;
}

// Goes on after the first unknown key, so each misspelt key gets an error at its own pointer, with
// the accepted names listed.
bool CheckKeys(const Json& object, const std::string& pointer, DecodeContext& ctx,
               const std::vector<std::string_view>& allowed, std::string_view what) {
  bool ok = true;
  for (const auto& [key, item] : object.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
    std::string list;
    for (std::string_view name : allowed) {
      if (!list.empty()) list += ", ";
      list += name;
    }
    std::string keyPointer = pointer;
    AppendPointerKey(keyPointer, key);
    ctx.Error(keyPointer, fmt::format("unknown key \"{}\" in {} (expected {})", key, what, list));
    ok = false;
  }
  return ok;
}

// Copies only the views into a vector; the names themselves must outlive the call, as string
// literals do.
bool CheckKeys(const Json& object, const std::string& pointer, DecodeContext& ctx,
               std::initializer_list<std::string_view> allowed, std::string_view what) {
  return CheckKeys(object, pointer, ctx, std::vector<std::string_view>(allowed), what);
}

namespace {

// Reads the array under `keysName` and hands each object in it to `readKey`. The caller must have
// checked that the key exists, since indexing a const JSON object by a missing key is undefined.
// Keys that fail are left out of `keys`, so after false the list is incomplete and should not be
// used.
template <class Key, class ReadKey>
bool ReadKeys(const Json& value, std::string& pointer, DecodeContext& ctx, const char* keysName,
              std::vector<Key>& keys, ReadKey readKey) {
  const std::size_t length = pointer.size();
  AppendPointerKey(pointer, keysName);
  bool ok = true;
  std::size_t size = 0;
  if (ReadArray(value[keysName], pointer, ctx, size)) {
    const std::size_t keysLength = pointer.size();
    for (std::size_t i = 0; i < size; ++i) {
      AppendPointerIndex(pointer, i);
      Key key{};
      const Json& item = value[keysName][i];
      if (!item.is_object()) {
        Expected(ctx, pointer, "an object", item);
        ok = false;
      } else if (readKey(item, pointer, key)) {
        keys.push_back(key);
      } else {
        ok = false;
      }
      // Cuts the index off again, so the pointer goes from ".../colorKeys/0" back to
      // ".../colorKeys" before the next item; otherwise the indices would pile up.
      pointer.resize(keysLength);
    }
  } else {
    ok = false;
  }
  pointer.resize(length);
  return ok;
}

// The limits are tested on the double, before narrowing, so a value just above 1 cannot round down
// to 1 and slip through.
bool ReadTime(const Json& item, std::string& pointer, DecodeContext& ctx, float& time) {
  const std::size_t length = pointer.size();
  AppendPointerKey(pointer, "time");
  double value = 0.0;
  bool ok = false;
  if (!item.contains("time")) {
    // The pointer already ends in "time", which does not exist in the file, so the error is placed
    // on the key object that lacks it.
    ctx.Error(pointer.substr(0, length), "missing \"time\" (0 to 1)");
  } else if (ReadNumber(item["time"], pointer, ctx, value)) {
    if (value < 0.0 || value > 1.0) {
      ctx.Error(pointer, "expected a time from 0 to 1, got " + item["time"].dump());
    } else {
      ok = true;
      time = static_cast<float>(value);
    }
  }
  pointer.resize(length);
  return ok;
}

}  // namespace

// All parts are optional: without "mode" the gradient blends, and without a key list an empty one
// is passed on. Each part is read even after another has failed, so one pass reports all their
// errors.
bool ReadGradient(const Json& value, std::string& pointer, DecodeContext& ctx, Gradient& out) {
  if (!value.is_object()) {
    Expected(ctx, pointer, "a gradient {\"colorKeys\": [...], \"alphaKeys\": [...]}", value);
    return false;
  }
  bool ok = CheckKeys(value, pointer, ctx, {"mode", "colorKeys", "alphaKeys"}, "a gradient");
  Gradient::Mode mode = Gradient::Mode::Blend;
  if (value.contains("mode")) {
    const std::size_t length = pointer.size();
    AppendPointerKey(pointer, "mode");
    std::string name;
    if (ReadString(value["mode"], pointer, ctx, name)) {
      if (name == "Fixed") {
        mode = Gradient::Mode::Fixed;
      } else if (name != "Blend") {
        ctx.Error(pointer, "expected \"Blend\" or \"Fixed\", got \"" + name + "\"");
        ok = false;
      }
    } else {
      ok = false;
    }
    pointer.resize(length);
  }
  std::vector<Gradient::ColorKey> colorKeys;
  std::vector<Gradient::AlphaKey> alphaKeys;
  if (value.contains("colorKeys")) {
    // ReadKeys comes before `ok` in the && so that it runs, and reports, even when an earlier part
    // was wrong.
    ok = ReadKeys(value, pointer, ctx, "colorKeys", colorKeys,
                  [&](const Json& item, std::string& p, Gradient::ColorKey& key) {
                    bool keyOk = CheckKeys(item, p, ctx, {"time", "color"}, "a colour key");
                    keyOk = ReadTime(item, p, ctx, key.time) && keyOk;
                    const std::size_t length = p.size();
                    if (!item.contains("color")) {
                      ctx.Error(p, "missing \"color\"");
                      // Nothing has been appended to `p` since `length` was taken, so this early
                      // return leaves the pointer as it was.
                      return false;
                    }
                    AppendPointerKey(p, "color");
                    keyOk = ReadColor(item["color"], p, ctx, key.color) && keyOk;
                    p.resize(length);
                    return keyOk;
                  }) &&
         ok;
  }
  if (value.contains("alphaKeys")) {
    ok = ReadKeys(value, pointer, ctx, "alphaKeys", alphaKeys,
                  [&](const Json& item, std::string& p, Gradient::AlphaKey& key) {
                    bool keyOk = CheckKeys(item, p, ctx, {"time", "alpha"}, "an alpha key");
                    keyOk = ReadTime(item, p, ctx, key.time) && keyOk;
                    const std::size_t length = p.size();
                    if (!item.contains("alpha")) {
                      ctx.Error(p, "missing \"alpha\"");
                      return false;
                    }
                    AppendPointerKey(p, "alpha");
                    keyOk = ReadFloat(item["alpha"], p, ctx, key.alpha) && keyOk;
                    p.resize(length);
                    return keyOk;
                  }) &&
         ok;
  }
  // `out` is assigned only when everything was read, so a faulty gradient leaves it untouched.
  if (!ok) return false;
  out = Gradient(std::move(colorKeys), std::move(alphaKeys), mode);
  return true;
}

// Names are matched exactly, including case, and a number is refused even if it equals a
// registered value. The list of names is built up front because both errors below quote it.
bool ReadEnum(const Json& value, const std::string& pointer, DecodeContext& ctx,
              std::type_index type, std::int64_t& out) {
  const auto* names = ctx.GetRegistry().EnumValues(type);
  if (!names) {
    ctx.Error(pointer, "the enum " + ctx.GetRegistry().DisplayName(type) +
                           " has no registered names (a program error)");
    return false;
  }
  std::string list;
  for (const auto& [name, number] : *names) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  if (!value.is_string()) {
    Expected(ctx, pointer, "one of " + list, value);
    return false;
  }
  const std::string& text = value.get_ref<const std::string&>();
  for (const auto& [name, number] : *names) {
    if (name == text) {
      out = number;
      return true;
    }
  }
  ctx.Error(pointer, "expected one of " + list + ", got \"" + text + "\"");
  return false;
}

bool ReadArray(const Json& value, const std::string& pointer, DecodeContext& ctx,
               std::size_t& size) {
  if (!value.is_array()) {
    Expected(ctx, pointer, "an array", value);
    return false;
  }
  size = value.size();
  return true;
}

// Does no bounds check: `index` must be below the size that ReadArray gave.
const Json& ArrayItem(const Json& array, std::size_t index) { return array[index]; }

namespace {

// Both "." and "" mean the root and come out as an empty path. "Body/Head" passes, while "/Body",
// "Body/" and "Body//Head" are refused because each would contain an empty child name.
bool ReadPath(const Json& value, const std::string& pointer, DecodeContext& ctx,
              std::string& path) {
  if (!ReadString(value, pointer, ctx, path)) return false;
  if (path == ".") path.clear();
  if (path.starts_with('/') || path.ends_with('/') || path.find("//") != std::string::npos) {
    ctx.Error(pointer, "expected a path of child names from the root, like \"Body/Head\", got \"" +
                           path + "\"");
    return false;
  }
  return true;
}

}  // namespace

// Only records and checks the form of the reference; whether the object exists is settled later,
// through the copy noted in the context and again by ApplyContext::FindObject.
bool ReadObjectRef(const Json& value, std::string& pointer, DecodeContext& ctx, bool allowType,
                   RefPath& out, bool (*accepts)(const TypeInfo&), std::string wantedName) {
  out = RefPath{};
  out.accepts = accepts;
  out.wantedName = std::move(wantedName);
  // The position is stored before any check because later errors, when the tree is checked or the
  // value applied, are reported from the RefPath alone.
  out.file = ctx.Document().File();
  out.line = ctx.Document().Line(pointer);
  out.pointer = pointer;
  // Null is accepted before the test for data assets, so they may spell out an empty reference. It
  // is not noted, as there is nothing to look up.
  if (value.is_null()) return true;
  if (!ctx.AllowsObjectReferences()) {
    ctx.Error(pointer, "a data asset cannot point at objects");
    return false;
  }
  if (value.is_string()) {
    if (!ReadPath(value, pointer, ctx, out.path)) return false;
  } else if (allowType && value.is_object()) {
    bool ok = CheckKeys(value, pointer, ctx, {"object", "type"}, "a component reference");
    const std::size_t length = pointer.size();
    if (!value.contains("object")) {
      ctx.Error(pointer, "missing \"object\" (the path of the object holding the component)");
      ok = false;
    } else {
      AppendPointerKey(pointer, "object");
      ok = ReadPath(value["object"], pointer, ctx, out.path) && ok;
      pointer.resize(length);
    }
    if (value.contains("type")) {
      AppendPointerKey(pointer, "type");
      std::string typeName;
      if (ReadString(value["type"], pointer, ctx, typeName)) {
        // Types are found by their registered name, and a record or data asset of that name is
        // refused too, since only components sit on objects.
        out.componentType = ctx.GetRegistry().Find(typeName);
        if (!out.componentType || out.componentType->kind != TypeKind::Component) {
          ctx.Error(pointer, "unknown component type \"" + typeName + "\"");
          out.componentType = nullptr;
          ok = false;
        }
      } else {
        ok = false;
      }
      pointer.resize(length);
    }
    if (!ok) return false;
  } else {
    Expected(ctx, pointer,
             allowType ? "a path \"Body/Head\", {\"object\": path, \"type\": name} or null"
                       : "a path \"Body/Head\" or null",
             value);
    return false;
  }
  // Cleared only once the whole reference has been read, so one that failed still counts as null.
  out.isNull = false;
  // The context stores a copy, so `out` must be complete by now; later changes to it would not be
  // seen by the check of the tree.
  ctx.NoteReference(out);
  return true;
}

// True with a null `out` means the file said null; false means an error. Callers need both to tell
// "no asset" from "could not be loaded".
bool ReadAssetRef(const Json& value, const std::string& pointer, DecodeContext& ctx, Asset*& out) {
  out = nullptr;
  if (value.is_null()) return true;
  std::string name;
  if (!ReadString(value, pointer, ctx, name)) return false;
  if (!ctx.Assets()) {
    ctx.Error(pointer, "assets cannot be referenced here");
    return false;
  }
  // An error without text, made only to carry the place of the reference, so that Load knows which
  // file and line asked for the asset.
  const DataError where = ctx.Document().Error(pointer, "");
  out = ctx.Assets()->Load(name, ctx.Errors(), &where);
  return out != nullptr;
}

// typeid on a reference to a polymorphic object gives its actual class, so the message names the
// concrete asset type and not Asset.
std::string AssetKindName(const Registry& registry, const Asset& asset) {
  return registry.DisplayName(typeid(asset));
}

// Nested records come back through here: a record field's decode calls ReadRecord, which calls
// ReadFields again one level deeper with the same pointer and context.
bool ReadRecord(const Json& value, std::string& pointer, DecodeContext& ctx, std::type_index type,
                DecodedFields& out) {
  const TypeInfo* info = ctx.GetRegistry().Find(type);
  if (!info) {
    ctx.Error(pointer, "the type " + ctx.GetRegistry().DisplayName(type) +
                           " is not registered (a program error)");
    return false;
  }
  if (!value.is_object()) {
    Expected(ctx, pointer, "an object (a " + info->name + ")", value);
    return false;
  }
  return ReadFields(value, pointer, ctx, *info, out);
}

// Reads all keys even after errors and returns false if any failed; `out` then holds just the
// fields that worked. It keeps pointers into `type.fields`, so the type must outlive `out` and
// must not be registered again meanwhile.
bool ReadFields(const Json& object, std::string& pointer, DecodeContext& ctx, const TypeInfo& type,
                DecodedFields& out, std::initializer_list<std::string_view> reservedKeys) {
  out.type = &type;
  out.values.clear();
  bool ok = true;
  const std::size_t length = pointer.size();
  for (const auto& [key, value] : object.items()) {
    if (std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end()) continue;
    AppendPointerKey(pointer, key);
    if (const FieldInfo* field = type.FindField(key)) {
      if (auto decoded = field->decode(value, pointer, ctx)) {
        out.values.emplace_back(field, std::move(decoded));
      } else {
        ok = false;
      }
    } else {
      ctx.Error(pointer, "unknown field \"" + key + "\" of " + type.name +
                             " (its fields: " + type.FieldList() + ")");
      ok = false;
    }
    pointer.resize(length);
  }
  for (const FieldInfo& field : type.fields) {
    // Tests only that the key is there. A required field whose value failed to decode is therefore
    // not also called missing, and an explicit null counts as present.
    if (field.required && !object.contains(field.name)) {
      ctx.Error(pointer, "missing required field \"" + field.name + "\" of " + type.name);
      ok = false;
    }
  }
  // Written in the type's order, not the file's: a setter may read a field listed before it.
  std::stable_sort(out.values.begin(), out.values.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return ok;
}

// Fields the file did not mention are not touched and keep the instance's own defaults. The
// decoded values are only read, so the same DecodedFields can fill many instances.
void ApplyFields(void* instance, const DecodedFields& fields, ApplyContext& ctx) {
  for (const auto& [field, decoded] : fields.values) field->apply(instance, decoded.get(), ctx);
}

}  // namespace reflect

}  // namespace platform
