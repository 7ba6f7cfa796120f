#pragma once

#include <cstdint>
#include <string>

#include "platform/core/scene.h"

namespace game {

// A hash of where a run has got to: every object's transform (exact float bits), the body's
// height, the game state, the level and the coin balance. Two runs of the same level, seed and
// input give the same hash on any build, or one of them is not deterministic.
std::uint64_t RunStateHash(platform::Scene& scene);

// "state=0123456789abcdef", the line a headless run prints after its result.
std::string StateLine(std::uint64_t hash);

}  // namespace game
