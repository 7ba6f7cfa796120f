#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The steering controller.
void RegisterControlTypes(platform::Registry& registry);

}  // namespace game
