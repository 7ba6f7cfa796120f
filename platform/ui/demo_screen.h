#pragma once

#include "platform/core/life.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/drag_surface.h"
#include "platform/ui/label.h"

namespace platform {

// The handles a test or the app needs from the toolkit's demo screen.
struct UiDemoScreen {
  Ref<Object> root;
  Ref<Label> coins;        // "{0}<sprite index=0>", counts up with each tap on the play button
  Ref<Label> dragReadout;  // the last drag delta in pixels
  Ref<Button> play;
  Ref<Button> locked;  // not interactable
  Ref<DragSurface> surface;
};

// Builds a screen that shows every element of the toolkit (images, sprites, nine-slice buttons,
// rounded panels, canvas groups, rich text with sprites and colours, a drag surface) over a pastel
// backdrop, for `slimeline --demo ui` and its screenshot.
UiDemoScreen BuildUiDemoScreen(Scene& scene);

}  // namespace platform
