/*
 * Registers the clip format and the animation components with the registry under the names content
 * uses for them.
 */
#include "platform/anim/anim_types.h"

#include <string>
#include <vector>

#include "platform/anim/anim_clip_asset.h"
#include "platform/anim/animation_player.h"
#include "platform/anim/animator.h"

namespace platform {

void RegisterAnimTypes(Registry& registry) {
  RegisterAnimClipFormat(registry);
  registry.Register<AnimatorState>("AnimatorState")
      .Field("name", &AnimatorState::name, FieldFlags::Required)
      .Field("clip", &AnimatorState::clip, FieldFlags::Required);
  // Set through the setters rather than as fields, because SetStates also resets the bindings that
  // run parallel to the states.
  registry.Register<Animator>("Animator")
      .Property("states", &Animator::SetStates)
      .Property("defaultState", &Animator::SetDefaultState);
  registry.Register<AnimationPlayer>("AnimationPlayer");
}

}  // namespace platform
