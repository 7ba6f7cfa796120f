/*
 * Binds the render components to the content-file registry and turns mesh descriptions written in
 * JSON into shared meshes. The codec decodes a description into a recipe: it finds the primitive
 * in a table, sets its defaults, reads the parameters the file gives and ends by storing a text
 * key. The setters registered for MeshRenderer pass that recipe to a cache, which builds a mesh
 * the first time a key turns up and hands out the same one afterwards. The other components need
 * no cache: their properties call setters or write fields directly.
 */
#include "platform/render/render_types.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material_asset.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/path_mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/sky_setter.h"

namespace platform {

namespace {

// A procedural mesh as a file describes it: {"primitive": "sphere", "radius": 0.5}. Parameters
// that the file leaves out take the primitive's defaults, so that two descriptions of one mesh
// give the same key whichever way they are written.
struct MeshRecipe {
  std::string primitive;  // empty: no mesh
  // These values match the default arguments in primitives.h; SetDefaults corrects the fields
  // where one primitive differs from the rest.
  Vec3 size{1.0f};
  float radius = 0.5f;
  float height = 1.0f;
  float width = 1.0f;
  float depth = 1.0f;
  float majorRadius = 0.5f;
  float minorRadius = 0.15f;
  int segments = 24;
  int rings = 16;
  int subdivisions = 1;
  int majorSegments = 32;
  int minorSegments = 16;
  // Read by "chest" alone: ChestMesh makes two meshes at once, while a recipe stands for one.
  std::string part = "base";
  bool flatShaded = false;
  // Filled in once everything else has been read. The cache compares recipes by this text alone,
  // so equal keys mean one shared mesh.
  std::string key;
};

// What each primitive reads besides "primitive" and "flatShaded".
struct PrimitiveInfo {
  std::string_view name;
  // KeyOf writes the parameters in this order, whatever their order in the file.
  std::vector<std::string_view> parameters;
};

// The table drives which keys are read, the error texts and the cache key. A new primitive also
// needs a branch in BuildMesh, and a new parameter needs one in ReadParameter and one in KeyOf;
// without the last, two meshes that differ in that parameter alone would share a key and so a
// mesh.
const std::vector<PrimitiveInfo>& Primitives() {
  static const std::vector<PrimitiveInfo> PRIMITIVES = {
      {"box", {"size"}},
      {"roundedBox", {"size", "radius", "segments"}},
      {"sphere", {"radius", "segments", "rings"}},
      {"cylinder", {"radius", "height", "segments"}},
      {"capsule", {"radius", "height", "segments", "rings"}},
      {"cone", {"radius", "height", "segments"}},
      {"plane", {"width", "depth", "subdivisions"}},
      {"torus", {"majorRadius", "minorRadius", "majorSegments", "minorSegments"}},
      {"chest", {"part"}},
      {"hat", {}},
      {"gem", {}},
      {"finishStage", {}},
  };
  return PRIMITIVES;
}

// Resets the whole recipe to the common defaults, then applies the primitive's own. It must run
// before the file's parameters are read, or it would wipe them. A capsule with no parameters ends
// up with radius 0.5, height 2, 24 segments and 8 rings.
void SetDefaults(MeshRecipe& recipe) {
  // Copied first, because the reset below clears the name as well.
  const std::string primitive = recipe.primitive;
  recipe = MeshRecipe{};
  recipe.primitive = primitive;
  if (primitive == "roundedBox") {
    recipe.radius = 0.1f;
    recipe.segments = 4;
  } else if (primitive == "capsule") {
    recipe.height = 2.0f;
    recipe.rings = 8;
  }
}

// Reads into a local, so `out` keeps its default when the value is refused. Zero passes just when
// allowZero is set: a radius of 0 is accepted for a roundedBox, but for a sphere it gives
// "expected a number above 0, got 0".
bool ReadPositive(const Json& value, const std::string& pointer, DecodeContext& ctx, float& out,
                  bool allowZero = false) {
  float number = 0.0f;
  if (!reflect::ReadFloat(value, pointer, ctx, number)) return false;
  if (allowZero ? number < 0.0f : number <= 0.0f) {
    ctx.Error(pointer, fmt::format("expected a number {} 0, got {}",
                                   allowZero ? "of at least" : "above", number));
    return false;
  }
  out = number;
  return true;
}

// The bounds are ints and go along to ReadInteger, so a number accepted within them survives the
// cast; on failure `out` is left alone.
bool ReadCount(const Json& value, const std::string& pointer, DecodeContext& ctx, int min, int max,
               int& out) {
  std::int64_t number = 0;
  if (!reflect::ReadInteger(value, pointer, ctx, min, max, number)) return false;
  out = static_cast<int>(number);
  return true;
}

// Stores one value in the field of that name. Some ranges depend on recipe.primitive, so it must
// be set already: 2 segments are enough for a roundedBox, while the other shapes need at least 3.
bool ReadParameter(std::string_view name, const Json& value, const std::string& pointer,
                   DecodeContext& ctx, MeshRecipe& recipe) {
  if (name == "size") {
    // Writes straight into the recipe, taking x, y and z as three floats in a row. A size refused
    // below therefore stays in the recipe, but Decode then returns false.
    if (!reflect::ReadFloats(value, pointer, ctx, &recipe.size[0], 3)) return false;
    if (recipe.size.x <= 0.0f || recipe.size.y <= 0.0f || recipe.size.z <= 0.0f) {
      ctx.Error(pointer, "expected three sizes above 0");
      return false;
    }
    return true;
  }
  if (name == "radius") {
    return ReadPositive(value, pointer, ctx, recipe.radius, recipe.primitive == "roundedBox");
  }
  if (name == "height") return ReadPositive(value, pointer, ctx, recipe.height);
  if (name == "width") return ReadPositive(value, pointer, ctx, recipe.width);
  if (name == "depth") return ReadPositive(value, pointer, ctx, recipe.depth);
  if (name == "majorRadius") return ReadPositive(value, pointer, ctx, recipe.majorRadius);
  if (name == "minorRadius") return ReadPositive(value, pointer, ctx, recipe.minorRadius);
  // Bounded so that a slip of the keyboard cannot ask for a mesh of millions of triangles.
  if (name == "segments") {
    return recipe.primitive == "roundedBox"
               ? ReadCount(value, pointer, ctx, 1, 32, recipe.segments)
               : ReadCount(value, pointer, ctx, 3, 256, recipe.segments);
  }
  if (name == "rings") return ReadCount(value, pointer, ctx, 2, 256, recipe.rings);
  if (name == "subdivisions") return ReadCount(value, pointer, ctx, 1, 256, recipe.subdivisions);
  if (name == "majorSegments") return ReadCount(value, pointer, ctx, 3, 256, recipe.majorSegments);
  if (name == "minorSegments") return ReadCount(value, pointer, ctx, 3, 256, recipe.minorSegments);
  if (name == "part") {
    if (!reflect::ReadString(value, pointer, ctx, recipe.part)) return false;
    if (recipe.part != "base" && recipe.part != "lid") {
      ctx.Error(pointer, "expected \"base\" or \"lid\", got \"" + recipe.part + "\"");
      return false;
    }
    return true;
  }
  // Reached when a name listed in Primitives() has no branch above; the whole mesh then fails to
  // decode.
  return false;
}

// Defaults are already filled in and the order comes from the table, so {"primitive": "sphere"}
// and a description that spells out "radius": 0.5 both give "sphere radius=0.5 segments=24
// rings=16". Fields that the primitive does not read stay out of the key.
std::string KeyOf(const MeshRecipe& recipe, const PrimitiveInfo& info) {
  std::string key = recipe.primitive;
  for (std::string_view name : info.parameters) {
    if (name == "size")
      key += fmt::format(" size={},{},{}", recipe.size.x, recipe.size.y, recipe.size.z);
    if (name == "radius") key += fmt::format(" radius={}", recipe.radius);
    if (name == "height") key += fmt::format(" height={}", recipe.height);
    if (name == "width") key += fmt::format(" width={}", recipe.width);
    if (name == "depth") key += fmt::format(" depth={}", recipe.depth);
    if (name == "majorRadius") key += fmt::format(" majorRadius={}", recipe.majorRadius);
    if (name == "minorRadius") key += fmt::format(" minorRadius={}", recipe.minorRadius);
    if (name == "segments") key += fmt::format(" segments={}", recipe.segments);
    if (name == "rings") key += fmt::format(" rings={}", recipe.rings);
    if (name == "subdivisions") key += fmt::format(" subdivisions={}", recipe.subdivisions);
    if (name == "majorSegments") key += fmt::format(" majorSegments={}", recipe.majorSegments);
    if (name == "minorSegments") key += fmt::format(" minorSegments={}", recipe.minorSegments);
    if (name == "part") key += " part=" + recipe.part;
  }
  // Not in the parameter table, because every primitive accepts it; the flat and the smooth
  // version need separate meshes.
  if (recipe.flatShaded) key += " flat";
  return key;
}

// The names exclude each other, so at most one branch fills `data`. Decode has already refused
// names outside the table; one listed there without a branch here would leave `data` as
// constructed.
MeshData BuildMesh(const MeshRecipe& recipe) {
  MeshData data;
  const std::string& p = recipe.primitive;
  if (p == "box") data = BoxMesh(recipe.size);
  if (p == "roundedBox") data = RoundedBoxMesh(recipe.size, recipe.radius, recipe.segments);
  if (p == "sphere") data = SphereMesh(recipe.radius, recipe.segments, recipe.rings);
  if (p == "cylinder") data = CylinderMesh(recipe.radius, recipe.height, recipe.segments);
  if (p == "capsule")
    data = CapsuleMesh(recipe.radius, recipe.height, recipe.segments, recipe.rings);
  if (p == "cone") data = ConeMesh(recipe.radius, recipe.height, recipe.segments);
  if (p == "plane") data = PlaneMesh(recipe.width, recipe.depth, recipe.subdivisions);
  if (p == "torus") {
    data = TorusMesh(recipe.majorRadius, recipe.minorRadius, recipe.majorSegments,
                     recipe.minorSegments);
  }
  if (p == "chest") {
    // Both parts are built and the one not asked for is dropped. Base and lid have different keys,
    // so using both runs ChestMesh twice, once for each.
    ChestMeshes chest = ChestMesh();
    data = recipe.part == "lid" ? std::move(chest.lid) : std::move(chest.base);
  }
  if (p == "hat") data = HatMesh();
  if (p == "finishStage") data = FinishStageMesh();
  if (p == "gem") data = GemMesh();
  return recipe.flatShaded ? FlatShaded(data) : data;
}

// Meshes by description, built on first use and kept while the registry lives: the same few
// props appear in every level, and a level that comes back finds them ready.
class PrimitiveMeshCache {
 public:
  // Gives nullptr for a recipe without a primitive, which is how a null in the file arrives here.
  // Otherwise the caller shares ownership of the cached mesh, so changing it through one renderer
  // changes it for the others.
  std::shared_ptr<Mesh> Get(const MeshRecipe& recipe) {
    if (recipe.primitive.empty()) return nullptr;
    // For a new key, operator[] inserts an empty pointer; holding it by reference lets the next
    // line fill that same slot.
    std::shared_ptr<Mesh>& mesh = _meshes[recipe.key];
    if (!mesh) mesh = std::make_shared<Mesh>(BuildMesh(recipe));
    return mesh;
  }

