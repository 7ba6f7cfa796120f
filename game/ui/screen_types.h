#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The start and fail screens and the level label.
void RegisterScreenTypes(platform::Registry& registry);

}  // namespace game
