#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The runner, its parts, the road it follows, the drag area, the camera and the head's pose.
void RegisterRunnerTypes(platform::Registry& registry);

}  // namespace game
