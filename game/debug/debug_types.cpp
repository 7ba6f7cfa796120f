/*
 * Registers the debug components by name; being a friend of BodyDebugCut, the function can expose
 * its private cut fraction, with a range of 0 to 1.
 */
#include "game/debug/debug_types.h"

#include "game/debug/body_debug_cut.h"
#include "game/debug/debug_keys.h"
#include "platform/data/registry.h"

namespace game {

void RegisterDebugTypes(platform::Registry& registry) {
  registry.Register<DebugKeys>("DebugKeys");
  registry.Register<BodyDebugCut>("BodyDebugCut")
      .Field("_cutFraction", &BodyDebugCut::_cutFraction, platform::Range{0, 1});
}

}  // namespace game
