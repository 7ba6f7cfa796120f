#pragma once

#include <string_view>

namespace platform {
class Scene;
}  // namespace platform

namespace game {

// The player's "reduce motion" choice, stored with the progress: 1 keeps the camera still on a
// hit, 0 (the default) lets it kick. Anything but 0 counts as on.
inline constexpr std::string_view REDUCE_MOTION_KEY = "ReduceMotion";

bool ReduceMotion(platform::Scene& scene);
void SetReduceMotion(platform::Scene& scene, bool reduce);

}  // namespace game
