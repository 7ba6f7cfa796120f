/*
 * Keeps a shader name with a short list of named Vec4 values. The constructor fills the list with
 * the shader's defaults, and the typed getters and setters convert to and from Vec4 and go through
 * Find and Set, which match by name. That default list also tells the asset loader which
 * properties a shader offers and of which type, so a property left out here cannot be named in a
 * content file.
 */
#include "platform/render/material.h"

#include <array>
#include <atomic>

#include "platform/core/log.h"
#include "platform/render/sky.h"

namespace platform {

namespace {

// Incremented before use, so the first material gets 1; atomic, so materials made on different
// threads get different ids.
std::atomic<std::uint32_t> g_lastMaterialId{0};

constexpr std::array<std::string_view, 6> KNOWN_SHADERS = {
    SHADER_LIT, SHADER_SLIME, SHADER_PICKUP, SHADER_UNLIT, SHADER_PARTICLES, SHADER_SKY};

bool IsLitFamily(std::string_view shader) {
  return shader == SHADER_LIT || shader == SHADER_SLIME || shader == SHADER_PICKUP;
}

}  // namespace

bool IsKnownShader(std::string_view shader) {
  for (std::string_view known : KNOWN_SHADERS) {
    if (known == shader) return true;
  }
  return false;
}

Material::Material(std::string_view shader) : _shader(shader), _id(++g_lastMaterialId) {
  // The name falls back before any default is set, so an unknown shader gets the full lit property
  // list.
  if (!IsKnownShader(_shader)) {
    LogError("render.material.unknown_shader",
             "material shader \"{}\" is unknown: expected one of lit, slime, pickup, unlit, "
             "particles, sky; drawing it as lit",
             _shader);
    _shader = SHADER_LIT;
  }
  if (_shader == SHADER_SKY) {
    SetColor("_TopColor", DEFAULT_SKY_TOP);
    SetColor("_HorizonColor", DEFAULT_SKY_HORIZON);
    SetColor("_BottomColor", DEFAULT_SKY_BOTTOM);
    return;
  }
  SetColor("_BaseColor", Color::White());
  if (_shader == SHADER_PARTICLES) {
    SetFloat("_Smoothness", 0.0f);
    // 1 draws flat tumbling flakes (confetti) instead of round beads.
    SetFloat("_Flakes", 0.0f);
    return;
  }
  // Only unlit stops here: it has _BaseColor and nothing else.
  if (!IsLitFamily(_shader)) return;
  SetColor("_EmissionColor", Color::Black());
  SetFloat("_Smoothness", 0.5f);
  if (_shader == SHADER_SLIME) {
    SetColor("_RimColor", Color(1.0f, 1.0f, 1.0f, 0.6f));
    SetVector("_SquishOffset", Vec4(0.0f));
  }
  if (_shader == SHADER_PICKUP) {
    SetFloat("_SquishFactor", 0.15f);
    SetFloat("_NoiseScale", 2.0f);
    SetFloat("_WaveSpeed", 3.0f);
    SetFloat("_DeformScale", 0.06f);
  }
}

Material::Material(const Material& other)
    : Tracked(other),
      _shader(other._shader),
      _name(other._name),
      _properties(other._properties),
      _id(++g_lastMaterialId),
      _forceTransparent(other._forceTransparent),
      _doubleSided(other._doubleSided) {}

// The id stays: assignment changes what this material holds, not which material it is, whereas the
// copy constructor takes a new id.
Material& Material::operator=(const Material& other) {
  if (this == &other) return *this;
  _shader = other._shader;
  _name = other._name;
  _properties = other._properties;
  _forceTransparent = other._forceTransparent;
  _doubleSided = other._doubleSided;
  return *this;
}

std::shared_ptr<Material> Material::Create(std::string_view shader) {
  return std::make_shared<Material>(shader);
}

std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

const Material::Property* Material::Find(std::string_view name) const {
  for (const Property& p : _properties) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

void Material::Set(std::string_view name, PropertyType type, const Vec4& value) {
  for (Property& p : _properties) {
    if (p.name == name) {
      // The type follows the last write: SetFloat on a colour turns it into a float with value (v,
      // 0, 0, 0).
      p.type = type;
      p.value = value;
      return;
    }
  }
  _properties.push_back(Property{std::string(name), type, value});
}

bool Material::HasProperty(std::string_view name) const { return Find(name) != nullptr; }

Color Material::GetColor(std::string_view name) const {
  const Property* p = Find(name);
  return p ? Color::FromVec4(p->value) : Color::Clear();
}

float Material::GetFloat(std::string_view name) const {
  const Property* p = Find(name);
  // The stored type is not checked: reading a colour as a float gives its first component.
  return p ? p->value.x : 0.0f;
}

Vec4 Material::GetVector(std::string_view name) const {
  const Property* p = Find(name);
  return p ? p->value : Vec4(0.0f);
}

void Material::SetColor(std::string_view name, const Color& value) {
  Set(name, PropertyType::Color, value.ToVec4());
}

void Material::SetFloat(std::string_view name, float value) {
  Set(name, PropertyType::Float, Vec4(value, 0.0f, 0.0f, 0.0f));
}

void Material::SetVector(std::string_view name, const Vec4& value) {
  Set(name, PropertyType::Vector, value);
}

bool Material::IsTransparent() const {
  if (_forceTransparent || _shader == SHADER_PARTICLES) return true;
  // Sky has no _BaseColor, so BaseColor() would give alpha 0 and the test below would call it
  // transparent.
  if (!IsLitFamily(_shader) && _shader != SHADER_UNLIT) return false;
  // Alpha 0.9995 still counts as opaque; 0.99 is blended.
  return BaseColor().a < 0.999f;
}

}  // namespace platform
