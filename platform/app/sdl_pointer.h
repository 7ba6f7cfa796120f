#pragma once

#include <cstddef>

#include "platform/input/input.h"

union SDL_Event;

namespace platform {

// The seam between the window's events and the pointer the game reads: turns one frame's SDL
// events into the primary pointer (the mouse; touches reach it as SDL's emulated mouse).
// `pixelScale` is drawable pixels per window point (2 on a typical high-DPI screen). Clears the
// per-frame flags and the delta first.
void ApplyPointerEvents(const SDL_Event* events, std::size_t count, float pixelScale,
                        PointerState& pointer);

}  // namespace platform
