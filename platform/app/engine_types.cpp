/*
 * Fills the caller's registry by passing it to each engine module's registration function in turn.
 */
#include "platform/app/engine_types.h"

#include "platform/anim/anim_types.h"
#include "platform/audio/audio_types.h"
#include "platform/camera/camera_types.h"
#include "platform/path/path_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "platform/tween/tween_types.h"
#include "platform/ui/ui_types.h"

namespace platform {

// A further module whose types content should name needs its own call here, besides its
// registration function.
void RegisterEngineTypes(Registry& registry) {
  RegisterPathTypes(registry);
  RegisterUiTypes(registry);
  RegisterPhysicsTypes(registry);
  RegisterCameraTypes(registry);
  RegisterRenderTypes(registry);
  RegisterAnimTypes(registry);
  RegisterAudioTypes(registry);
  RegisterTweenTypes(registry);
}

}  // namespace platform
