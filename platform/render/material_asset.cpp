/*
 * Turns a material's JSON document into a MaterialAsset. RegisterMaterialFormat hands LoadMaterial
 * to the registry; it checks the header and keys, creates the Material from the shader name, then
 * lets ReadSection overwrite defaults from the three property sections. The shader must come
 * first, because the properties it sets up decide which names and types the sections may use. A
 * bad header or shader gives no asset, while a bad property is reported and keeps its default, so
 * one load can report several mistakes.
 */
#include "platform/render/material_asset.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/asset_store.h"
#include "platform/data/registry.h"
#include "platform/render/render_world.h"

namespace platform {

namespace {

const char* KindName(Material::PropertyType type) {
  switch (type) {
    case Material::PropertyType::Color:
      return "colour";
    case Material::PropertyType::Float:
      return "float";
    case Material::PropertyType::Vector:
      return "vector";
  }
  return "property";
}

const char* SectionOf(Material::PropertyType type) {
  switch (type) {
    case Material::PropertyType::Color:
      return "colors";
    case Material::PropertyType::Float:
      return "floats";
    case Material::PropertyType::Vector:
      return "vectors";
  }
  return "";
}

// Spells out by hand the names that IsKnownShader accepts, for the error text; a new shader has to
// be added to both.
std::string KnownShaders() { return "lit, slime, pickup, unlit, particles, sky"; }

// "_BaseColor, _EmissionColor", or "none".
std::string PropertiesOfKind(const Material& material, Material::PropertyType type) {
  std::string names;
  for (const Material::Property& p : material.Properties()) {
    if (p.type != type) continue;
    if (!names.empty()) names += ", ";
    names += p.name;
  }
  return names.empty() ? "none" : names;
}

// A vector property: two to four numbers, the rest 0.
bool ReadVector(const Json& value, const std::string& pointer, DecodeContext& ctx, Vec4& out) {
  if (!value.is_array() || value.size() < 2 || value.size() > 4) {
    ctx.Error(pointer, std::string("expected an array of 2 to 4 numbers, got ") +
                           (value.is_array() ? std::to_string(value.size()) : JsonKindName(value)));
    return false;
  }
  // Cleared first because ReadFloats is given only the count present: [1, 2] becomes (1, 2, 0, 0).
  out = Vec4(0.0f);
  return reflect::ReadFloats(value, pointer, ctx, &out[0], static_cast<int>(value.size()));
}

void ReadSection(const Json& root, Material::PropertyType type, DecodeContext& ctx,
                 Material& material) {
  const char* section = SectionOf(type);
  const auto found = root.find(section);
  // A missing section is fine: the shader's defaults stand.
  if (found == root.end()) return;
  std::string pointer = std::string("/") + section;
  if (!found->is_object()) {
    ctx.Error(pointer,
              std::string("expected an object of property names, got ") + JsonKindName(*found));
    return;
  }
  // One string serves every entry: the key is appended for the error location and cut off again
  // before the next, so "/colors/_BaseColor" goes back to the 7 characters of "/colors". Each path
  // through the loop body has to make that cut.
  const std::size_t length = pointer.size();
  for (const auto& [name, value] : found->items()) {
    AppendPointerKey(pointer, name);
    const bool offered = material.HasProperty(name);
    // Finds the type the shader gave this name, or falls back to the section's own type when there
    // is no such property, which leaves that case to `offered`. The name is captured explicitly
    // because it is a structured binding, which a plain [&] could not capture before C++20.
    const auto offeredType = [&, &name = name] {
      for (const Material::Property& p : material.Properties()) {
        if (p.name == name) return p.type;
      }
      return type;
    }();
    // A name in the wrong section is refused too, since the setter would change the property's
    // type. With the lit shader, "_Smoothness" under "colors" gets the hint to write it under
    // "floats".
    if (!offered || offeredType != type) {
      std::string message =
          "shader \"" + material.Shader() + "\" has no " + KindName(type) + " \"" + name + "\"";
      if (offered) {
        message += std::string(" (it is a ") + KindName(offeredType) + ": write it under \"" +
                   SectionOf(offeredType) + "\")";
      } else {
        message +=
            std::string(" (its ") + KindName(type) + "s: " + PropertiesOfKind(material, type) + ")";
      }
      ctx.Error(pointer, std::move(message));
      pointer.resize(length);
      continue;
    }
    switch (type) {
      case Material::PropertyType::Color: {
        Color color;
        if (reflect::ReadColor(value, pointer, ctx, color)) material.SetColor(name, color);
        break;
      }
      case Material::PropertyType::Float: {
        float number = 0.0f;
        if (reflect::ReadFloat(value, pointer, ctx, number)) material.SetFloat(name, number);
        break;
      }
      case Material::PropertyType::Vector: {
        Vec4 vector(0.0f);
        if (ReadVector(value, pointer, ctx, vector)) material.SetVector(name, vector);
        break;
      }
    }
    pointer.resize(length);
  }
}

std::unique_ptr<Asset> LoadMaterial(AssetLoadContext& load) {
  if (!AssetStore::CheckHeader(load.doc, MaterialAsset::FORMAT, MaterialAsset::VERSION,
                               load.errors)) {
    return nullptr;
  }
  DecodeContext ctx(load.doc, load.errors, load.store.GetRegistry(), &load.store);
  const Json& root = load.doc.Root();
  reflect::CheckKeys(
      root, "", ctx,
      {"format", "version", "shader", "colors", "floats", "vectors", "doubleSided", "transparent"},
      "a material");

  // Without a "shader" key the material is lit.
  std::string shader(SHADER_LIT);
  if (const auto found = root.find("shader"); found != root.end()) {
    if (!reflect::ReadString(*found, "/shader", ctx, shader)) return nullptr;
    // Checked before creation because Material's constructor would only log the name and carry on
    // as lit.
    if (!IsKnownShader(shader)) {
      ctx.Error("/shader", "unknown shader \"" + shader + "\" (expected " + KnownShaders() + ")");
      return nullptr;
    }
  }
  auto material = Material::Create(shader);
  material->SetName(load.name);
  for (const auto type : {Material::PropertyType::Color, Material::PropertyType::Float,
                          Material::PropertyType::Vector}) {
    ReadSection(root, type, ctx, *material);
  }
  bool flag = false;
  if (const auto found = root.find("doubleSided"); found != root.end()) {
    if (reflect::ReadBool(*found, "/doubleSided", ctx, flag)) material->SetDoubleSided(flag);
  }
  if (const auto found = root.find("transparent"); found != root.end()) {
    if (reflect::ReadBool(*found, "/transparent", ctx, flag)) material->SetForceTransparent(flag);
  }
  return std::make_unique<MaterialAsset>(std::move(material));
}

}  // namespace

void RegisterMaterialFormat(Registry& registry) {
  registry.RegisterAssetFormat(std::string(MaterialAsset::FORMAT), LoadMaterial);
}

void SetSceneSky(Scene& scene, const MaterialAsset* sky) {
  // An asset that holds no material is treated like a null one.
  if (!sky || !sky->Shared()) return;
  RenderWorld::Of(scene).SetSkyMaterial(sky->Shared());
}

}  // namespace platform
