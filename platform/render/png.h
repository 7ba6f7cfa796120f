#pragma once

#include <string>

#include "platform/core/draw_list_2d.h"

namespace platform {

// Writes an RGBA8 image as a PNG. The file is written beside its destination and renamed over
// it, so a failed write leaves any old file whole. False, with the reason in `error` naming the
// file, when the image is malformed or the file cannot be written.
bool WritePng(const std::string& path, const ImageData& image, std::string& error);

}  // namespace platform
