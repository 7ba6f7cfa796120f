#pragma once

// Types that content files can name, and how their fields are read.
//
// A component (or data asset, or plain record) registers once, at start-up, before any content
// is loaded. Each module lists its types and their fields in one function of its own *_types.cpp;
// a class whose fields are private names that function its friend:
//
//   class Barrier final : public platform::Component {
//    private:
//     float _damageDelay = 0.5f;
//     platform::Color _cutColor;
//     platform::Ref<platform::Transform> _target;
//     friend void RegisterObstacleTypes(platform::Registry& registry);
//   };
//
//   void RegisterObstacleTypes(platform::Registry& registry) {   // obstacle_types.cpp
//     registry.Register<Barrier>("Barrier")
//         .Field("_damageDelay", &Barrier::_damageDelay)
//         .Field("_cutColor", &Barrier::_cutColor)
//         .Field("_target", &Barrier::_target, platform::FieldFlags::Required)
//         .Field("_hits", &Barrier::_hits, platform::Range{1, 10});
//     registry.RegisterEnum<State>({{"Start", State::Start}, {"Win", State::Win}});
//   }
//
// A derived class lists its base's fields again (a small helper template in the *_types.cpp
// keeps them in one place when several types share a base).
//
// A field with a public setter that checks or clamps, or that other state depends on, is better
// bound through the setter, so that a loaded value ends up as if code had set it:
//
//   registry.Register<Rigidbody>("Rigidbody").Property("mass", &Rigidbody::SetMass);
//
// Fields are written in the order the type lists them (whatever the file's order), so a setter
// that reads another field sees it written first.
//
// Field types and how a file writes them:
//   float, double, integers, bool, std::string   plain JSON values (integers must be whole)
//   registered enums                             the value's name: "Start"
//   Vec2, Vec3, Vec4                             [x, y] / [x, y, z] / [x, y, z, w]
//   Quat                                         Euler degrees [x, y, z], or [x, y, z, w]
//   Color                                        [r, g, b], [r, g, b, a] or "#RRGGBB[AA]"
//   Gradient                                     {"mode": "Blend"|"Fixed",
//                                                 "colorKeys": [{"time": 0, "color": "#ff0000"}],
//                                                 "alphaKeys": [{"time": 0, "alpha": 1}]}
//   std::vector<V>                               [v, v, ...]
//   Ref<Object>, Ref<Transform>                  "Body/Head": child names from the template's
//                                                root ("" is the root itself; in the scene file
//                                                the first name is a root object's); null: none
//   Ref<T>, T a component                        "Body/Head" (the first component there that is
//                                                a T), or {"object": "Body/Head", "type": "Name"}
//   Ref<T>, T an asset (DataAsset, Template...)  "data/Tuning": its file in the content folder
//                                                without extension; null: none
//   registered records                           {"field": value, ...}

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/gradient.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/data/asset.h"
#include "platform/data/data_error.h"
#include "platform/data/json_document.h"

namespace platform {

class AssetStore;
class Registry;
struct AssetLoadContext;
struct TypeInfo;

enum class FieldFlags { Optional, Required };

// The values a number field accepts, both ends included; for a vector, each of its numbers; for a
// list, how many items it has. Every
// count, size and rate a file sets has one, so that a slip cannot ask for gigabytes or a frame
// that never ends. The loader reports a value outside it, and so does the validator.
struct Range {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
};

// Sizes, durations, distances: nothing below 0, no upper bound that a file could trip over.
inline constexpr Range NON_NEGATIVE{0.0, std::numeric_limits<double>::infinity()};

// The path of a reference to an object, or to a component on it, inside the same template or
// scene, as the file wrote it, with where it was written. Resolved when the template is
// instantiated.
struct RefPath {
  bool isNull = true;
  std::string path;
  const TypeInfo* componentType = nullptr;  // the {"object", "type"} form: exactly this type
  // Component references: whether a component of a registered type will do, and the name of
  // the type the field holds, so that the reference is checked when the file is read.
  bool (*accepts)(const TypeInfo& type) = nullptr;
  std::string wantedName;
  std::string file;
  int line = 0;
  std::string pointer;
};

// Reading the values of one document. Errors are collected, reading goes on after them.
class DecodeContext {
 public:
  DecodeContext(const JsonDocument& doc, ErrorList& errors, const Registry& registry,
                AssetStore* assets)
      : _doc(doc), _errors(errors), _registry(registry), _assets(assets) {}

