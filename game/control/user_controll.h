#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/path/path_follower.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

class BodyCollisionTracker;
class HeadCollisionTracker;
class PartHolder;
class Player;
class SlideArea;
class StretchyBody;

// The steering controller on the body (below the runner): turns drags into the steer vector,
// keeps it within the limits of the current body height and eases the body's middle and head
// towards it every physics step. After a cut, the head clings to the cut-off piece for
// `stickyDelay` seconds, then breaks free and springs back.
//
// Hears the collision trackers' cut events (HandleOnBodyCutted); the trackers are designer-set
// or, left empty, the runner's own.
//
// On the finish it drives the climb instead: the body stands straight up on the stage under the
// runner, every step met without a jump slices a piece off it, a tap (primary pointer, Space or a
// controller's A) jumps over a step, and the run is won when the body cannot pay for the next step
// or reaches the last stage. After the win the body sways in its win posture. The physics step
// picks the win posture first, then the finish run, then the cut-off piece, then normal steering.
class UserControll final : public platform::Component {
 public:
  bool IsControllable() const { return _isControllable; }
  // Raises onControllableChange with the value, changed or not.
  void SetIsControllable(bool controllable);
  platform::Event<bool> onControllableChange;

  // The offset of the middle from the root in the body's upright plane (x sideways, y up), in
  // world units; its length is half the steered root-to-head distance.
  platform::Vec2 MiddlePositionVector() const { return _middlePositionVector; }
  // The cut-off piece the head follows, or nullptr.
  platform::Transform* CuttedHead() const { return _cuttedHead.Get(); }

  // A drag step in fractions of the screen (+y up). Ignored while not controllable.
  void HandleSlideDrag(platform::Vec2 step);
  void HandleSlideBeginDrag() {}
  void HandleSlideEndDrag() {}
  // A cut at `worldPoint`: the head follows `piece` for stickyDelay seconds. An empty piece
  // (a new head grown) ends any following at once.
  void HandleOnBodyCutted(platform::Transform* piece, platform::Vec3 worldPoint);

  // One physics step of the finish run.
  void FinishModeUpdate();
  // Jumps from the stage under the runner: half a sine of `playerFinishJumpHeight` over
  // `playerFinishJumpDistance`. Raises onControllableChange with false now and true on landing.
  void StartFinishJump();
  // One physics step of the win posture.
  void WinModeUpdate();

  // The root's height during a jump (the body's local units), NO_JUMP when none is running.
  float FinishJumpValue() const { return _finishJumpValue; }
  bool IsJumping() const { return _finishJumpValue != NO_JUMP; }
  // The ramp target seen in the previous finish step, NO_JUMP before the first.
  float TargetFinishPosLastFrame() const { return _targetFinishPosLastFrame; }

  // Middle and head easing rates, per second of physics time.
  static constexpr float MIDDLE_RATE = 5.0f;
  static constexpr float HEAD_RATE = 3.0f;
  static constexpr float NO_JUMP = -1.0f;
  // A body this short or shorter cannot pay for another step: meeting one wins the run.
  static constexpr float FINISH_HEIGHT_FLOOR = 0.5f;
  // The root stands this far above the stage's top, so it never sinks into it.
  static constexpr float STAGE_CLEARANCE = 0.01f;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnDestroyed() override;

 private:
  friend void RegisterControlTypes(platform::Registry& registry);

  void NormalSteering(float step);
  void FollowCuttedHead();
  platform::Routine SetCuttedHead(platform::Ref<platform::Transform> piece);
  // The runner has just moved onto the finish: a lost head grows back in the finish pose and
  // the shirt border eases back. The runner sits below the body and cannot do it itself.
  void HandleFinishModeBegan();
  bool JumpTapped() const;
  // A step met without a jump: slices `length` off the body and flings the piece.
  void CutOnStep(float length);
  // The used-up body has won: it turns round and slides back down to a stop.
  void SlideBackFromTheWin();
  // On the last stage: stop, drop any jump and settle the root on the stage.
  void SettleOnTheLastStage();
  void ReportControllable(bool controllable);

  platform::Ref<platform::PathFollower> _follower;
  platform::Ref<HeadCollisionTracker> _headCollisionTracker;
  platform::Ref<BodyCollisionTracker> _bodyCollisionTracker;
  platform::Ref<platform::ParticleSystem> _partsOnStick;
  platform::Ref<platform::ParticleSystem> _partsOnBreak;
  bool _isControllable = true;
  float _finishJumpValue = NO_JUMP;
  float _targetFinishPosLastFrame = NO_JUMP;
  platform::Vec2 _middlePositionVector{0.0f};
  platform::Ref<platform::Transform> _cuttedHead;
  platform::Ref<PartHolder> _parts;
  platform::Tween _finishJumpTween;
  platform::Ref<StretchyBody> _stretchyBody;
  platform::Ref<SlideArea> _slideArea;
  platform::Ref<Player> _runner;
};

}  // namespace game
