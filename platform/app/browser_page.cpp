#include "platform/app/browser_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

std::optional<SafeArea> PageSafeArea() {
#ifdef __EMSCRIPTEN__
  // The page keeps Module.slimelineSafeArea up to date on every resize and turn.
  const double top = EM_ASM_DOUBLE({
    const area = Module.slimelineSafeArea;
    return area ? area.top : -1;
  });
  const double bottom = EM_ASM_DOUBLE({
    const area = Module.slimelineSafeArea;
    return area ? area.bottom : -1;
  });
  if (!(top >= 0.0 && bottom >= 0.0 && top < 100000.0 && bottom < 100000.0)) return std::nullopt;
  return SafeArea{.top = static_cast<float>(top), .bottom = static_cast<float>(bottom)};
#else
  return std::nullopt;
#endif
}

}  // namespace platform
