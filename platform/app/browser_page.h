#pragma once

#include <optional>

namespace platform {

// The notch and the home bar in drawable pixels, as the page around a browser build reads them
// from the screen's safe-area insets now (they change when the phone turns).
struct SafeArea {
  float top = 0.0f;
  float bottom = 0.0f;
};

// Nothing outside a browser, or before the page has measured.
std::optional<SafeArea> PageSafeArea();

}  // namespace platform
