#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The finish ramp.
void RegisterFinishTypes(platform::Registry& registry);

}  // namespace game
