#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/life.h"
#include "platform/core/math.h"

namespace platform {

// The shaders a material can name. Each offers the properties listed; a new material starts with
// its shader's defaults, so every listed property can be read and tweened at once.
//   "lit"       _BaseColor, _EmissionColor, _Smoothness
//   "slime"     lit + _RimColor, _SquishOffset (vector: squashes the mesh towards that offset)
//   "pickup"    lit + _SquishFactor, _NoiseScale, _WaveSpeed, _DeformScale (a wobbling gem)
//   "unlit"     _BaseColor
//   "particles" _BaseColor (multiplies each particle's colour), _Smoothness (a highlight; 0 none)
//   "sky"       _TopColor, _HorizonColor, _BottomColor
// Lit-family materials whose "_BaseColor" alpha is below 1 are drawn blended, back to front
// (a fading obstacle); the others are opaque.
inline constexpr std::string_view SHADER_LIT = "lit";
inline constexpr std::string_view SHADER_SLIME = "slime";
inline constexpr std::string_view SHADER_PICKUP = "pickup";
inline constexpr std::string_view SHADER_UNLIT = "unlit";
inline constexpr std::string_view SHADER_PARTICLES = "particles";
inline constexpr std::string_view SHADER_SKY = "sky";

bool IsKnownShader(std::string_view shader);

// A shader name and its named colour, float and vector properties. Renderers share materials by
// std::shared_ptr; a component that recolours only its own object makes a copy (Clone) first.
// A copy has a life of its own: Refs to the original do not see it.
class Material : public Tracked {
 public:
  enum class PropertyType : std::uint8_t { Color, Float, Vector };

  // An unknown shader name is logged ("render.material.unknown_shader") and drawn as "lit".
  explicit Material(std::string_view shader = SHADER_LIT);
  Material(const Material& other);
  Material& operator=(const Material& other);

  static std::shared_ptr<Material> Create(std::string_view shader = SHADER_LIT);
  std::shared_ptr<Material> Clone() const;

  const std::string& Shader() const { return _shader; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  // Unique among every material made by this process (copies get their own); a sort key.
  std::uint32_t Id() const { return _id; }

  bool HasProperty(std::string_view name) const;
  // Reads give zero (transparent black) for a property the material does not have.
  Color GetColor(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  Vec4 GetVector(std::string_view name) const;
  // Writes add the property when it is missing.
  void SetColor(std::string_view name, const Color& value);
  void SetFloat(std::string_view name, float value);
  void SetVector(std::string_view name, const Vec4& value);

  // Shorthands for "_BaseColor".
  Color BaseColor() const { return GetColor("_BaseColor"); }
  void SetBaseColor(const Color& c) { SetColor("_BaseColor", c); }

  // Drawn blended after the opaque scene: a lit-family material with base alpha below 1, or any
  // material marked so.
  bool IsTransparent() const;
  void SetForceTransparent(bool on) { _forceTransparent = on; }

  // Both faces drawn (and lit from the side that faces the camera): thin sheets, open meshes.
  bool DoubleSided() const { return _doubleSided; }
  void SetDoubleSided(bool on) { _doubleSided = on; }

  struct Property {
    std::string name;
    PropertyType type;
    Vec4 value;
  };
  const std::vector<Property>& Properties() const { return _properties; }

 private:
  const Property* Find(std::string_view name) const;
  void Set(std::string_view name, PropertyType type, const Vec4& value);

  std::string _shader;
  std::string _name;
  std::vector<Property> _properties;
  std::uint32_t _id;
  bool _forceTransparent = false;
  bool _doubleSided = false;
};

}  // namespace platform
