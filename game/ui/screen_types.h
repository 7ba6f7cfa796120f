#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The screens: start (with its sound switches), in-run (with its coin flight), win (with its
// count-up) and fail, and the level label.
void RegisterScreenTypes(platform::Registry& registry);

}  // namespace game
