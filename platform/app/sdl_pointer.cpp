/*
 * Folds one frame's events, in queue order, into a pointer state that outlives the call: position,
 * presence and the held button carry over from earlier frames, while the delta and the two edge
 * flags cover this batch alone.
 */
#include "platform/app/sdl_pointer.h"

#include <SDL.h>

namespace platform {

void ApplyPointerEvents(const SDL_Event* events, std::size_t count, float pixelScale,
                        PointerState& pointer) {
  pointer.wentDown = false;
  pointer.wentUp = false;
  pointer.delta = Vec2(0.0f);
  for (std::size_t i = 0; i < count; ++i) {
    const SDL_Event& e = events[i];
    switch (e.type) {
      case SDL_MOUSEMOTION: {
        const Vec2 position =
            Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * pixelScale;
        // The first motion after an absence only sets the position; measuring from the stale one
        // would report a jump.
        if (pointer.present) pointer.delta += position - pointer.position;
        pointer.position = position;
        pointer.present = true;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        pointer.position =
            Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * pixelScale;
        pointer.present = true;
        pointer.down = true;
        pointer.wentDown = true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        pointer.down = false;
        pointer.wentUp = true;
        break;
      case SDL_WINDOWEVENT:
        // A leave while the button is held keeps the pointer present, so later motion still adds
        // to the delta.
        if (e.window.event == SDL_WINDOWEVENT_LEAVE && !pointer.down) pointer.present = false;
        break;
      default:
        break;
    }
  }
}

}  // namespace platform
