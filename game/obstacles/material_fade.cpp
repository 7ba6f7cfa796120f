/*
 * Lets one object's material be faded alone: OwnMaterialCopy puts a clone in one slot of the
 * renderer, and FadeColor or FadeFloat then tweens a named property of it.
 */
#include "game/obstacles/material_fade.h"

#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tweens.h"

namespace game {

platform::Material* OwnMaterialCopy(platform::MeshRenderer& renderer, std::size_t index) {
  const std::vector<std::shared_ptr<platform::Material>>& shared = renderer.SharedMaterials();
  if (index >= shared.size() || !shared[index]) return nullptr;
  // The list is copied because the renderer hands out a const reference to its own; the other
  // slots keep sharing their materials.
  std::vector<std::shared_ptr<platform::Material>> materials = shared;
  materials[index] = materials[index]->Clone();
  platform::Material* copy = materials[index].get();
  renderer.SetSharedMaterials(std::move(materials));
  return copy;
}

platform::Tween FadeColor(platform::Tweens& tweens, platform::Material& material,
                          std::string_view property, const platform::Color& to, float seconds) {
  // The lambdas outlive this call, so they hold the material's address and the name's view by
  // value; SetTarget ties the tween to the material they write to.
  platform::Material* m = &material;
  return tweens
      .ColorTo([m, property] { return m->GetColor(property); },
               [m, property](const platform::Color& c) { m->SetColor(property, c); }, to, seconds)
      .SetTarget(material);
}

platform::Tween FadeFloat(platform::Tweens& tweens, platform::Material& material,
                          std::string_view property, float to, float seconds) {
  platform::Material* m = &material;
  return tweens
      .FloatTo([m, property] { return m->GetFloat(property); },
               [m, property](float value) { m->SetFloat(property, value); }, to, seconds)
      .SetTarget(material);
}

}  // namespace game
