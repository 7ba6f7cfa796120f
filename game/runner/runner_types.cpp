/*
 * Binds the runner's component classes to the names and fields under which the registry knows
 * them. It is one function that only describes types; it creates no component.
 */
#include "game/runner/runner_types.h"

#include "game/runner/barrier_hit_punch.h"
#include "game/runner/camera_manager.h"
#include "game/runner/hat_pop_timer.h"
#include "game/runner/hat_recovery_manager.h"
#include "game/runner/part_holder.h"
#include "game/runner/player.h"
#include "game/runner/player_animation_controller.h"
#include "game/runner/road_singleton.h"
#include "game/runner/slide_area.h"
#include "platform/anim/anim_clip_asset.h"
#include "platform/data/registry.h"

namespace game {

// The component headers name this function as a friend, which is what lets it take pointers to
// private fields. The quoted names are separate from the C++ identifiers, so renaming a member
// does not rename its string.
void RegisterRunnerTypes(platform::Registry& registry) {
  // Not marked Required: BurstWinParticles returns early when it is null, and the win goes on
  // without a burst.
  registry.Register<Player>("Player").Field("_winParts", &Player::_winParts);
  registry.Register<PartHolder>("PartHolder")
      .Field("_head", &PartHolder::_head, platform::FieldFlags::Required)
      .Field("_middle", &PartHolder::_middle, platform::FieldFlags::Required)
      .Field("_root", &PartHolder::_root, platform::FieldFlags::Required);
  // Has no fields to fill in, because its path is looked up on its own object in OnCreate.
  registry.Register<RoadSingleton>("RoadSingleton");
  registry.Register<SlideArea>("SlideArea");
  registry.Register<CameraManager>("CameraManager")
      .Field("_follow", &CameraManager::_follow, platform::FieldFlags::Required)
      .Field("_lookAt", &CameraManager::_lookAt, platform::FieldFlags::Required)
      .Field("_finishPosition", &CameraManager::_finishPosition);
  // The three clips may be left out, as SwitchState tests each one before playing it.
  registry.Register<PlayerAnimationController>("PlayerAnimationController")
      .Field("_defaultPoseAnim", &PlayerAnimationController::_defaultPoseAnim)
      .Field("_finishAnim", &PlayerAnimationController::_finishAnim)
      .Field("_winAnim", &PlayerAnimationController::_winAnim);
  registry.Register<HatRecoveryManager>("HatRecoveryManager")
      .Field("_hideOnStart", &HatRecoveryManager::_hideOnStart)
      .Field("_hat", &HatRecoveryManager::_hat, platform::FieldFlags::Required);
  registry.Register<HatPopTimer>("HatPopTimer")
      .Field("_hatRecovery", &HatPopTimer::_hatRecovery)
      .Field("_delay", &HatPopTimer::_delay, platform::Range{0, 60});
  registry.Register<ResolutionHandler>("ResolutionHandler");
  registry.Register<BarrierHitPunch>("BarrierHitPunch");
}

}  // namespace game
