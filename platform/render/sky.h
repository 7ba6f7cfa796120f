#pragma once

#include <memory>

#include "platform/core/color.h"
#include "platform/render/material.h"

namespace platform {

// The pastel gradient of a scene that sets no sky.
inline constexpr Color DEFAULT_SKY_TOP{0.42f, 0.68f, 1.0f};
inline constexpr Color DEFAULT_SKY_HORIZON{1.0f, 0.85f, 0.92f};
inline constexpr Color DEFAULT_SKY_BOTTOM{0.98f, 0.78f, 0.86f};

// A "sky" material: a vertical gradient from `top` (straight up) through `horizon` to `bottom`
// (straight down). A level makes one and hands it to RenderWorld::SetSkyMaterial.
std::shared_ptr<Material> MakeSkyMaterial(const Color& top, const Color& horizon,
                                          const Color& bottom);

}  // namespace platform