  void Error(std::string_view pointer, std::string message) {
    _errors.Add(_doc.Error(pointer, std::move(message)));
  }
  const JsonDocument& Document() const { return _doc; }
  ErrorList& Errors() const { return _errors; }
  const Registry& GetRegistry() const { return _registry; }
  // Where asset references load from; null: asset references are an error.
  AssetStore* Assets() const { return _assets; }

  // Data assets have no objects to point at.
  bool AllowsObjectReferences() const { return _allowObjectReferences; }
  void SetAllowsObjectReferences(bool allow) { _allowObjectReferences = allow; }
  // Every object reference read, so that the tree's reader can check them once it is complete.
  void NoteReference(const RefPath& ref) { _references.push_back(ref); }
  std::vector<RefPath>& References() { return _references; }

 private:
  const JsonDocument& _doc;
  ErrorList& _errors;
  const Registry& _registry;
  AssetStore* _assets;
  bool _allowObjectReferences = true;
  std::vector<RefPath> _references;
};

// Writing read values into a new instance: where references resolve, where problems go.
class ApplyContext {
 public:
  // References resolve from `root` ("" is the root itself).
  ApplyContext(Object& root, const Registry& registry, ErrorList* errors)
      : _root(&root), _registry(registry), _errors(errors) {}
  // References start with the name of one of `roots` (the scene file's objects).
  ApplyContext(const std::vector<Object*>& roots, const Registry& registry, ErrorList* errors)
      : _roots(&roots), _registry(registry), _errors(errors) {}
  // No objects: data assets.
  ApplyContext(const Registry& registry, ErrorList* errors)
      : _registry(registry), _errors(errors) {}

  // The object at `ref.path`, or nullptr after reporting it.
  Object* FindObject(const RefPath& ref);
  // Reported at the reference; logged when there is no error list.
  void Error(const RefPath& ref, std::string message);
  const Registry& GetRegistry() const { return _registry; }

 private:
  Object* _root = nullptr;
  const std::vector<Object*>* _roots = nullptr;
  const Registry& _registry;
  ErrorList* _errors;
};

// One registered field: reads its JSON value into a decoded form once, writes that into any
// number of instances.
struct FieldInfo {
  std::string name;
  bool required = false;
  // Null on failure (the errors are in the context).
  std::function<std::shared_ptr<const void>(const Json&, std::string& pointer, DecodeContext&)>
      decode;
  std::function<void(void* instance, const void* decoded, ApplyContext&)> apply;
};

// The fields that one JSON object gave for one registered type.
struct DecodedFields {
  const TypeInfo* type = nullptr;
  std::vector<std::pair<const FieldInfo*, std::shared_ptr<const void>>> values;
};

enum class TypeKind { Component, DataAsset, Record };

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  TypeKind kind = TypeKind::Record;
  std::vector<FieldInfo> fields;
  // Components: adds one to `object`; returns it and the address its fields are written to.
  std::function<std::pair<Component*, void*>(Object& object)> addComponent;
  // Components: the address fields are written to, for a component of exactly this type.
  std::function<void*(Component&)> instanceOf;
  // Data assets: a new, default one and the address its fields are written to.
  std::function<std::pair<std::unique_ptr<DataAsset>, void*>()> createAsset;
  // Components: throws a null pointer of the registered type, so that IsA can ask the language
  // whether a base is among its bases without building one.
  void (*throwNull)() = nullptr;

  template <class Base>
  bool IsA() const {
    if (!throwNull) return false;
    try {
      throwNull();
    } catch (Base*) {
      return true;
    } catch (...) {
      return false;
    }
    return false;
  }

  const FieldInfo* FindField(std::string_view fieldName) const;
  // "_a, _b, _c", for messages.
  std::string FieldList() const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : _info(&info) {}

