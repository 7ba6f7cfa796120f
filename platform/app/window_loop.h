#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/draw_list_2d.h"
#include "platform/core/scene.h"
#include "platform/input/input_recording.h"

namespace platform {

struct WindowDesc {
  std::string title = "Slimeline";
  int width = 540;  // window points; portrait by default
  int height = 960;
  bool fullscreen = false;  // desktop fullscreen
  bool vsync = true;
  int samples = 4;  // multisampling; dropped when the display cannot do it
  std::function<const DrawList2D*()> overlay;  // the 2-D layer for each frame; may be empty
  // Told the drawable size in pixels before each frame (the UI canvas lays out to it); may be
  // empty. The render world's screen size is set either way.
  std::function<void(int width, int height)> screenSize;
  // Asked between frames; a scene returned replaces the one running from the next frame on (a
  // reload of the content made it; the old one is gone). May be empty.
  std::function<Scene*()> nextScene;
  // Asked before each frame; a frame returned is played instead of the window's input and wall
  // time (a replay). May be empty.
  std::function<std::optional<RecordedFrame>()> playedFrame;
  // Called after each frame has run, before it is drawn. May be empty.
  std::function<void(Scene&)> afterFrame;
  // Opens where the player left the window last time and keeps where it is left this time, in
  // the scene's prefs. Off for windows that are not the game's own (a demo).
  bool rememberPlacement = false;
  // The size above was asked for (--size): it wins over the saved one for this run.
  bool sizeGiven = false;
};

enum class WindowResult {
  Closed,     // the player closed the window; quit hooks ran
  NoDisplay,  // there is no display to open a window on; nothing ran
  Failed,     // the window or its GL context could not be made; nothing ran
};

// True when the environment names a display (X11's DISPLAY or WAYLAND_DISPLAY).
bool HasDisplay();

// Opens the window and runs the scene until the window closes: each frame fills the scene's
// Input from the window's events, advances the scene by the wall time and draws it. Losing focus
// or being minimised pauses the game clock; coming back resumes it. F11 switches fullscreen on and
// off, back to the window as it was. Closing runs Scene::Quit.
WindowResult RunWindow(Scene& scene, const WindowDesc& desc, std::string& error);

}  // namespace platform
