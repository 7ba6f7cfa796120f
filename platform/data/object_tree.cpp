/*
 * Turns JSON descriptions of objects into ObjectDesc trees and those trees into scene objects.
 * ReadObject fills a description and its children, after which CheckReferences resolves the
 * collected reference paths against the finished trees. Build creates objects and components but
 * only queues their field values in BuildState, and ApplyPending writes them afterwards. The queue
 * points into the descriptions, so these must stay alive and unchanged until ApplyPending has run.
 * The readers share one pointer string that each step extends and then restores, and they go on
 * after an error to report as many problems as possible.
 */
#include "platform/data/object_tree.h"

#include <nlohmann/json.hpp>

#include "platform/data/asset_store.h"

namespace platform::tree {

namespace {

// Runs `read` on the value under `key` with the pointer extended to it; true when absent.
template <class Read>
bool WithKey(const Json& object, std::string_view key, std::string& pointer, Read read) {
  const auto found = object.find(key);
  if (found == object.end()) return true;
  // The old length is enough to undo the step, whether `read` succeeded or not. The callback sees
  // the longer pointer, so errors it reports name the member itself.
  const std::size_t length = pointer.size();
  AppendPointerKey(pointer, key);
  const bool ok = read(*found);
  pointer.resize(length);
  return ok;
}

bool ReadOptionalString(const Json& object, std::string_view key, std::string& pointer,
                        DecodeContext& ctx, std::optional<std::string>& out) {
  // `out` is set only after a successful read, so a failed read leaves it as it was.
  return WithKey(object, key, pointer, [&](const Json& value) {
    std::string text;
    if (!reflect::ReadString(value, pointer, ctx, text)) return false;
    out = std::move(text);
    return true;
  });
}

bool ReadTransform(const Json& value, std::string& pointer, DecodeContext& ctx, ObjectDesc& out) {
  if (!value.is_object()) {
    ctx.Error(pointer, std::string("expected an object {position, rotation, scale}, got ") +
                           JsonKindName(value));
    return false;
  }
  bool ok =
      reflect::CheckKeys(value, pointer, ctx, {"position", "rotation", "scale"}, "a transform");
  // The call stands before `&& ok` here and in the steps below; the other way round, an earlier
  // failure would skip this member and hide its errors.
  ok = WithKey(value, "position", pointer,
               [&](const Json& v) {
                 Vec3 position;
                 if (!reflect::ReadFloats(v, pointer, ctx, &position[0], 3)) return false;
                 out.position = position;
                 return true;
               }) &&
       ok;
  ok = WithKey(value, "rotation", pointer,
               [&](const Json& v) {
                 Quat rotation;
                 if (!reflect::ReadQuat(v, pointer, ctx, rotation)) return false;
                 out.rotation = rotation;
                 return true;
               }) &&
       ok;
  ok = WithKey(value, "scale", pointer,
               [&](const Json& v) {
                 Vec3 scale;
                 // A single number scales all three axes alike: 2 becomes (2, 2, 2).
                 if (v.is_number()) {
                   float uniform = 1.0f;
                   if (!reflect::ReadFloat(v, pointer, ctx, uniform)) return false;
                   scale = Vec3(uniform);
                 } else if (!reflect::ReadFloats(v, pointer, ctx, &scale[0], 3)) {
                   return false;
                 }
                 out.scale = scale;
                 return true;
               }) &&
       ok;
  return ok;
}

// Returns null whenever no usable component type was found. The result of WithKey can be ignored,
// because `type` already tells success from failure.
const TypeInfo* ReadComponentType(const Json& entry, std::string& pointer, DecodeContext& ctx) {
  const TypeInfo* type = nullptr;
  // Needs its own test, because WithKey treats an absent key as success.
  if (!entry.contains("type")) {
    ctx.Error(pointer, "missing \"type\" (the component's registered name)");
    return nullptr;
  }
  WithKey(entry, "type", pointer, [&](const Json& value) {
    std::string name;
    if (!reflect::ReadString(value, pointer, ctx, name)) return false;
    type = ctx.GetRegistry().Find(name);
    if (!type) {
      ctx.Error(pointer, "unknown component type \"" + name + "\"");
    } else if (type->kind != TypeKind::Component) {
      ctx.Error(pointer, "\"" + name + "\" is not a component");
      // Without this reset, the caller would go on to read fields for a type that is not a
      // component.
      type = nullptr;
    }
    return type != nullptr;
  });
  return type;
}

bool ReadComponent(const Json& entry, std::string& pointer, DecodeContext& ctx,
                   ObjectDesc::ComponentDesc& out) {
  if (!entry.is_object()) {
    ctx.Error(pointer, std::string("expected a component {\"type\": ..., fields}, got ") +
                           JsonKindName(entry));
    return false;
  }
  out.type = ReadComponentType(entry, pointer, ctx);
  // Read before the type is checked, so a bad "enabled" is reported even when the type is unknown.
  bool ok = WithKey(entry, "enabled", pointer, [&](const Json& value) {
    return reflect::ReadBool(value, pointer, ctx, out.enabled);
  });
  // The type decides which fields exist, so without it the rest of the entry cannot be read.
  if (!out.type) return false;
  return reflect::ReadFields(entry, pointer, ctx, *out.type, out.fields, {"type", "enabled"}) && ok;
}

// The object at `path` below `from` ("" is `from` itself), as FindChild would find it.
const ObjectDesc* FindDesc(const ObjectDesc* from, std::string_view path) {
  // For "arm/hand" the first round moves to the child "arm" and leaves "hand" as the path; the
  // second moves to "hand" and leaves it empty, which ends the loop. A name that is not found
  // makes `from` null. Among siblings with the same name, the first wins.
  while (from && !path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const ObjectDesc* next = nullptr;
    for (const ObjectDesc& child : from->EffectiveChildren()) {
      if (child.EffectiveName() == name) {
        next = &child;
        break;
      }
    }
    // A placed template's own children come after its template's.
    if (!next && from->nested) {
      for (const ObjectDesc& child : from->children) {
        if (child.EffectiveName() == name) {
          next = &child;
          break;
        }
      }
    }
    from = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return from;
}

bool HasComponent(const ObjectDesc& desc, const TypeInfo* type) {
  for (const auto& component : desc.EffectiveComponents()) {
    // Compares the exact type; a component of a related type does not match.
    if (component.type == type) return true;
  }
  return false;
}

bool HasComponentThat(const ObjectDesc& desc, bool (*accepts)(const TypeInfo&)) {
  for (const auto& component : desc.EffectiveComponents()) {
    // ReadComponent leaves the type null when it cannot be read, so such an entry is passed over.
    if (component.type && accepts(*component.type)) return true;
  }
  return false;
}

bool ReadOverride(const Json& entry, std::string& pointer, DecodeContext& ctx,
                  const Template& nested, ObjectDesc::OverrideDesc& out) {
  if (!entry.is_object()) {
    ctx.Error(pointer, std::string("expected an override {\"object\", \"type\", fields}, got ") +
                           JsonKindName(entry));
    return false;
  }
  // When "object" is absent the path stays empty, which FindDesc resolves to the template's root.
  bool ok = WithKey(entry, "object", pointer, [&](const Json& value) {
    if (!reflect::ReadString(value, pointer, ctx, out.objectPath)) return false;
    if (!FindDesc(&nested.Root(), out.objectPath)) {
      ctx.Error(pointer, "no object \"" + out.objectPath + "\" in \"" + nested.AssetName() + "\"");
      return false;
    }
    return true;
  });
  out.type = ReadComponentType(entry, pointer, ctx);
  if (!out.type) return false;
  // A path that leads nowhere was reported above, so a null target adds no second error here.
  if (const ObjectDesc* target = FindDesc(&nested.Root(), out.objectPath);
      target && !HasComponent(*target, out.type)) {
    // A separate copy, so the error points at the "type" member while `pointer` stays on the entry
    // for ReadFields.
    std::string typePointer = pointer;
    AppendPointerKey(typePointer, "type");
    ctx.Error(typePointer, "\"" + nested.AssetName() + "\" has no " + out.type->name + " on \"" +
                               out.objectPath + "\"");
    ok = false;
  }
  // Runs even when the target lacks the component, so mistakes in the fields are reported in the
  // same pass.
  return reflect::ReadFields(entry, pointer, ctx, *out.type, out.fields, {"object", "type"}) && ok;
}

template <class Item, class Read>
bool ReadList(const Json& object, std::string_view key, std::string& pointer, DecodeContext& ctx,
              std::vector<Item>& out, Read read) {
  return WithKey(object, key, pointer, [&](const Json& value) {
    std::size_t size = 0;
    if (!reflect::ReadArray(value, pointer, ctx, size)) return false;
    // Sized up front so entry i is read straight into out[i]. Entries that fail stay in the list,
    // perhaps half filled, so a list from a failed read is not fit for Build.
    out.resize(size);
    bool ok = true;
    const std::size_t length = pointer.size();
    for (std::size_t i = 0; i < size; ++i) {
      AppendPointerIndex(pointer, i);
      ok = read(value[i], out[i]) && ok;
      pointer.resize(length);
    }
    return ok;
  });
}

}  // namespace

// Fills `out` as far as the JSON allows and returns false if any part failed. A "template" key
// makes the value an instance, which may have overrides but no components of its own; other
// objects may have components but no overrides.
bool ReadObject(const Json& value, std::string& pointer, DecodeContext& ctx, ObjectDesc& out,
                std::initializer_list<std::string_view> extraKeys, int depth) {
  if (!value.is_object()) {
    ctx.Error(pointer, std::string("expected an object, got ") + JsonKindName(value));
    return false;
  }
  // `depth` grows by one for each step into "children", and this check also bounds the recursion.
  if (depth >= MAX_TREE_DEPTH) {
    ctx.Error(pointer, "children nest deeper than " + std::to_string(MAX_TREE_DEPTH) + " levels");
    return false;
  }
  out.file = ctx.Document().File();
  const bool isInstance = value.contains("template");
  std::vector<std::string_view> allowed = {"name", "tag", "layer", "active", "transform"};
  if (isInstance) {
    allowed.insert(allowed.end(), {"template", "overrides", "children"});
  } else {
    allowed.insert(allowed.end(), {"components", "children"});
  }
  allowed.insert(allowed.end(), extraKeys.begin(), extraKeys.end());
  bool ok = reflect::CheckKeys(value, pointer, ctx, allowed,
                               isInstance ? "a template instance" : "an object");

  ok = ReadOptionalString(value, "name", pointer, ctx, out.name) && ok;
  ok = ReadOptionalString(value, "tag", pointer, ctx, out.tag) && ok;
  ok = WithKey(value, "layer", pointer,
               [&](const Json& v) {
                 std::string layer;
                 if (!reflect::ReadString(v, pointer, ctx, layer)) return false;
                 // Without an asset store or a list of layers the name cannot be checked yet;
                 // ApplyProperties looks it up again when the object is built.
                 if (ctx.Assets() && !ctx.Assets()->Layers().empty()) {
                   const auto& layers = ctx.Assets()->Layers();
                   if (std::find(layers.begin(), layers.end(), layer) == layers.end()) {
                     ctx.Error(pointer, "the scene has no layer \"" + layer + "\"");
                     return false;
                   }
                 }
                 out.layer = std::move(layer);
                 // The place is saved because ApplyProperties may have to report the layer later,
                 // with only the description at hand.
                 out.layerLine = ctx.Document().Line(pointer);
                 out.layerPointer = pointer;
                 return true;
               }) &&
       ok;
  ok = WithKey(value, "active", pointer,
               [&](const Json& v) {
                 bool active = true;
                 if (!reflect::ReadBool(v, pointer, ctx, active)) return false;
                 // Assigned only when the key is present, so ApplyProperties can tell an absent
                 // "active" from false.
                 out.active = active;
                 return true;
               }) &&
       ok;
  ok = WithKey(value, "transform", pointer,
               [&](const Json& v) { return ReadTransform(v, pointer, ctx, out); }) &&
       ok;

  if (isInstance) {
    ok = WithKey(value, "template", pointer,
                 [&](const Json& v) {
                   std::string name;
                   if (!reflect::ReadString(v, pointer, ctx, name)) return false;
                   if (!ctx.Assets()) {
                     ctx.Error(pointer, "templates cannot be loaded here");
                     return false;
                   }
                   // An error value without a message, used to tell Load where in this document
                   // the template is named.
                   const DataError where = ctx.Document().Error(pointer, "");
                   out.nested = ctx.Assets()->Load<Template>(name, ctx.Errors(), &where);
                   return out.nested != nullptr;
                 }) &&
         ok;
    // Overrides are checked against the template's objects, so they are left unread when it did
    // not load.
    if (out.nested) {
      ok = ReadList(value, "overrides", pointer, ctx, out.overrides,
                    [&](const Json& entry, ObjectDesc::OverrideDesc& override) {
                      return ReadOverride(entry, pointer, ctx, *out.nested, override);
                    }) &&
           ok;
    }
  } else {
    ok = ReadList(value, "components", pointer, ctx, out.components,
                  [&](const Json& entry, ObjectDesc::ComponentDesc& component) {
                    return ReadComponent(entry, pointer, ctx, component);
                  }) &&
         ok;
  }
  // A placed template may get children of its own, after the template's.
  ok = ReadList(value, "children", pointer, ctx, out.children,
                [&](const Json& entry, ObjectDesc& child) {
                  // `extraKeys` is not passed on: the extra keys are accepted on the outermost
                  // object only.
                  return ReadObject(entry, pointer, ctx, child, {}, depth + 1);
                }) &&
       ok;
  return ok;
}

// Run this once the trees are complete, since a reference may name an object described further on.
// Each reference yields at most one error, at the place saved with it.
void CheckReferences(DecodeContext& ctx, const std::vector<const ObjectDesc*>& roots,
                     bool rootsByName) {
  for (const RefPath& ref : ctx.References()) {
    const ObjectDesc* target = nullptr;
    if (rootsByName) {
      // With `rootsByName`, "Player/arm" picks the root "Player" and looks for "arm" below it;
      // "Player" alone leaves an empty path and means the root itself. The first root with that
      // name decides, even if the rest of the path is not found there.
      const std::size_t slash = ref.path.find('/');
      const std::string_view first = std::string_view(ref.path).substr(0, slash);
      for (const ObjectDesc* root : roots) {
        if (root->EffectiveName() != first) continue;
        target = FindDesc(root, slash == std::string::npos
                                    ? std::string_view()
                                    : std::string_view(ref.path).substr(slash + 1));
        break;
      }
    } else if (!roots.empty()) {
      // Otherwise the whole path is relative to the first root.
      target = FindDesc(roots.front(), ref.path);
    }
    if (!target) {
      ctx.Errors().Add({ref.file, ref.line, ref.pointer, "no object at \"" + ref.path + "\""});
    } else if (ref.componentType && !HasComponent(*target, ref.componentType)) {
      ctx.Errors().Add(
          {ref.file, ref.line, ref.pointer,
           "object \"" + ref.path + "\" has no " + ref.componentType->name + " component"});
    } else if (ref.componentType && ref.accepts && !ref.accepts(*ref.componentType)) {
      ctx.Errors().Add({ref.file, ref.line, ref.pointer,
                        "object \"" + ref.path + "\" has no " + ref.componentType->name +
                            " component that is a " + ref.wantedName});
    } else if (!ref.componentType && ref.accepts && !HasComponentThat(*target, ref.accepts)) {
      ctx.Errors().Add({ref.file, ref.line, ref.pointer,
                        "object \"" + ref.path + "\" has no " + ref.wantedName + " component"});
    }
  }
}

namespace {

// Touches only what the description sets, so a template instance keeps the template's values for
// the rest.
void ApplyProperties(Object& object, const ObjectDesc& desc, BuildState& state) {
  if (desc.name) object.SetName(*desc.name);
  if (desc.tag) object.SetTag(*desc.tag);
  if (desc.layer) {
    const int layer = object.GetScene().LayerIndex(*desc.layer);
    // A negative index means the scene has no such layer; the object then keeps the layer it has.
    if (layer >= 0) {
      object.SetLayer(layer);
    } else {
      DataError error{desc.file, desc.layerLine, desc.layerPointer,
                      "the scene has no layer \"" + *desc.layer + "\""};
      if (state.errors) {
        state.errors->Add(std::move(error));
      } else {
        // With no list to collect it, the error is logged at once through a list of its own.
        ErrorList single;
        single.Add(std::move(error));
        single.Log();
      }
    }
  }
  Transform& transform = object.GetTransform();
  if (desc.position) transform.SetLocalPosition(*desc.position);
  if (desc.rotation) transform.SetLocalRotation(*desc.rotation);
  if (desc.scale) transform.SetLocalScale(*desc.scale);
  // Comes last, so name, tag, layer and transform are in place when SetActive runs.
  if (desc.active) object.SetActive(*desc.active);
}

}  // namespace

// Creates the object for `desc` and, below it, its children, and returns it. Expects a description
// that was read without errors: component types are used without a null check.
Object& Build(const ObjectDesc& desc, Scene& scene, Transform* parent, BuildState& state) {
  if (desc.nested) {
    // Instantiate is given the error list but not `state`, so the template's own field values do
    // not enter this queue.
    Object& root = Instantiate(*desc.nested, scene, parent, state.errors);
    ApplyProperties(root, desc, state);
    for (const auto& override : desc.overrides) {
      // The description's own children are built further down, so at this point a path can only
      // reach objects that came from the template.
      Object* target = override.objectPath.empty() ? &root : root.FindChild(override.objectPath);
      if (!target) continue;
      for (const auto& component : target->Components()) {
        const Component& held = *component;
        // `typeid` on the reference gives the component's actual class, which must equal the
        // override's type. The break means that only the first such component on the object is
        // changed.
        if (std::type_index(typeid(held)) == override.type->type) {
          state.pending.emplace_back(override.type->instanceOf(*component), &override.fields);
          break;
        }
      }
    }
    for (const ObjectDesc& child : desc.children) Build(child, scene, &root.GetTransform(), state);
    return root;
  }
  // "Object" is the name when the description gives none.
  Object& object = scene.CreateObject(desc.name.value_or("Object"), parent);
  ApplyProperties(object, desc, state);
  for (const auto& component : desc.components) {
    auto [added, instance] = component.type->addComponent(object);
    if (!component.enabled) added->SetEnabled(false);
    // Field values wait until ApplyPending; by then the objects of the whole tree exist, including
    // those created after this component.
    state.pending.emplace_back(instance, &component.fields);
  }
  for (const ObjectDesc& child : desc.children) Build(child, scene, &object.GetTransform(), state);
  return object;
}

// Call once Build has finished. Entries are applied in the order they were queued, an object's
// components before those of its children, so if two entries set the same field of one instance
// the later one wins.
void ApplyPending(BuildState& state, ApplyContext& ctx) {
  for (const auto& [instance, fields] : state.pending) reflect::ApplyFields(instance, *fields, ctx);
  // Drops the pointers into the descriptions and keeps a second call from applying the same values
  // again.
  state.pending.clear();
}

}  // namespace platform::tree
