#pragma once

#include <memory>
#include <string_view>

#include "platform/data/asset.h"
#include "platform/render/material.h"

namespace platform {

class Registry;
class Scene;

// A material loaded from the content folder:
//   {"format": "slimeline-material", "version": 1, "shader": "lit",
//    "colors": {"_BaseColor": "#FF88AA"}, "floats": {"_Smoothness": 0.7},
//    "vectors": {"_SquishOffset": [0, 0, 0, 0]}, "doubleSided": false, "transparent": false}
// Only the properties the shader offers may be named (see material.h); the rest keep the
// shader's defaults. Every renderer that names the asset shares its one Material; a component
// that recolours its own object copies it first (MeshRenderer::GetMaterial, Material::Clone).
class MaterialAsset final : public Asset {
 public:
  static constexpr std::string_view FORMAT = "slimeline-material";
  static constexpr int VERSION = 1;

  explicit MaterialAsset(std::shared_ptr<Material> material) : _material(std::move(material)) {}

  const std::shared_ptr<Material>& Shared() const { return _material; }

 private:
  std::shared_ptr<Material> _material;
};

// Lets the asset store load "slimeline-material" files.
void RegisterMaterialFormat(Registry& registry);

// Makes `sky` (a "sky" material asset) the scene's sky; null leaves the sky as it was. A material
// of another shader is refused with a warning, and the old sky stays.
void SetSceneSky(Scene& scene, const MaterialAsset* sky);

}  // namespace platform
