#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The stretchy body, its colliders, the cut-off pieces and the sliceable head.
void RegisterBodyTypes(platform::Registry& registry);

}  // namespace game