  // `member` may belong to a base class of T.
  template <class V, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string name, V C::*member,
                                                      FieldFlags flags = FieldFlags::Optional);
  // A number (or a vector of numbers) that must lie in `range`.
  template <class V, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string name, V C::*member, Range range,
                                                      FieldFlags flags = FieldFlags::Optional);

  // A value written through a setter, so that a loaded value is checked, clamped and passed on
  // exactly as when code sets it: Property("mass", &Rigidbody::SetMass). The setter takes the
  // value by value or by const reference and may belong to a base class of T.
  template <class C, class A>
  requires std::is_base_of_v<C, T> TypeBuilder& Property(std::string name, void (C::*setter)(A),
                                                         FieldFlags flags = FieldFlags::Optional);
  template <class C, class A>
  requires std::is_base_of_v<C, T> TypeBuilder& Property(std::string name, void (C::*setter)(A),
                                                         Range range,
                                                         FieldFlags flags = FieldFlags::Optional);
  // The same with the value type given and anything callable as setter(T&, V) — for a setter
  // that takes more than this one value: Property<float>("outlineWidth", [](Label& l, float w)
  // { l.SetOutline(l.OutlineColor(), w); }).
  template <class V, class F>
  requires std::invocable<F&, T&, V&&> TypeBuilder& Property(
      std::string name, F setter, FieldFlags flags = FieldFlags::Optional);
  template <class V, class F>
  requires std::invocable<F&, T&, V&&> TypeBuilder& Property(
      std::string name, F setter, Range range, FieldFlags flags = FieldFlags::Optional);

 private:
  template <class V>
  static FieldInfo Decoding(std::string name, FieldFlags flags, std::optional<Range> range);
  template <class V, class F>
  TypeBuilder& AddProperty(std::string name, F setter, FieldFlags flags,
                           std::optional<Range> range);
  TypeBuilder& Add(FieldInfo field);

  TypeInfo* _info;
};

// Formats other modules load assets from ("slimeline-material"): given the parsed file, build the
// asset or report errors in the context.
using AssetLoader = std::function<std::unique_ptr<Asset>(AssetLoadContext&)>;

// Assets that are not JSON (sound clips) are named with their file's extension
// ("sounds/effects/jump_1.ogg") and built from the file itself.
struct FileAssetLoadContext;
using FileAssetLoader = std::function<std::unique_ptr<Asset>(FileAssetLoadContext&)>;

class Registry {
 public:
  // The game's registry, filled at start-up. Tests make their own.
  static Registry& Default();

  Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  ~Registry();

  // Registering a type again (same name or same type) replaces its fields.
  template <class T>
  TypeBuilder<T> Register(std::string name);
  template <class E>
  requires std::is_enum_v<E>
  void RegisterEnum(std::initializer_list<std::pair<std::string_view, E>> values);
  void RegisterAssetFormat(std::string format, AssetLoader loader);
  // `extension` with its dot (".ogg"), compared exactly.
  void RegisterFileAssetFormat(std::string extension, FileAssetLoader loader);

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The registered names and values of an enum, or nullptr.
  const std::vector<std::pair<std::string, std::int64_t>>* EnumValues(std::type_index type) const;
  const AssetLoader* FindAssetFormat(std::string_view format) const;
  std::vector<std::string> AssetFormats() const;
  // The loader for a name ending with a registered extension, or nullptr.
  const FileAssetLoader* FindFileAssetFormat(std::string_view name) const;
  // The registered name of `type`, else its C++ name without namespaces.
  std::string DisplayName(std::type_index type) const;

 private:
  TypeInfo& Add(std::string name, std::type_index type);
  void AddEnum(std::type_index type, std::vector<std::pair<std::string, std::int64_t>> values);

  std::vector<std::unique_ptr<TypeInfo>> _types;
  std::vector<std::pair<std::type_index, std::vector<std::pair<std::string, std::int64_t>>>> _enums;
  std::vector<std::pair<std::string, AssetLoader>> _assetFormats;
  std::vector<std::pair<std::string, FileAssetLoader>> _fileAssetFormats;
};

