#pragma once

#include "platform/app/focus_pause.h"
#include "platform/input/input_frame_builder.h"
#include "platform/input/sdl_input.h"

namespace platform {

// One event of the window's queue (a `const SDL_Event*`, untyped so that no SDL type reaches
// this header) as the window loop takes it: input goes to `input`, losing focus or being
// minimised (or a browser tab being hidden) holds the game clock through `focus` (and lifts whatever was held), coming back
// resumes it. True when the player asked to quit.
bool HandleWindowEvent(const void* sdlEvent, const WindowMetrics& metrics, InputFrameBuilder& input,
                       FocusPause& focus);

}  // namespace platform
