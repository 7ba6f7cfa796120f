#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/life.h"

namespace platform {
class AnimClipAsset;
class AnimationPlayer;
class Registry;
class Rigidbody;
}  // namespace platform

namespace game {

// On a head model's character: decides whether the head's rigid bodies follow its pose
// (kinematic) or the physics, and which pose the character's animation player holds. A
// knocked-off head is left to the physics; a new head grows kinematic and is handed to the
// physics once it has popped in.
class PlayerAnimationController final : public platform::Component {
 public:
  enum class AnimType { None = 0, Finish = 1, Win = 2 };

  // Every rigid body of the head is made kinematic when `arg` is true, physics-driven when it is
  // false. The finish pose (the neutral pose at once, then a one-second fade into it) and the win
  // pose (a one-second fade from whatever is held) play only while kinematic; otherwise the
  // animation stops and the character keeps where it is. Works on a head made in this same
  // frame: the bodies and the player are looked up on demand.
  void SwitchState(bool arg, AnimType type);

  // The pose held now: None while physics-driven.
  AnimType Pose() const { return _pose; }
  // The head's rigid bodies, inactive ones included; empty before the first frame.
  std::size_t RigidbodyCount() const { return _rbs.size(); }

  // A pose fades in by this much weight per second: a fade from a partial weight ends sooner.
  static constexpr float POSE_FADE_SECONDS = 1.0f;

 protected:
  void OnFirstFrame() override;

 private:
  friend void RegisterRunnerTypes(platform::Registry& registry);

  void CollectRigidbodies();

  platform::Ref<platform::AnimClipAsset> _defaultPoseAnim;
  platform::Ref<platform::AnimClipAsset> _finishAnim;
  platform::Ref<platform::AnimClipAsset> _winAnim;
  platform::Ref<platform::AnimationPlayer> _animPlayer;
  bool _collected = false;
  std::vector<platform::Ref<platform::Rigidbody>> _rbs;
  AnimType _pose = AnimType::None;
};

}  // namespace game
