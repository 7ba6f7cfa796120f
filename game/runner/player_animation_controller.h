#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/life.h"

namespace platform {
class Rigidbody;
}  // namespace platform

namespace game {

// On a head model: decides whether the head's rigid bodies follow its pose (kinematic) or the
// physics, and which pose it holds. A knocked-off head is left to the physics; a new head grows
// kinematic and is handed to the physics once it has popped in.
class PlayerAnimationController final : public platform::Component {
 public:
  enum class AnimType { None = 0, Finish = 1, Win = 2 };

  // Every rigid body of the head is made kinematic when `arg` is true, physics-driven when it is
  // false. The finish and win poses are held only while kinematic; otherwise no pose is held.
  // Works on a head made in this same frame: the bodies are collected on demand.
  void SwitchState(bool arg, AnimType type);

  // The pose held now: None while physics-driven.
  AnimType Pose() const { return _pose; }
  // The head's rigid bodies, inactive ones included; empty before the first frame.
  std::size_t RigidbodyCount() const { return _rbs.size(); }

 protected:
  void OnFirstFrame() override;

 private:
  void CollectRigidbodies();

  bool _collected = false;
  std::vector<platform::Ref<platform::Rigidbody>> _rbs;
  AnimType _pose = AnimType::None;
};

}  // namespace game
