/*
 * Applies its material as the scene's sky when enabled, or at once if set while active.
 */
#include "platform/render/sky_setter.h"

namespace platform {

void SkySetter::SetMaterial(const Ref<MaterialAsset>& material) {
  _material = material;
  if (IsActiveAndEnabled()) SetSceneSky(GetScene(), _material.Get());
}

void SkySetter::OnEnabled() { SetSceneSky(GetScene(), _material.Get()); }

}  // namespace platform
