#include "platform/app/window_events.h"

#include <SDL.h>

namespace platform {

bool HandleWindowEvent(const void* sdlEvent, const WindowMetrics& metrics, InputFrameBuilder& input,
                       FocusPause& focus) {
  FeedSdlEvent(input, sdlEvent, metrics);
  const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
  if (event.type == SDL_QUIT) return true;
  if (event.type != SDL_WINDOWEVENT) return false;
  const Uint8 kind = event.window.event;
  // A browser tab that is hidden sends HIDDEN; it may keep its focus.
  if (kind == SDL_WINDOWEVENT_FOCUS_LOST || kind == SDL_WINDOWEVENT_MINIMIZED ||
      kind == SDL_WINDOWEVENT_HIDDEN) {
    // A minimised window may keep its focus: nothing held stays held while we cannot see it.
    input.ReleaseAll();
    focus.Away();
  }
  if (kind == SDL_WINDOWEVENT_FOCUS_GAINED || kind == SDL_WINDOWEVENT_RESTORED ||
      kind == SDL_WINDOWEVENT_SHOWN) {
    focus.Back();
  }
  return false;
}

}  // namespace platform
