#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// Makes every component, data asset and record of the game known to the content loader. Called
// once at start-up, before any content is loaded.
void RegisterGameTypes(platform::Registry& registry);
// The engine's types and the game's: everything a content file of the game may name.
void RegisterAllTypes(platform::Registry& registry);

}  // namespace game