// The readers behind Codec, out of line so that JSON itself stays out of this header.
namespace reflect {

bool ReadNumber(const Json& value, const std::string& pointer, DecodeContext& ctx, double& out);
// A number that must also fit a float: 1e308 is a double but would be an infinite float.
bool ReadFloat(const Json& value, const std::string& pointer, DecodeContext& ctx, float& out);
bool ReadInteger(const Json& value, const std::string& pointer, DecodeContext& ctx,
                 std::int64_t min, std::int64_t max, std::int64_t& out);
// False (and an error) when `number`, as the file wrote it in `value`, is outside `range`.
bool CheckRange(double number, const Json& value, const std::string& pointer, DecodeContext& ctx,
                const Range& range);
// False (and an error) when a list of `count` items is not as long as `range` says.
bool CheckCount(std::size_t count, const std::string& pointer, DecodeContext& ctx,
                const Range& range);
bool ReadBool(const Json& value, const std::string& pointer, DecodeContext& ctx, bool& out);
bool ReadString(const Json& value, const std::string& pointer, DecodeContext& ctx,
                std::string& out);
bool ReadFloats(const Json& value, const std::string& pointer, DecodeContext& ctx, float* out,
                int count);
bool ReadQuat(const Json& value, const std::string& pointer, DecodeContext& ctx, Quat& out);
bool ReadColor(const Json& value, std::string& pointer, DecodeContext& ctx, Color& out);
bool ReadGradient(const Json& value, std::string& pointer, DecodeContext& ctx, Gradient& out);
bool ReadEnum(const Json& value, const std::string& pointer, DecodeContext& ctx,
              std::type_index type, std::int64_t& out);
// False (and an error for each) when `object` has keys other than `allowed`; `what` names the
// object in the message ("a gradient").
bool CheckKeys(const Json& object, const std::string& pointer, DecodeContext& ctx,
               std::initializer_list<std::string_view> allowed, std::string_view what);
bool CheckKeys(const Json& object, const std::string& pointer, DecodeContext& ctx,
               const std::vector<std::string_view>& allowed, std::string_view what);
// Checks for an array and gives its size.
bool ReadArray(const Json& value, const std::string& pointer, DecodeContext& ctx,
               std::size_t& size);
const Json& ArrayItem(const Json& array, std::size_t index);
// `allowType`: the {"object": path, "type": name} form of component references.
// `accepts` and `wantedName`: a component reference, checked against the tree once it is read.
bool ReadObjectRef(const Json& value, std::string& pointer, DecodeContext& ctx, bool allowType,
                   RefPath& out, bool (*accepts)(const TypeInfo&) = nullptr,
                   std::string wantedName = {});
// Null JSON gives true and a null `out`.
bool ReadAssetRef(const Json& value, const std::string& pointer, DecodeContext& ctx, Asset*& out);
std::string AssetKindName(const Registry& registry, const Asset& asset);
bool ReadRecord(const Json& value, std::string& pointer, DecodeContext& ctx, std::type_index type,
                DecodedFields& out);
// The fields of `type` from the keys of `object`, except those in `reservedKeys` (the component
// entry's own "type" and "enabled"). Unknown keys and missing required fields are errors.
bool ReadFields(const Json& object, std::string& pointer, DecodeContext& ctx, const TypeInfo& type,
                DecodedFields& out, std::initializer_list<std::string_view> reservedKeys = {});
void ApplyFields(void* instance, const DecodedFields& fields, ApplyContext& ctx);

}  // namespace reflect

// How one C++ field type is read (Decode, once per file) and written into an instance (Apply, once
// per instance). The primary template handles registered records.
template <class V>
struct Codec {
  static_assert(std::is_class_v<V> && std::is_default_constructible_v<V>,
                "this field type cannot be read from content files");
  using Decoded = DecodedFields;
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, Decoded& out) {
    return reflect::ReadRecord(j, pointer, ctx, typeid(V), out);
  }
  static void Apply(V& target, const Decoded& decoded, ApplyContext& ctx) {
    reflect::ApplyFields(&target, decoded, ctx);
  }
};

