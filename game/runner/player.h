#pragma once

#include "game/core/ui_manager.h"
#include "game/runner/part_holder.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/path/path_follower.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The runner: carried along the road by its follower, holder of the body's height (its health).
// Ramps the speed up when play starts, moves onto the finish path at the end of the road, and
// carries out the win and the fail.
class Player final : public platform::Component {
 public:
  static Player* Default() { return _default.Get(); }

  // Body height in world units: the body's size and health.
  float height = 1.0f;

  bool IsFinishMode() const { return _isFinishMode; }
  bool IsWin() const { return _isWin; }
  float WinTime() const { return _winTime; }
  // The finish stage (0-based) under the runner at the moment of the win: the stage the chest
  // check reads and the win pays for, whatever the body does after.
  int WinStage() const { return _winStage; }
  platform::PathFollower* Follower() const { return _follower.Get(); }
  PartHolder* Parts() const { return _parts.Get(); }
  bool IsMoving() const { return _follower && _follower->FollowSpeed() > 0.0f; }

  // Moves the runner onto the finish path; the steering controller drives the climb from here.
  void PlayerFinished();
  // The level is won on the stage under the runner now. Its caller stops calling it once won.
  void PlayerWin();
  void PlayerFail();
  void HandleUiStateChanged(UIManager::State oldState, UIManager::State newState);

  platform::Event<platform::Transform&> onWin;
  // Raised when the runner moves onto the finish (the screens show the finish tutorial).
  // The body's own parts (below the runner) hear it to grow back a lost head and ease the shirt
  // border back, before the head takes its finish pose.
  platform::Event<> onFinishModeBegan;
  // Raised by the win, before the game switches to the win screen (the finish tutorial hides).
  platform::Event<> onWinBegan;
  // Raised by a pickup the body takes, with the pickup's world position (the screens fly a coin
  // from there). The screens sit above the runner and the pickups, so both reach them this way.
  platform::Event<const platform::Vec3&> onPickup;
  // Raised by a barrier each time it cuts the body, with the world point where it touched (the
  // camera kicks). Barriers sit above the runner, so they reach it this way.
  platform::Event<const platform::Vec3&> onBarrierHit;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnDestroyed() override;

 private:
  friend void RegisterRunnerTypes(platform::Registry& registry);

  // The speed ramp must never outlive the run it belongs to nor overwrite a later speed.
  void StopSpeedRamp();
  void BurstWinParticles();

  static inline platform::Ref<Player> _default;

  platform::Ref<platform::ParticleSystem> _winParts;

  bool _isFinishMode = false;
  bool _isWin = false;
  float _winTime = 0.0f;
  int _winStage = 0;
  platform::Ref<platform::PathFollower> _follower;
  platform::Ref<PartHolder> _parts;
  platform::Tween _speedRamp;
};

}  // namespace game
