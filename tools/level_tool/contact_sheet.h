#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/draw_list_2d.h"
#include "platform/ui/font.h"

namespace tools {

// A caption drawn over a picture: the text on a dark band along the picture's top edge.
platform::DrawList2D CaptionOverlay(const platform::Font& font, std::string_view text, int width,
                                    int height);

// The pictures side by side in rows of `columns`, each in a cell of the largest picture's size,
// with a gap between cells; all of them RGBA8.
platform::ImageData ContactSheet(const std::vector<platform::ImageData>& pictures, int columns);

}  // namespace tools