// Values that are the same read and written.
template <class V>
struct PlainCodec {
  using Decoded = V;
  static void Apply(V& target, const V& decoded, ApplyContext&) { target = decoded; }
};

template <std::floating_point F>
struct Codec<F> : PlainCodec<F> {
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, F& out) {
    if constexpr (std::same_as<F, float>) {
      return reflect::ReadFloat(j, pointer, ctx, out);
    } else {
      double value = 0.0;
      if (!reflect::ReadNumber(j, pointer, ctx, value)) return false;
      out = static_cast<F>(value);
      if (!std::isfinite(out)) {
        ctx.Error(pointer, "the number is too large");
        return false;
      }
      return true;
    }
  }
};

template <std::integral I>
requires(!std::same_as<I, bool>) struct Codec<I> : PlainCodec<I> {
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, I& out) {
    constexpr auto MIN = static_cast<std::int64_t>(std::numeric_limits<I>::min());
    constexpr auto MAX = std::numeric_limits<I>::max() > std::numeric_limits<std::int64_t>::max()
                             ? std::numeric_limits<std::int64_t>::max()
                             : static_cast<std::int64_t>(std::numeric_limits<I>::max());
    std::int64_t value = 0;
    if (!reflect::ReadInteger(j, pointer, ctx, MIN, MAX, value)) return false;
    out = static_cast<I>(value);
    return true;
  }
};

template <>
struct Codec<bool> : PlainCodec<bool> {
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, bool& out) {
    return reflect::ReadBool(j, pointer, ctx, out);
  }
};

template <>
struct Codec<std::string> : PlainCodec<std::string> {
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, std::string& out) {
    return reflect::ReadString(j, pointer, ctx, out);
  }
};

template <class E>
requires std::is_enum_v<E>
struct Codec<E> : PlainCodec<E> {
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, E& out) {
    std::int64_t value = 0;
    if (!reflect::ReadEnum(j, pointer, ctx, typeid(E), value)) return false;
    out = static_cast<E>(value);
    return true;
  }
};

template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> : PlainCodec<glm::vec<N, float, glm::defaultp>> {
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx,
                     glm::vec<N, float, glm::defaultp>& out) {
    return reflect::ReadFloats(j, pointer, ctx, &out[0], static_cast<int>(N));
  }
};

template <>
struct Codec<Quat> : PlainCodec<Quat> {
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, Quat& out) {
    return reflect::ReadQuat(j, pointer, ctx, out);
  }
};

template <>
struct Codec<Color> : PlainCodec<Color> {
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, Color& out) {
    return reflect::ReadColor(j, pointer, ctx, out);
  }
};

template <>
struct Codec<Gradient> : PlainCodec<Gradient> {
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, Gradient& out) {
    return reflect::ReadGradient(j, pointer, ctx, out);
  }
};

template <class V>
struct Codec<std::vector<V>> {
  using Decoded = std::vector<typename Codec<V>::Decoded>;
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, Decoded& out) {
    std::size_t size = 0;
    if (!reflect::ReadArray(j, pointer, ctx, size)) return false;
    out.resize(size);
    bool ok = true;
    const std::size_t length = pointer.size();
    for (std::size_t i = 0; i < size; ++i) {
      AppendPointerIndex(pointer, i);
      ok = Codec<V>::Decode(reflect::ArrayItem(j, i), pointer, ctx, out[i]) && ok;
      pointer.resize(length);
    }
    return ok;
  }
  static void Apply(std::vector<V>& target, const Decoded& decoded, ApplyContext& ctx) {
    target.clear();
    target.reserve(decoded.size());
    for (const auto& item : decoded) {
      V value{};
      Codec<V>::Apply(value, item, ctx);
      target.push_back(std::move(value));
    }
  }
};

