/*
 * Builds a sky material by setting three colours on a new material that uses the sky shader.
 */
#include "platform/render/sky.h"

namespace platform {

std::shared_ptr<Material> MakeSkyMaterial(const Color& top, const Color& horizon,
                                          const Color& bottom) {
  auto sky = Material::Create(SHADER_SKY);
  sky->SetColor("_TopColor", top);
  sky->SetColor("_HorizonColor", horizon);
  sky->SetColor("_BottomColor", bottom);
  return sky;
}

}  // namespace platform
