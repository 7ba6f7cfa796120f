#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The sound packs and the music player.
void RegisterSoundTypes(platform::Registry& registry);

}  // namespace game