// A fixed number of values: a JSON array of exactly N.
template <class V, std::size_t N>
struct Codec<std::array<V, N>> {
  using Decoded = std::array<typename Codec<V>::Decoded, N>;
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, Decoded& out) {
    std::size_t size = 0;
    if (!reflect::ReadArray(j, pointer, ctx, size)) return false;
    if (size != N) {
      ctx.Error(pointer, "expected " + std::to_string(N) + " items, got " + std::to_string(size));
      return false;
    }
    bool ok = true;
    const std::size_t length = pointer.size();
    for (std::size_t i = 0; i < N; ++i) {
      AppendPointerIndex(pointer, i);
      ok = Codec<V>::Decode(reflect::ArrayItem(j, i), pointer, ctx, out[i]) && ok;
      pointer.resize(length);
    }
    return ok;
  }
  static void Apply(std::array<V, N>& target, const Decoded& decoded, ApplyContext& ctx) {
    for (std::size_t i = 0; i < N; ++i) Codec<V>::Apply(target[i], decoded[i], ctx);
  }
};

template <class T>
struct Codec<Ref<T>> {
  static_assert(std::is_base_of_v<Component, T> || std::is_base_of_v<Asset, T>,
                "a Ref field points at an Object, a Transform, a component or an asset");
};

template <>
struct Codec<Ref<Object>> {
  using Decoded = RefPath;
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, RefPath& out) {
    return reflect::ReadObjectRef(j, pointer, ctx, false, out);
  }
  static void Apply(Ref<Object>& target, const RefPath& ref, ApplyContext& ctx) {
    target = ref.isNull ? nullptr : ctx.FindObject(ref);
  }
};

template <>
struct Codec<Ref<Transform>> {
  using Decoded = RefPath;
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, RefPath& out) {
    return reflect::ReadObjectRef(j, pointer, ctx, false, out);
  }
  static void Apply(Ref<Transform>& target, const RefPath& ref, ApplyContext& ctx) {
    Object* object = ref.isNull ? nullptr : ctx.FindObject(ref);
    target = object ? &object->GetTransform() : nullptr;
  }
};

template <class T>
requires std::is_base_of_v<Component, T>
struct Codec<Ref<T>> {
  using Decoded = RefPath;
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, RefPath& out) {
    return reflect::ReadObjectRef(j, pointer, ctx, true, out, &Accepts,
                                  ctx.GetRegistry().DisplayName(typeid(T)));
  }
  static bool Accepts(const TypeInfo& type) { return type.IsA<T>(); }
  static void Apply(Ref<T>& target, const RefPath& ref, ApplyContext& ctx) {
    target.Reset();
    if (ref.isNull) return;
    Object* object = ctx.FindObject(ref);
    if (!object) return;
    for (const auto& component : object->Components()) {
      const Component& held = *component;
      if (ref.componentType && std::type_index(typeid(held)) != ref.componentType->type) {
        continue;
      }
      if (T* found = dynamic_cast<T*>(component.get()); found && component->Alive()) {
        target = found;
        return;
      }
    }
    ctx.Error(ref, "object \"" + ref.path + "\" has no " +
                       (ref.componentType ? ref.componentType->name
                                          : ctx.GetRegistry().DisplayName(typeid(T))) +
                       " component" +
                       (ref.componentType ? " that is a " + ctx.GetRegistry().DisplayName(typeid(T))
                                          : std::string()));
  }
};

template <class T>
requires std::is_base_of_v<Asset, T>
struct Codec<Ref<T>> {
  using Decoded = Ref<T>;
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, Ref<T>& out) {
    Asset* asset = nullptr;
    if (!reflect::ReadAssetRef(j, pointer, ctx, asset)) return false;
    if (!asset) {
      out.Reset();
      return true;
    }
    T* typed = dynamic_cast<T*>(asset);
    if (!typed) {
      ctx.Error(pointer, "asset \"" + asset->AssetName() + "\" is a " +
                             reflect::AssetKindName(ctx.GetRegistry(), *asset) + ", expected a " +
                             ctx.GetRegistry().DisplayName(typeid(T)));
      return false;
    }
    out = typed;
    return true;
  }
  static void Apply(Ref<T>& target, const Ref<T>& decoded, ApplyContext&) { target = decoded; }
};

