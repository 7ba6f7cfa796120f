#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace platform {

class Prefs;

// Where the window was when the player last left it, kept with the rest of the prefs.
inline constexpr std::string_view PREF_WINDOW_X = "WindowX";
inline constexpr std::string_view PREF_WINDOW_Y = "WindowY";
inline constexpr std::string_view PREF_WINDOW_WIDTH = "WindowWidth";
inline constexpr std::string_view PREF_WINDOW_HEIGHT = "WindowHeight";

// A saved size below this is raised to it: a window too small to tap in helps nobody.
inline constexpr int WINDOW_MIN_WIDTH = 240;
inline constexpr int WINDOW_MIN_HEIGHT = 320;
// Beyond these a stored field is no window's and is dropped (X11 keeps coordinates in 16 bits).
inline constexpr int WINDOW_SIZE_HIGHEST = 16384;
inline constexpr int WINDOW_COORDINATE_LIMIT = 32767;
// A saved window must show at least this much of itself on a display to come back there.
inline constexpr int WINDOW_MIN_VISIBLE = 48;
// The window is saved once it has stayed put this long: a drag across the screen is one save.
inline constexpr double WINDOW_SETTLE_SECONDS = 0.5;

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowRect&) const = default;
};

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct SavedWindow {
  std::optional<int> x, y, width, height;
};

// The window's fields of the prefs. One that no window could have (a size of 0 or less or past
// WINDOW_SIZE_HIGHEST, a coordinate past WINDOW_COORDINATE_LIMIT) is removed from the prefs with
// a line naming the file and the field; every other value stays.
SavedWindow ReadSavedWindow(Prefs& prefs);

struct PlacementRequest {
  SavedWindow saved;
  std::optional<WindowSize> given;       // --size: wins over the saved size for this run
  WindowSize fallback;                   // no size saved or given
  std::span<const WindowRect> displays;  // each display's usable bounds, the primary first
};

struct WindowPlacement {
  std::optional<WindowRect> at;  // position and size; no position: centred on the primary display
  WindowSize size;
  bool operator==(const WindowPlacement&) const = default;
};

// Where the window opens: at its saved place when that still lies on a display, else centred; a
// saved size is kept within WINDOW_MIN_* and the usable bounds of the display it opens on (and a
// window made smaller to fit is pulled onto it). A given size is used as it is.
WindowPlacement PlaceWindow(const PlacementRequest& request);

// Follows the plain window (not fullscreen, maximised or minimised) frame by frame and writes
// where the player left it once it has settled, and at quit. Only what the player changed is
// written: a window only moved keeps the saved size, so a --size run saves no size.
class WindowPlacementMemory {
 public:
  void Observe(const WindowRect& rect, bool plainWindow, double seconds);
  // Writes a change that has settled for WINDOW_SETTLE_SECONDS.
  void WriteSettled(Prefs& prefs, double seconds);
  // Writes any change now (at quit).
  void WriteNow(Prefs& prefs);
  // The last rectangle of the plain window, to return to from fullscreen.
  const std::optional<WindowRect>& LastPlain() const { return _latest; }

 private:
  std::optional<WindowRect> _written;  // what the prefs hold, or what the window opened at
  std::optional<WindowRect> _latest;
  double _changedAt = 0.0;
};

}  // namespace platform
