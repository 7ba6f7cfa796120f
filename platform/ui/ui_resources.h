#pragma once

#include <memory>

#include "platform/ui/font.h"
#include "platform/ui/sprite_atlas.h"

namespace platform {

// What every label and image draws with: the font's glyph atlas and the sprite atlas.
struct UiResources {
  std::unique_ptr<Font> font;
  std::unique_ptr<SpriteAtlas> sprites;

  // Loads the default font and draws the sprites (a few tens of milliseconds).
  static std::shared_ptr<const UiResources> Build();
  // Built on first use and kept for the life of the process: the data never changes, so every
  // scene (and every test) can share one copy.
  static std::shared_ptr<const UiResources> Shared();
};

}  // namespace platform
