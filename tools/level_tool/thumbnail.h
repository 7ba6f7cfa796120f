#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/data/content_paths.h"
#include "platform/data/data_error.h"

namespace tools {

struct ThumbnailOptions {
  // --content, else the build tree's content/, else the installed one.
  platform::ContentSearch content;
  std::string level;   // a level file or its asset name ("levels/level1"); unused with `all`
  bool all = false;    // every level of the level list, and a contact sheet of them
  std::string output;  // the PNG; with `all` the folder that takes one per level and the sheet
  int width = 540;
  int height = 960;
};

struct ThumbnailReport {
  std::vector<std::string> written;  // the files written, in order
  platform::ErrorList errors;        // a broken level: its file:line: /pointer: message lines
  std::string fatal;                 // anything else that stopped the pictures
};

// The contact sheet's file name inside the `all` folder.
inline constexpr const char* CONTACT_SHEET_FILE = "levels.png";

// Off-screen pictures of whole levels from above, drawn by the game's own renderer: the road,
// pickups, barriers with the paths their moving parts sweep, and the finish ramp.
ThumbnailReport WriteThumbnails(const ThumbnailOptions& options);

// "540x960" as a width and a height of 1 to 16384 pixels; nothing, with `error` saying what was
// expected, for anything else.
std::optional<std::pair<int, int>> ParseImageSize(const std::string& text, std::string& error);

// Where a camera looking straight down stands to see all of `min`..`max` (world space) on a
// screen of `aspect` (width over height) with a vertical field of view of `fieldOfView` degrees.
// The area's long side lies along the screen's long side.
struct TopDownView {
  platform::Vec3 position{0.0f};
  platform::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float nearClip = 0.3f;
  float farClip = 400.0f;
};
TopDownView FrameFromAbove(const platform::Vec3& min, const platform::Vec3& max, float aspect,
                           float fieldOfView);

}  // namespace tools
