/*
 * Loads the font and sprite atlas as one bundle and shares a read-only copy.
 */
#include "platform/ui/ui_resources.h"

namespace platform {

std::shared_ptr<const UiResources> UiResources::Build() {
  auto resources = std::make_shared<UiResources>();
  resources->font = Font::LoadDefault();
  resources->sprites = SpriteAtlas::BuildDefault();
  return resources;
}

std::shared_ptr<const UiResources> UiResources::Shared() {
  // Initialised once, even if several threads arrive together.
  static const std::shared_ptr<const UiResources> SHARED = Build();
  return SHARED;
}

}  // namespace platform
