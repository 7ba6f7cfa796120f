#include "game/game_types.h"

#include "game/audio/sound_types.h"
#include "game/body/body_types.h"
#include "game/control/control_types.h"
#include "game/core/core_types.h"
#include "game/debug/debug_types.h"
#include "game/finish/finish_types.h"
#include "game/obstacles/obstacle_types.h"
#include "game/runner/runner_types.h"
#include "game/ui/screen_types.h"
#include "platform/app/engine_types.h"

namespace game {

// Each folder lists its own types and their fields, as the engine's folders do; here they only
// come together, lowest layer first.
void RegisterGameTypes(platform::Registry& registry) {
  RegisterCoreTypes(registry);
  RegisterSoundTypes(registry);
  RegisterFinishTypes(registry);
  RegisterRunnerTypes(registry);
  RegisterBodyTypes(registry);
  RegisterObstacleTypes(registry);
  RegisterControlTypes(registry);
  RegisterScreenTypes(registry);
  RegisterDebugTypes(registry);
}

void RegisterAllTypes(platform::Registry& registry) {
  platform::RegisterEngineTypes(registry);
  RegisterGameTypes(registry);
}

}  // namespace game
