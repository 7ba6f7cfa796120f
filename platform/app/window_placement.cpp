/*
 * Chooses where the window opens and decides which later changes reach the prefs. ReadSavedWindow
 * filters the stored fields, and PlaceWindow combines them with the requested size and the
 * displays without touching prefs or the window. While the window runs, WindowPlacementMemory
 * compares the latest plain rectangle with a baseline and writes only the difference. Observe has
 * to come before either write, since it supplies both rectangles.
 */
#include "platform/app/window_placement.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace platform {

namespace {

std::optional<int> ReadField(Prefs& prefs, std::string_view key, int lowest, int highest,
                             std::string_view expected) {
  // A missing key is normal and gives no warning.
  if (!prefs.HasKey(key)) return std::nullopt;
  const int value = prefs.GetInt(key);
  if (value >= lowest && value <= highest) return value;
  const std::string file = prefs.FilePath().empty() ? "prefs" : prefs.FilePath().string();
  LogWarning("prefs.window", "{}: {} {}: expected {}; dropped it and kept the rest", file, key,
             value, expected);
  // With the key gone, a later read takes the silent path above.
  prefs.DeleteKey(key);
  return std::nullopt;
}

// How far two spans [a, a + aLength) and [b, b + bLength) overlap, or 0.
long Overlap(long a, long aLength, long b, long bLength) {
  return std::max(0L, std::min(a + aLength, b + bLength) - std::max(a, b));
}

// Both axes must pass: on a display spanning x 0 to 1920, a window at x 1900 shows only 20 columns
// and fails, whatever its height.
bool ShowsOn(const WindowRect& window, const WindowRect& display) {
  return Overlap(window.x, window.width, display.x, display.width) >= WINDOW_MIN_VISIBLE &&
         Overlap(window.y, window.height, display.y, display.height) >= WINDOW_MIN_VISIBLE;
}

// Within [lowest, highest], or at `lowest` when the span cannot hold it.
int Fit(int value, int lowest, int highest) { return std::max(lowest, std::min(value, highest)); }

}  // namespace

SavedWindow ReadSavedWindow(Prefs& prefs) {
  const std::string size = fmt::format("a size from 1 to {} pixels", WINDOW_SIZE_HIGHEST);
  const std::string coordinate =
      fmt::format("a position from -{0} to {0} pixels", WINDOW_COORDINATE_LIMIT);
  SavedWindow saved;
  saved.x = ReadField(prefs, PREF_WINDOW_X, -WINDOW_COORDINATE_LIMIT, WINDOW_COORDINATE_LIMIT,
                      coordinate);
  saved.y = ReadField(prefs, PREF_WINDOW_Y, -WINDOW_COORDINATE_LIMIT, WINDOW_COORDINATE_LIMIT,
                      coordinate);
  saved.width = ReadField(prefs, PREF_WINDOW_WIDTH, 1, WINDOW_SIZE_HIGHEST, size);
  saved.height = ReadField(prefs, PREF_WINDOW_HEIGHT, 1, WINDOW_SIZE_HIGHEST, size);
  return saved;
}

WindowPlacement PlaceWindow(const PlacementRequest& request) {
  const SavedWindow& saved = request.saved;
  // Width and height fall back separately, so one dropped field does not discard the other.
  WindowSize size =
      request.given.value_or(WindowSize{saved.width.value_or(request.fallback.width),
                                        saved.height.value_or(request.fallback.height)});
  const bool sizeFromPrefs = !request.given && (saved.width || saved.height);
  if (sizeFromPrefs) {
    size.width = std::max(size.width, WINDOW_MIN_WIDTH);
    size.height = std::max(size.height, WINDOW_MIN_HEIGHT);
  }

  // The display it opens on: the one it was left on, if that is still there.
  const WindowRect* display = request.displays.empty() ? nullptr : &request.displays.front();
  std::optional<WindowRect> at;
  if (saved.x && saved.y) {
    const WindowRect left{*saved.x, *saved.y, size.width, size.height};
    // A window straddling two displays belongs to the first one listed that shows enough of it.
    const auto found = std::find_if(request.displays.begin(), request.displays.end(),
                                    [&](const WindowRect& d) { return ShowsOn(left, d); });
    if (found != request.displays.end()) {
      display = &*found;
      at = left;
    }
  }
  if (sizeFromPrefs && display) {
    const WindowSize fitted{std::min(size.width, display->width),
                            std::min(size.height, display->height)};
    // Only a shrunken window is moved; one that fits may stay partly off the display. For example,
    // width 2000 at x 100 on a display 1920 wide from 0 becomes 1920, and x is fitted to 0..0.
    if (at && (fitted.width != size.width || fitted.height != size.height)) {
      at->x = Fit(at->x, display->x, display->x + display->width - fitted.width);
      at->y = Fit(at->y, display->y, display->y + display->height - fitted.height);
    }
    size = fitted;
  }
  if (at) {
    at->width = size.width;
    at->height = size.height;
  }
  return {.at = at, .size = size};
}

void WindowPlacementMemory::Observe(const WindowRect& rect, bool plainWindow, double seconds) {
  if (!plainWindow) return;
  // The first plain rectangle is the baseline, so merely opening the window saves nothing.
  if (!_written) _written = rect;
  if (_latest == rect) return;
  _latest = rect;
  // Each change restarts the settling time; an unchanged rectangle returned earlier.
  _changedAt = seconds;
}

void WindowPlacementMemory::WriteSettled(Prefs& prefs, double seconds) {
  if (seconds - _changedAt >= WINDOW_SETTLE_SECONDS) WriteNow(prefs);
}

void WindowPlacementMemory::WriteNow(Prefs& prefs) {
  // A window moved away and back before a write counts as unchanged.
  if (!_latest || !_written || *_latest == *_written) return;
  const WindowRect& now = *_latest;
  if (now.x != _written->x || now.y != _written->y) {
    prefs.SetInt(PREF_WINDOW_X, now.x);
    prefs.SetInt(PREF_WINDOW_Y, now.y);
  }
  if (now.width != _written->width || now.height != _written->height) {
    prefs.SetInt(PREF_WINDOW_WIDTH, now.width);
    prefs.SetInt(PREF_WINDOW_HEIGHT, now.height);
  }
  // Moves the baseline, or every later settled frame would write the same values again.
  _written = now;
}

}  // namespace platform