// What a Range can bound: numbers and vectors of them.
template <class V>
inline constexpr bool IS_FLOAT_VECTOR = false;
template <glm::length_t N>
inline constexpr bool IS_FLOAT_VECTOR<glm::vec<N, float, glm::defaultp>> = true;
template <class V>
inline constexpr bool IS_LIST = false;
template <class V>
inline constexpr bool IS_LIST<std::vector<V>> = true;
template <class V>
concept RangeCheckable =
    (std::is_arithmetic_v<V> && !std::same_as<V, bool>) || IS_FLOAT_VECTOR<V> || IS_LIST<V>;

// Reads a value that must lie in `range`.
template <RangeCheckable V>
bool DecodeInRange(const Json& j, std::string& pointer, DecodeContext& ctx,
                   typename Codec<V>::Decoded& out, const Range& range) {
  if constexpr (std::integral<V> && !std::same_as<V, bool>) {
    // Narrowed to what V holds, so the message names the bounds that really apply.
    const double typeMin = static_cast<double>(std::numeric_limits<V>::min());
    const double typeMax = std::min(static_cast<double>(std::numeric_limits<V>::max()),
                                    static_cast<double>(std::numeric_limits<std::int64_t>::max()));
    const auto min = static_cast<std::int64_t>(std::max(std::ceil(range.min), typeMin));
    const auto max = static_cast<std::int64_t>(std::min(std::floor(range.max), typeMax));
    std::int64_t value = 0;
    if (!reflect::ReadInteger(j, pointer, ctx, min, max, value)) return false;
    out = static_cast<V>(value);
    return true;
  } else if constexpr (std::floating_point<V>) {
    return Codec<V>::Decode(j, pointer, ctx, out) &&
           reflect::CheckRange(static_cast<double>(out), j, pointer, ctx, range);
  } else if constexpr (IS_LIST<V>) {
    return Codec<V>::Decode(j, pointer, ctx, out) &&
           reflect::CheckCount(out.size(), pointer, ctx, range);
  } else {
    if (!Codec<V>::Decode(j, pointer, ctx, out)) return false;
    bool ok = true;
    const std::size_t length = pointer.size();
    for (glm::length_t i = 0; i < V::length(); ++i) {
      AppendPointerIndex(pointer, static_cast<std::size_t>(i));
      ok = reflect::CheckRange(static_cast<double>(out[i]), reflect::ArrayItem(j, i), pointer, ctx,
                               range) &&
           ok;
      pointer.resize(length);
    }
    return ok;
  }
}

