#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The development keys.
void RegisterDebugTypes(platform::Registry& registry);

}  // namespace game
