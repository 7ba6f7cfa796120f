#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/render/material_asset.h"

namespace platform {

// Makes its material the scene's sky whenever it is enabled: a level that carries one brings
// its sky with it. Without a material the sky stays as it was.
class SkySetter : public Component {
 public:
  const MaterialAsset* Material() const { return _material.Get(); }
  void SetMaterial(const Ref<MaterialAsset>& material);

 protected:
  void OnEnabled() override;

 private:
  Ref<MaterialAsset> _material;
};

}  // namespace platform