template <class T>
template <class V>
FieldInfo TypeBuilder<T>::Decoding(std::string name, FieldFlags flags, std::optional<Range> range) {
  using Decoded = typename Codec<V>::Decoded;
  FieldInfo field;
  field.name = std::move(name);
  field.required = flags == FieldFlags::Required;
  field.decode = [range](const Json& j, std::string& pointer,
                         DecodeContext& ctx) -> std::shared_ptr<const void> {
    auto decoded = std::make_shared<Decoded>();
    // Types without a range never read it.
    (void)range;
    if constexpr (RangeCheckable<V>) {
      if (range) {
        if (!DecodeInRange<V>(j, pointer, ctx, *decoded, *range)) return nullptr;
        return decoded;
      }
    }
    if (!Codec<V>::Decode(j, pointer, ctx, *decoded)) return nullptr;
    return decoded;
  };
  return field;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Add(FieldInfo field) {
  for (FieldInfo& existing : _info->fields) {
    if (existing.name == field.name) {
      existing = std::move(field);
      return *this;
    }
  }
  _info->fields.push_back(std::move(field));
  return *this;
}

template <class T>
template <class V, class C>
requires std::is_base_of_v<C, T> TypeBuilder<T>
&TypeBuilder<T>::Field(std::string name, V C::*member, FieldFlags flags) {
  using Decoded = typename Codec<V>::Decoded;
  FieldInfo field = Decoding<V>(std::move(name), flags, std::nullopt);
  field.apply = [member](void* instance, const void* decoded, ApplyContext& ctx) {
    Codec<V>::Apply(static_cast<T*>(instance)->*member, *static_cast<const Decoded*>(decoded), ctx);
  };
  return Add(std::move(field));
}

template <class T>
template <class V, class C>
requires std::is_base_of_v<C, T> TypeBuilder<T>
&TypeBuilder<T>::Field(std::string name, V C::*member, Range range, FieldFlags flags) {
  static_assert(RangeCheckable<V>, "a Range bounds numbers and vectors of numbers");
  using Decoded = typename Codec<V>::Decoded;
  FieldInfo field = Decoding<V>(std::move(name), flags, range);
  field.apply = [member](void* instance, const void* decoded, ApplyContext& ctx) {
    Codec<V>::Apply(static_cast<T*>(instance)->*member, *static_cast<const Decoded*>(decoded), ctx);
  };
  return Add(std::move(field));
}

template <class T>
template <class C, class A>
requires std::is_base_of_v<C, T> TypeBuilder<T>
&TypeBuilder<T>::Property(std::string name, void (C::*setter)(A), FieldFlags flags) {
  return Property<std::remove_cvref_t<A>>(std::move(name), setter, flags);
}

template <class T>
template <class C, class A>
requires std::is_base_of_v<C, T> TypeBuilder<T>
&TypeBuilder<T>::Property(std::string name, void (C::*setter)(A), Range range, FieldFlags flags) {
  return Property<std::remove_cvref_t<A>>(std::move(name), setter, range, flags);
}

template <class T>
template <class V, class F>
requires std::invocable<F&, T&, V&&> TypeBuilder<T>
&TypeBuilder<T>::Property(std::string name, F setter, FieldFlags flags) {
  return AddProperty<V>(std::move(name), std::move(setter), flags, std::nullopt);
}

template <class T>
template <class V, class F>
requires std::invocable<F&, T&, V&&> TypeBuilder<T>
&TypeBuilder<T>::Property(std::string name, F setter, Range range, FieldFlags flags) {
  static_assert(RangeCheckable<V>, "a Range bounds numbers and vectors of numbers");
  return AddProperty<V>(std::move(name), std::move(setter), flags, range);
}

template <class T>
template <class V, class F>
TypeBuilder<T>& TypeBuilder<T>::AddProperty(std::string name, F setter, FieldFlags flags,
                                            std::optional<Range> range) {
  using Decoded = typename Codec<V>::Decoded;
  FieldInfo field = Decoding<V>(std::move(name), flags, range);
  field.apply = [setter](void* instance, const void* decoded, ApplyContext& ctx) mutable {
    V value{};
    Codec<V>::Apply(value, *static_cast<const Decoded*>(decoded), ctx);
    std::invoke(setter, *static_cast<T*>(instance), std::move(value));
  };
  return Add(std::move(field));
}

template <class T>
TypeBuilder<T> Registry::Register(std::string name) {
  TypeInfo& info = Add(std::move(name), typeid(T));
  if constexpr (std::is_base_of_v<Component, T>) {
    static_assert(std::is_default_constructible_v<T>, "registered components are made by default");
    info.kind = TypeKind::Component;
    info.addComponent = [](Object& object) -> std::pair<Component*, void*> {
      T& added = object.AddComponent<T>();
      return {&added, static_cast<void*>(&added)};
    };
    info.instanceOf = [](Component& component) -> void* {
      return static_cast<void*>(static_cast<T*>(&component));
    };
    info.throwNull = [] { throw static_cast<T*>(nullptr); };
  } else if constexpr (std::is_base_of_v<DataAsset, T>) {
    info.kind = TypeKind::DataAsset;
    info.createAsset = []() -> std::pair<std::unique_ptr<DataAsset>, void*> {
      auto asset = std::make_unique<T>();
      void* fields = static_cast<void*>(asset.get());
      return {std::move(asset), fields};
    };
  } else {
    info.kind = TypeKind::Record;
  }
  TypeBuilder<T> builder(info);
  return builder;
}

template <class E>
requires std::is_enum_v<E>
void Registry::RegisterEnum(std::initializer_list<std::pair<std::string_view, E>> values) {
  std::vector<std::pair<std::string, std::int64_t>> named;
  for (const auto& [name, value] : values) {
    named.emplace_back(std::string(name), static_cast<std::int64_t>(value));
  }
  AddEnum(typeid(E), std::move(named));
}

}  // namespace platform