 private:
  std::map<std::string, std::shared_ptr<Mesh>, std::less<>> _meshes;
};

}  // namespace

// Stands between two unnamed namespaces because a specialization must be declared in a namespace
// that encloses its template.
template <>
struct Codec<MeshRecipe> : PlainCodec<MeshRecipe> {
  // Null decodes to an empty recipe and succeeds. Otherwise the primitive is read first, wherever
  // it stands in the object, since the defaults and the allowed keys depend on it. `pointer` names
  // the place in the file for error messages and has its original value again on return. The
  // recipe is usable only when the result is true.
  static bool Decode(const Json& j, std::string& pointer, DecodeContext& ctx, MeshRecipe& out) {
    out = MeshRecipe{};
    if (j.is_null()) return true;
    if (!j.is_object()) {
      ctx.Error(pointer,
                std::string("expected a mesh {\"primitive\": \"sphere\", ...} or null, got ") +
                    JsonKindName(j));
      return false;
    }
    std::string names;
    for (const PrimitiveInfo& info : Primitives()) {
      names += names.empty() ? "" : ", ";
      names += info.name;
    }
    const auto primitive = j.find("primitive");
    if (primitive == j.end()) {
      ctx.Error(pointer, "missing \"primitive\" (one of " + names + ")");
      return false;
    }
    // A copy, so that the early returns below need not restore `pointer`.
    std::string primitivePointer = pointer;
    AppendPointerKey(primitivePointer, "primitive");
    if (!reflect::ReadString(*primitive, primitivePointer, ctx, out.primitive)) return false;
    // Points into the static table, so it stays valid after the loop.
    const PrimitiveInfo* info = nullptr;
    for (const PrimitiveInfo& candidate : Primitives()) {
      if (candidate.name == out.primitive) info = &candidate;
    }
    if (!info) {
      ctx.Error(primitivePointer,
                "unknown primitive \"" + out.primitive + "\" (expected one of " + names + ")");
      return false;
    }
    SetDefaults(out);
    std::vector<std::string_view> allowed = {"primitive", "flatShaded"};
    allowed.insert(allowed.end(), info->parameters.begin(), info->parameters.end());
    // The loop below passes over names it does not know, so this call is what can turn a misspelt
    // or foreign parameter into a failure.
    bool ok = reflect::CheckKeys(j, pointer, ctx, allowed, "a " + out.primitive + " mesh");
    // AppendPointerKey lengthens `pointer` for each member; cutting it back to this length makes
    // it ready for the next one.
    const std::size_t length = pointer.size();
    for (const auto& [name, value] : j.items()) {
      if (name == "primitive") continue;
      AppendPointerKey(pointer, name);
      if (name == "flatShaded") {
        // The read stands to the left of `&& ok`, so it still runs after an earlier failure and
        // one pass can report several bad values.
        ok = reflect::ReadBool(value, pointer, ctx, out.flatShaded) && ok;
      } else {
        for (std::string_view parameter : info->parameters) {
          if (parameter == name) ok = ReadParameter(name, value, pointer, ctx, out) && ok;
        }
      }
      pointer.resize(length);
    }
    if (!ok) return false;
    // Last, because the key must reflect the values as read, not the defaults.
    out.key = KeyOf(out, *info);
    return true;
  }
};

namespace {

// An empty reference becomes a null entry rather than being skipped, so the materials after it
// keep their index.
std::vector<std::shared_ptr<Material>> MaterialsOf(const std::vector<Ref<MaterialAsset>>& assets) {
  std::vector<std::shared_ptr<Material>> materials;
  materials.reserve(assets.size());
  for (const Ref<MaterialAsset>& asset : assets) {
    materials.push_back(asset ? asset->Shared() : nullptr);
  }
  return materials;
}

// Registers a property that writes one member of the system's Desc(). The member pointer is
// captured by value, so the setter does not depend on this call's arguments living on.
template <class V>
void DescField(TypeBuilder<ParticleSystem>& type, std::string name, V ParticleSystemDesc::*member) {
  type.Property<V>(std::move(name), [member](ParticleSystem& system, const V& value) {
    system.Desc().*member = value;
  });
}

// The same with a range, which is handed to the registry along with the setter; the setter itself
// does not check it.
template <class V>
void DescField(TypeBuilder<ParticleSystem>& type, std::string name, V ParticleSystemDesc::*member,
               Range range) {
  type.Property<V>(
      std::move(name),
      [member](ParticleSystem& system, const V& value) { system.Desc().*member = value; }, range);
}

// More than this many particles a second is a slip of the keyboard, not an effect.
constexpr double MAX_EMISSION_RATE = 10000.0;

void RegisterParticleSystem(Registry& registry) {
  auto type = registry.Register<ParticleSystem>("ParticleSystem");
  DescField(type, "playOnAwake", &ParticleSystemDesc::playOnAwake);
  DescField(type, "looping", &ParticleSystemDesc::looping);
  DescField(type, "duration", &ParticleSystemDesc::duration, NON_NEGATIVE);
  DescField(type, "emissionRate", &ParticleSystemDesc::emissionRate, Range{0, MAX_EMISSION_RATE});
  // This one and "seed" go through the component's own setters instead of writing into Desc().
  type.Property("maxParticles", &ParticleSystem::SetMaxParticles,
                Range{0, ParticleSystem::MAX_PARTICLES});
  DescField(type, "startLifetime", &ParticleSystemDesc::startLifetime, NON_NEGATIVE);
  DescField(type, "startSpeed", &ParticleSystemDesc::startSpeed);
  DescField(type, "startSize", &ParticleSystemDesc::startSize, NON_NEGATIVE);
  DescField(type, "startSizeJitter", &ParticleSystemDesc::startSizeJitter, Range{0, 1});
  DescField(type, "endSizeFactor", &ParticleSystemDesc::endSizeFactor, NON_NEGATIVE);
  DescField(type, "colorOverLife", &ParticleSystemDesc::colorOverLife);
  DescField(type, "gravity", &ParticleSystemDesc::gravity);
  DescField(type, "gravityModifier", &ParticleSystemDesc::gravityModifier);
  DescField(type, "drag", &ParticleSystemDesc::drag, NON_NEGATIVE);
  DescField(type, "shapeRadius", &ParticleSystemDesc::shapeRadius, NON_NEGATIVE);
  DescField(type, "coneAngle", &ParticleSystemDesc::coneAngle, Range{0, 180});
  type.Property("seed", &ParticleSystem::SetSeed);
  DescField(type, "burstCount", &ParticleSystemDesc::burstCount,
            Range{0, ParticleSystem::MAX_PARTICLES});
  type.Property<Ref<MaterialAsset>>("material",
                                    [](ParticleSystem& system, const Ref<MaterialAsset>& material) {
                                      // An empty reference leaves the system's present material in
                                      // place.
                                      if (material) system.SetSharedMaterial(material->Shared());
                                    });
}

}  // namespace

void RegisterRenderTypes(Registry& registry) {
  RegisterMaterialFormat(registry);
  // The setters of "mesh" and "lodMesh" each hold a copy of this pointer, which keeps the cache
  // alive after this function returns. Because they use the same cache, a LOD mesh and a main mesh
  // with equal descriptions are one object.
  auto meshes = std::make_shared<PrimitiveMeshCache>();

  registry.Register<MeshRenderer>("MeshRenderer")
      .Property<MeshRecipe>("mesh",
                            [meshes](MeshRenderer& renderer, const MeshRecipe& recipe) {
                              renderer.SetMesh(meshes->Get(recipe));
                            })
      .Property<std::vector<Ref<MaterialAsset>>>(
          "materials",
          [](MeshRenderer& renderer, const std::vector<Ref<MaterialAsset>>& materials) {
            renderer.SetSharedMaterials(MaterialsOf(materials));
          })
      .Property("castShadows", &MeshRenderer::SetCastShadows)
      .Property<MeshRecipe>("lodMesh",
                            [meshes](MeshRenderer& renderer, const MeshRecipe& recipe) {
                              // SetLod takes mesh and distance together, so each of the two
                              // properties passes the other's current value back with its own.
                              renderer.SetLod(meshes->Get(recipe), renderer.LodDistance());
                            })
      .Property<float>(
          "lodDistance",
          [](MeshRenderer& renderer, float distance) {
            renderer.SetLod(renderer.LodMesh(), distance);
          },
          NON_NEGATIVE);

  // Near first: SetClipPlanes keeps far beyond near, so far must be written after it.
  registry.Register<Camera>("Camera")
      .Property("fieldOfView", &Camera::SetFieldOfView)
      .Property<float>(
          "near", [](Camera& camera, float near) { camera.SetClipPlanes(near, camera.FarClip()); })
      .Property<float>(
          "far", [](Camera& camera, float far) { camera.SetClipPlanes(camera.NearClip(), far); });

  registry.Register<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity, NON_NEGATIVE)
      .Field("ambientSky", &Light::ambientSky)
      .Field("ambientGround", &Light::ambientGround)
      .Field("shadowStrength", &Light::shadowStrength, Range{0, 1})
      .Field("shadowDistance", &Light::shadowDistance, NON_NEGATIVE);

  RegisterParticleSystem(registry);

  registry.Register<PathMeshRenderer>("PathMeshRenderer");
  registry.Register<SkySetter>("SkySetter").Property("material", &SkySetter::SetMaterial);
}

}  // namespace platform
