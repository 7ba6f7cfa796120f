#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/color.h"
#include "platform/tween/tween.h"

namespace platform {
class Material;
class MeshRenderer;
class Tweens;
}  // namespace platform

namespace game {

// Gives `renderer` its own copy of its material `index` and returns it (nullptr when there is
// none), so that a fade never reaches the other objects that share the material.
platform::Material* OwnMaterialCopy(platform::MeshRenderer& renderer, std::size_t index);

// Tweens a colour or a float property of a material; the tween ends with the material. The
// property's name must outlive the tween (a literal).
platform::Tween FadeColor(platform::Tweens& tweens, platform::Material& material,
                          std::string_view property, const platform::Color& to, float seconds);
platform::Tween FadeFloat(platform::Tweens& tweens, platform::Material& material,
                          std::string_view property, float to, float seconds);

}  // namespace game
