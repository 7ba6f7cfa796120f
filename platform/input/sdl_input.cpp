/*
 * Turns SDL events into calls on the frame builder, so that code above it deals in Key codes and
 * drawable pixels. FeedSdlEvent switches on the event type, passes key and button codes through a
 * mapping that may yield nothing, and converts positions with the caller's window metrics. It
 * keeps no state of its own: what is held or pressed lives in the builder, and SDL keeps the
 * opened controllers. A controller is opened on its added event and looked up again by id on its
 * removed event.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "platform/core/log.h"

namespace platform {

namespace {

// Works on keycodes, which follow the keyboard layout, so Key::W is the key that types w wherever
// it sits. Unlisted keys give nothing and the caller drops them.
std::optional<Key> MapKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_a:
      return Key::A;
    case SDLK_d:
      return Key::D;
    case SDLK_w:
      return Key::W;
    case SDLK_s:
      return Key::S;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_r:
      return Key::R;
    case SDLK_p:
      return Key::P;
    case SDLK_F1:
      return Key::F1;
    case SDLK_F2:
      return Key::F2;
    case SDLK_F3:
      return Key::F3;
    case SDLK_F4:
      return Key::F4;
    case SDLK_F11:
      return Key::F11;
    case SDLK_F12:
      return Key::F12;
    case SDLK_AC_BACK:
      return Key::Back;
    default:
      return std::nullopt;
  }
}

// The d-pad gives the arrow codes, so the builder's pad button calls receive those as well as the
// Pad codes.
std::optional<Key> MapPadButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B:
      return Key::PadB;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::Down;
    default:
      return std::nullopt;
  }
}

// SDL's axes run from -32768 to 32767 with +y down.
float AxisValue(Sint16 value) { return std::max(static_cast<float>(value) / 32767.0f, -1.0f); }

// Scales window coordinates up to drawable pixels: a window 800 wide with a 1600 wide drawable
// gives a scale of 2, so x = 100 becomes 200. If any size is zero the scale stays 1, which avoids
// dividing by zero.
Vec2 MouseToPixels(int x, int y, const WindowMetrics& metrics) {
  Vec2 scale(1.0f);
  if (metrics.windowSize.x > 0.0f && metrics.windowSize.y > 0.0f && metrics.drawableSize.x > 0.0f &&
      metrics.drawableSize.y > 0.0f) {
    scale = metrics.drawableSize / metrics.windowSize;
  }
  return Vec2(static_cast<float>(x), static_cast<float>(y)) * scale;
}

// SDL reports touches normalised to [0, 1] over the window.
Vec2 TouchToPixels(float x, float y, const WindowMetrics& metrics) {
  return Vec2(x, y) * metrics.drawableSize;
}

}  // namespace

void FeedSdlEvent(InputFrameBuilder& builder, const void* sdlEvent, const WindowMetrics& metrics) {
  // A null event is ignored, but a non-null pointer must really point to an SDL_Event, as the cast
  // cannot check it.
  if (!sdlEvent) return;
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      builder.MouseMoved(MouseToPixels(e.motion.x, e.motion.y, metrics));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      const Vec2 position = MouseToPixels(e.button.x, e.button.y, metrics);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        builder.MouseDown(position);
      } else {
        builder.MouseUp(position);
      }
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      const Vec2 position = TouchToPixels(e.tfinger.x, e.tfinger.y, metrics);
      const auto finger = static_cast<std::int64_t>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        builder.TouchDown(finger, position);
      } else if (e.type == SDL_FINGERMOTION) {
        builder.TouchMoved(finger, position);
      } else {
        builder.TouchUp(finger, position);
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (const auto key = MapKey(e.key.keysym.sym)) {
        if (e.type == SDL_KEYDOWN) {
          // SDL sends further key-down events while a key is held; the flag lets the builder tell
          // those from a fresh press.
          builder.KeyDown(*key, e.key.repeat != 0);
        } else {
          builder.KeyUp(*key);
        }
      }
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        builder.StickMoved(StickAxis::X, AxisValue(e.caxis.value));
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // Negated so that up is positive: a stick pushed fully up reads -32768, which AxisValue
        // clamps to -1 and this turns into +1.
        builder.StickMoved(StickAxis::Y, -AxisValue(e.caxis.value));
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const auto key = MapPadButton(e.cbutton.button)) {
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
          builder.PadButtonDown(*key);
        } else {
          builder.PadButtonUp(*key);
        }
      }
      return;
    case SDL_CONTROLLERDEVICEADDED:
      // Sent for the controllers present at start too: one path for plugged in now and before.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // SDL may return null for the name, so a fallback word goes to the log instead.
        LogInfo("input.gamepad.added", "game controller \"{}\" connected",
                SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed");
      } else {
        LogWarning("input.gamepad.open", "cannot open game controller {}: {}", e.cdevice.which,
                   SDL_GetError());
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Here the event carries an instance id, while the added event carries a device index; the
      // two are not interchangeable, hence the lookup by id.
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
        SDL_GameControllerClose(pad);
      }
      LogInfo("input.gamepad.removed", "game controller disconnected");
      // Runs whether or not the lookup found an open controller.
      builder.PadLost();
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) builder.MouseLeft();
      // Keys let go while another window has the focus send no release here, so a held key would
      // otherwise stay down.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) builder.ReleaseAll();
      return;
    default:
      return;
  }
}

}  // namespace platform
