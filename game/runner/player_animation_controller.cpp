/*
 * Switches a character between a held animation pose and free physics. SwitchState sets the
 * collected bodies first and picks the clip second, so the bodies change over even where there is
 * no animation player. The bodies are gathered once, at the first frame or the first switch,
 * whichever comes earlier.
 */
#include "game/runner/player_animation_controller.h"

#include "platform/anim/anim_clip_asset.h"
#include "platform/anim/animation_player.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"

namespace game {

void PlayerAnimationController::OnFirstFrame() {
  if (!_collected) CollectRigidbodies();
}

void PlayerAnimationController::CollectRigidbodies() {
  _animPlayer = GetComponent<platform::AnimationPlayer>();
  std::vector<platform::Rigidbody*> found;
  Owner().GetComponentsInChildren(found, true);
  // Bodies added below the object later are not in this list; refs that have gone null are skipped
  // in SwitchState.
  _rbs.assign(found.begin(), found.end());
  _collected = true;
}

void PlayerAnimationController::SwitchState(bool arg, AnimType type) {
  if (!_collected) CollectRigidbodies();
  for (const platform::Ref<platform::Rigidbody>& rb : _rbs) {
    if (platform::Rigidbody* body = rb.Get()) body->SetIsKinematic(arg);
  }
  // A pose needs both a true arg and a real type: false with Win gives None and stops the player,
  // and so does true with None.
  _pose = arg && (type == AnimType::Finish || type == AnimType::Win) ? type : AnimType::None;

  platform::AnimationPlayer* player = _animPlayer.Get();
  if (!player) {
    if (_pose != AnimType::None) {
      platform::LogWarning("pose.no_player",
                           "'{}' has a PlayerAnimationController but no AnimationPlayer on the "
                           "same object; the pose is not shown",
                           Owner().Name());
    }
    return;
  }
  if (_pose == AnimType::Finish) {
    if (const platform::AnimClipAsset* neutral = _defaultPoseAnim.Get()) player->Play(*neutral);
    if (const platform::AnimClipAsset* finish = _finishAnim.Get()) {
      player->CrossFade(*finish, POSE_FADE_SECONDS);
    }
  } else if (_pose == AnimType::Win) {
    if (const platform::AnimClipAsset* win = _winAnim.Get()) {
      player->CrossFade(*win, POSE_FADE_SECONDS);
    }
  } else {
    player->Stop();
  }
}

}  // namespace game
