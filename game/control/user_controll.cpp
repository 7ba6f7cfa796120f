/*
 * Gathers player input into a steer vector or a jump height, and lets the physics step turn that
 * into positions for the root, middle and head. Drags add to _middlePositionVector, which
 * NormalSteering clamps and eases the body towards. A tap read in OnFrame starts a tween that
 * writes _finishJumpValue, and FinishModeUpdate reads it to place the root. Cut events start a
 * routine that holds _cuttedHead for a while, which takes the body out of normal steering. Control
 * changes go out through onControllableChange, and the subscriptions made in OnFirstFrame are
 * undone in OnDestroyed.
 */
#include "game/control/user_controll.h"

#include <algorithm>
#include <cmath>

#include "game/audio/sound_holder.h"
#include "game/body/cutted_body_part.h"
#include "game/body/stretchy_body.h"
#include "game/core/game_data_main.h"
#include "game/finish/finish.h"
#include "game/obstacles/body_collision_tracker.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/runner/part_holder.h"
#include "game/runner/player.h"
#include "game/runner/slide_area.h"
#include "game/runner/steering_limits.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"

namespace game {
namespace {

// Where the player looks from: the main render camera, else the object tagged as it.
bool MainCameraPosition(platform::Scene& scene, platform::Vec3& position) {
  if (platform::Camera* camera = platform::Camera::Main(scene)) {
    position = camera->GetTransform().Position();
    return true;
  }
  if (platform::Object* tagged = scene.FindWithTag("MainCamera")) {
    position = tagged->GetTransform().Position();
    return true;
  }
  // On false, `position` is left unset, so callers must test the result before using it.
  return false;
}

// Seconds a finish jump lasts: it covers the jump distance at the finish speed.
float JumpSeconds(const GameDataMain& tuning) {
  // A speed of 0 gives a jump of no length instead of a division by zero. A distance of 6 at speed
  // 12 gives 0.5 seconds.
  return tuning.playerFinishSpeed > 0.0f
             ? tuning.playerFinishJumpDistance / tuning.playerFinishSpeed
             : 0.0f;
}

// Eases from whatever speed the follower has when the tween reads it. The lambdas outlive this
// call, so they hold a Ref and test it each time rather than keep the reference.
void SpeedTo(platform::PathFollower& follower, float speed, float seconds) {
  platform::Ref<platform::PathFollower> target = &follower;
  follower.GetScene()
      .System<platform::Tweens>()
      .FloatTo([target] { return target ? target->FollowSpeed() : 0.0f; },
               [target](float value) {
                 if (target) target->SetFollowSpeed(value);
               },
               speed, seconds)
      .SetEase(platform::EaseType::OutQuad)
      .SetLink(follower);
}

}  // namespace

// Stores the flag that gates drags and steering, then tells the listeners. ReportControllable
// raises the same event but leaves the flag alone.
void UserControll::SetIsControllable(bool controllable) {
  _isControllable = controllable;
  if (onControllableChange.HasSubscribers()) onControllableChange.Invoke(controllable);
}

void UserControll::OnFirstFrame() {
  if (SlideArea* slide = SlideArea::Default()) {
    _slideArea = slide;
    slide->onDrag.Subscribe(*this, [this](platform::Vec2 step) { HandleSlideDrag(step); });
    slide->onBeginDrag.Subscribe(*this, [this] { HandleSlideBeginDrag(); });
    slide->onEndDrag.Subscribe(*this, [this] { HandleSlideEndDrag(); });
  }
  // The body tracker has to be found first, because an unset head tracker is looked up below it.
  if (!_bodyCollisionTracker) _bodyCollisionTracker = GetComponentInParent<BodyCollisionTracker>();
  if (!_headCollisionTracker && _bodyCollisionTracker) {
    _headCollisionTracker =
        _bodyCollisionTracker->GetComponentInChildren<HeadCollisionTracker>(true);
  }
  // Both trackers share this handler, so a head cut and a body cut lead to the same clinging and
  // breaking free.
  auto follow = [this](platform::Transform* piece, platform::Vec3 point) {
    HandleOnBodyCutted(piece, point);
  };
  if (HeadCollisionTracker* head = _headCollisionTracker.Get()) {
    head->OnHeadCutted.Subscribe(*this, follow);
  }
  if (BodyCollisionTracker* body = _bodyCollisionTracker.Get()) {
    body->OnBodyCutted.Subscribe(*this, follow);
  }
  _stretchyBody = GetComponentInChildren<StretchyBody>();
  _runner = GetComponentInParent<Player>();
  if (!_runner) _runner = Player::Default();
  if (Player* runner = _runner.Get()) {
    runner->onFinishModeBegan.Subscribe(*this, [this] { HandleFinishModeBegan(); });
  }
  _parts = GetComponentInParent<PartHolder>();
  PartHolder* parts = _parts.Get();
  const GameDataMain* tuning = GameDataMain::Default();
  if (!HasAllParts(parts) || !tuning) return;
  // Sets the starting pose and a steer vector that agrees with it, so the first physics step has
  // no jump to ease out. A startHeight of 2 on an upright body puts the head 2 above the root, the
  // middle 1 above it, and the vector at (0, 1).
  const platform::Vec3 root = parts->Root()->Position();
  parts->Head()->SetPosition(root + platform::VEC3_UP * tuning->startHeight);
  parts->Middle()->SetPosition(root + platform::VEC3_UP * (tuning->startHeight * 0.5f));
  const platform::Vec3 offset = parts->Middle()->Position() - root;
  _middlePositionVector = {offset.x, offset.y};
}

void UserControll::OnDestroyed() {
  if (SlideArea* slide = _slideArea.Get()) {
    slide->onDrag.UnsubscribeAll(*this);
    slide->onBeginDrag.UnsubscribeAll(*this);
    slide->onEndDrag.UnsubscribeAll(*this);
  }
  if (HeadCollisionTracker* head = _headCollisionTracker.Get()) {
    head->OnHeadCutted.UnsubscribeAll(*this);
  }
  if (BodyCollisionTracker* body = _bodyCollisionTracker.Get()) {
    body->OnBodyCutted.UnsubscribeAll(*this);
  }
  if (Player* runner = _runner.Get()) runner->onFinishModeBegan.UnsubscribeAll(*this);
  // Killed with false, so the jump is dropped without reporting a landing from a component that is
  // going away.
  if (_finishJumpTween.IsActive()) _finishJumpTween.Kill(false);
}

// Looks the head and the body up from the runner when the event arrives. If one is missing, the
// other still recovers.
void UserControll::HandleFinishModeBegan() {
  Player* runner = _runner.Get();
  if (!runner) return;
  if (auto* head = runner->GetComponentInChildren<HeadCollisionTracker>()) {
    head->RecoverModel(true, PlayerAnimationController::AnimType::Finish);
  }
  if (auto* body = runner->GetComponentInChildren<StretchyBody>()) body->HeadRecover();
}

void UserControll::HandleSlideDrag(platform::Vec2 step) {
  if (!_isControllable) return;
  const GameDataMain* tuning = GameDataMain::Default();
  if (!tuning) return;
  // Steps add up here without a limit; NormalSteering clamps the sum on its next run. With a
  // sensitivity of 4, a drag over a tenth of the screen moves the vector by 0.4.
  _middlePositionVector += step * tuning->slideSensitivity;
}

void UserControll::OnPhysicsStep() {
  const Player* player = Player::Default();
  // Tested before the finish mode because a won run can still be in it, and the finish step would
  // go on moving the root.
  if (player && player->IsWin()) {
    WinModeUpdate();
    return;
  }
  if (player && player->IsFinishMode()) {
    FinishModeUpdate();
    return;
  }
  if (_cuttedHead) {
    FollowCuttedHead();
    return;
  }
  NormalSteering(GetScene().GetClock().DeltaTime());
}

void UserControll::NormalSteering(float step) {
  const GameDataMain* tuning = GameDataMain::Default();
  const Player* player = Player::Default();
  if (!tuning || !player) return;
  // Clamped even while not controllable, so the stored vector keeps to the limits as the height
  // changes and steering resumes from a valid value.
  _middlePositionVector = ClampHeadPositionVector(
      _middlePositionVector,
      SteeringLimitsFor(player->height, tuning->minHeight, tuning->stretchScale));
  if (!_isControllable) return;
  PartHolder* parts = _parts.Get();
  if (!HasAllParts(parts)) return;
  platform::Transform& middle = *parts->Middle();
  platform::Transform& head = *parts->Head();
  const platform::Vec3 middleTarget =
      parts->Root()->LocalPosition() +
      platform::Vec3(_middlePositionVector.x, _middlePositionVector.y, 0.0f);
  // The rate times the step is the share of the remaining way covered: 5 * 0.02 closes a tenth of
  // it. The clamp keeps a very long step from overshooting the target.
  middle.SetLocalPosition(
      platform::LerpClamped(middle.LocalPosition(), middleTarget, MIDDLE_RATE * step));
  // Measured from the middle as just moved, and straight up from it. For a vector of (0.6, 0.8),
  // with length 1, the middle settles at (0.6, 0.8) from the root and the head at (0.6, 1.8).
  const platform::Vec3 headTarget =
      middle.LocalPosition() + platform::Vec3(0.0f, glm::length(_middlePositionVector), 0.0f);
  head.SetLocalPosition(platform::LerpClamped(head.LocalPosition(), headTarget, HEAD_RATE * step));
}

// Sets world positions directly, with no easing, and leaves _middlePositionVector as it was. That
// kept vector is what the body springs back to once the piece is let go.
void UserControll::FollowCuttedHead() {
  PartHolder* parts = _parts.Get();
  platform::Transform* piece = _cuttedHead.Get();
  if (!HasAllParts(parts) || !piece) return;
  parts->Head()->SetPosition(piece->Position());
  parts->Middle()->SetPosition((parts->Root()->Position() + parts->Head()->Position()) * 0.5f);
}

void UserControll::HandleOnBodyCutted(platform::Transform* piece, platform::Vec3 worldPoint) {
  // An empty piece skips the particles but still starts the routine, which then overwrites
  // _cuttedHead with nothing.
  if (piece) {
    if (platform::ParticleSystem* stick = _partsOnStick.Get()) {
      stick->GetTransform().SetPosition(worldPoint);
      stick->Play();
    }
  }
  // Routines belong to this component: they stop with it, and never touch a destroyed piece.
  StartRoutine(SetCuttedHead(platform::Ref<platform::Transform>(piece)));
}

void UserControll::OnFrame() {
  if (JumpTapped()) StartFinishJump();
}

bool UserControll::JumpTapped() const {
  const Player* player = Player::Default();
  // Once won, the body has stopped climbing: a tap on the win screen must not lift it again.
  if (!player || !player->IsFinishMode() || player->IsWin()) return false;
  // Both tests are needed. Before its first advance past zero the tween is active while the value
  // is still NO_JUMP; while the root settles on the last stage the tween is gone but the value
  // remains.
  if (_finishJumpValue != NO_JUMP || _finishJumpTween.IsActive()) return false;
  if (!player->IsMoving()) return false;
  // A stopped game does not jump, nor does a tap that pressed a button (the pause button).
  if (GetScene().GetClock().Paused()) return false;
  const platform::Input& input = GetScene().System<platform::Input>();
  if (input.KeyWentDown(platform::Key::Space) || input.KeyWentDown(platform::Key::PadA))
    return true;
  // The canvas can claim a pointer press but has no say over the keys above. Without a canvas,
  // every press counts as a tap.
  if (!input.Pointer().wentDown) return false;
  const platform::Canvas* canvas = GetScene().FindSystem<platform::Canvas>();
  return !canvas || !canvas->PressTakenThisFrame();
}

// Raises the event without touching _isControllable, so during a finish jump listeners hear false
// while IsControllable() keeps its value.
void UserControll::ReportControllable(bool controllable) {
  if (onControllableChange.HasSubscribers()) onControllableChange.Invoke(controllable);
}

void UserControll::StartFinishJump() {
  const GameDataMain* tuning = GameDataMain::Default();
  const Finish* finish = Finish::Default();
  if (!tuning || !finish) return;
  if (SoundHolder* sounds = SoundHolder::Default()) sounds->PlayFromSoundPack(GetScene(), "Jump");
  // Taken once at take-off: the arc keeps this base even when the stage under the runner changes
  // during the jump.
  const float base = finish->GetTargetHeight();
  ReportControllable(false);
  const float peak = tuning->playerFinishJumpHeight;
  // JumpTapped already refuses a second jump, but this method is public. Two live tweens would
  // both write _finishJumpValue.
  if (_finishJumpTween.IsActive()) _finishJumpTween.Kill(false);
  _finishJumpTween = GetScene()
                         .System<platform::Tweens>()
                         .FloatFromTo(0.0f, platform::PI, JumpSeconds(*tuning),
                                      [this, base, peak](float v) {
                                        // Tweens advance after the physics, so a new jump's first
                                        // advance is at zero seconds: the body has not left the
                                        // stage yet and must not count as landed on it.
                                        if (v <= 0.0f) return;
                                        // From a base of 2 with a peak of 3, the root rises to 5
                                        // at half of PI and returns to 2 at PI. OutQuad reaches
                                        // the top after about 29% of the time, so the rise is
                                        // quicker than the fall.
                                        _finishJumpValue = base + std::sin(v) * peak;
                                      })
                         .SetEase(platform::EaseType::OutQuad)
                         .SetLink(*this)
                         .OnComplete([this] {
                           // Reported before the value is cleared, so a listener asking
                           // IsJumping() during this event still gets true.
                           ReportControllable(true);
                           _finishJumpValue = NO_JUMP;
                         });
}

// Eases the body, compares the stage height with that of the previous step, pays for a step that
// was met, and then places the root. The win on the last stage is tested at the end, after that
// payment.
void UserControll::FinishModeUpdate() {
  Player* player = Player::Default();
  const GameDataMain* tuning = GameDataMain::Default();
  Finish* finish = Finish::Default();
  PartHolder* parts = _parts.Get();
  if (!player || !tuning || !finish || !HasAllParts(parts)) return;
  const float step = GetScene().GetClock().DeltaTime();
  const float h = player->height;

  // The body stands straight up at its full height; during a jump it keeps up five times as fast
  // per jump, so it does not trail behind its root in the air.
  const float k = std::max(_finishJumpValue == NO_JUMP ? 2.0f : JumpSeconds(*tuning) / 5.0f, 1e-6f);
  platform::Transform& root = *parts->Root();
  platform::Transform& middle = *parts->Middle();
  platform::Transform& head = *parts->Head();
  const platform::Vec3 rootLocal = root.LocalPosition();
  // Standing, k is 2, so a step of 0.02 covers half the way for the middle and a quarter for the
  // head. In a jump of 0.5 seconds k is 0.1 and both shares exceed 1, so the clamp puts them right
  // on their targets.
  middle.SetLocalPosition(platform::LerpClamped(
      middle.LocalPosition(), rootLocal + platform::Vec3(0.0f, h * 0.5f, 0.0f), 50.0f / k * step));
  head.SetLocalPosition(platform::LerpClamped(
      head.LocalPosition(), rootLocal + platform::Vec3(0.0f, h, 0.0f), 25.0f / k * step));

  finish->CheckStageToEmission();
  const float target = finish->GetTargetHeight() + STAGE_CLEARANCE;
  // A step is met when the target has changed, this is not the first finish step, and the root is
  // not above the new target. If it goes from 1.01 to 1.51, a jump at 1.8 clears it and one at 1.2
  // does not.
  const bool stepMet = target != _targetFinishPosLastFrame &&
                       _targetFinishPosLastFrame != NO_JUMP &&
                       (_finishJumpValue == NO_JUMP || _finishJumpValue < target);
  if (stepMet) {
    // Uses the height from before any cut. CutOnStep stops at this floor, so a body of 0.7 that
    // pays 0.4 is left with 0.5 and wins at the next step it meets.
    if (h <= FINISH_HEIGHT_FLOOR) {
      player->PlayerWin();
      SlideBackFromTheWin();
      return;
    }
    CutOnStep(finish->StageHeight() * tuning->bodyCutMultiplier);
  }

  if (_finishJumpValue == NO_JUMP) {
    root.SetLocalPosition(platform::Vec3(0.0f, target, 0.0f));
  } else if (_finishJumpValue < target) {
    // Come down onto the ramp: land now rather than sink through the stage.
    root.SetLocalPosition(platform::Vec3(0.0f, target, 0.0f));
    // Killed with true, so OnComplete runs: control is reported back and the value returns to
    // NO_JUMP.
    _finishJumpTween.Kill(true);
  } else {
    root.SetLocalPosition(platform::Vec3(0.0f, _finishJumpValue, 0.0f));
  }
  // Stored only after the comparison above, which needs the previous step's target.
  _targetFinishPosLastFrame = target;

  if (finish->IsLastStage()) {
    player->PlayerWin();
    SettleOnTheLastStage();
  }
}

void UserControll::CutOnStep(float length) {
  Player* player = Player::Default();
  PartHolder* parts = _parts.Get();
  if (!player || !HasAllParts(parts)) return;
  if (SoundHolder* sounds = SoundHolder::Default()) {
    sounds->PlayFromSoundPack(GetScene(), "Collision");
  }
  // The height is paid for below even when there is no body to slice or no piece comes back.
  if (StretchyBody* body = _stretchyBody.Get()) {
    const platform::Vec3 at = parts->Root()->Position() + platform::VEC3_UP * length;
    CuttedBodyPart* piece = body->DamageReaction(at, false, true, false);
    platform::Rigidbody* rb = piece ? piece->GetComponent<platform::Rigidbody>() : nullptr;
    if (rb) {
      // Up and towards the player's eye, spinning about the same line.
      platform::Vec3 fling{0.0f};
      platform::Vec3 camera;
      if (MainCameraPosition(GetScene(), camera)) {
        const platform::Vec3 toward =
            camera + platform::VEC3_UP * 5.0f - rb->GetTransform().Position();
        // A vector of almost no length cannot be normalized. The fling then stays zero and the
        // piece gets just the upward push.
        if (glm::length(toward) > 1e-5f) fling = glm::normalize(toward) * 5.0f;
      }
      // A kinematic body ignores forces, so this has to come before the impulses.
      rb->SetIsKinematic(false);
      rb->AddForce(platform::VEC3_UP * 5.0f, platform::ForceMode::Impulse);
      rb->AddForce(fling, platform::ForceMode::Impulse);
      rb->AddTorque(fling, platform::ForceMode::Impulse);
    }
  }
  player->height = std::max(player->height - length, FINISH_HEIGHT_FLOOR);
}

void UserControll::SlideBackFromTheWin() {
  const Player* player = Player::Default();
  platform::PathFollower* follower = player ? player->Follower() : nullptr;
  if (!follower) return;
  // The direction flips at once while the speed eases out, which makes the slide. From a speed of
  // 12 it covers about 3 units in the 0.75 seconds.
  follower->SetDirection(platform::FollowDirection::Backward);
  follower->SetRotationOffset(platform::Vec3(0.0f, 180.0f, 0.0f));
  SpeedTo(*follower, 0.0f, 0.75f);
}

void UserControll::SettleOnTheLastStage() {
  const Player* player = Player::Default();
  if (platform::PathFollower* follower = player ? player->Follower() : nullptr) {
    SpeedTo(*follower, 0.0f, 0.2f);
  }
  // Dropped, not landed: the root settles below instead, and only then is control back.
  if (_finishJumpTween.IsActive()) _finishJumpTween.Kill(false);
  const Finish* finish = Finish::Default();
  PartHolder* parts = _parts.Get();
  if (!finish || !HasAllParts(parts)) return;
  // The tween can have the root to itself, since WinModeUpdate reads its position but does not set
  // it. Until it completes, a dropped jump still shows in IsJumping().
  GetScene()
      .System<platform::Tweens>()
      .LocalMoveTo(*parts->Root(),
                   platform::Vec3(0.0f, finish->GetTargetHeight() + STAGE_CLEARANCE, 0.0f), 0.2f)
      .SetEase(platform::EaseType::OutQuad)
      .SetLink(*this)
      .OnComplete([this] {
        ReportControllable(true);
        _finishJumpValue = NO_JUMP;
      });
}

void UserControll::WinModeUpdate() {
  const Player* player = Player::Default();
  PartHolder* parts = _parts.Get();
  if (!player || !HasAllParts(parts)) return;
  const platform::Clock& clock = GetScene().GetClock();
  const float step = clock.DeltaTime();
  const float h = player->height;
  platform::Transform& middle = *parts->Middle();
  platform::Transform& head = *parts->Head();
  // Taken before the middle moves in this step, so the head trails the sway a little.
  const platform::Vec3 headTarget = middle.LocalPosition() + platform::Vec3(0.0f, h * 0.5f, 0.0f);
  const platform::Vec3 liftedRoot =
      parts->Root()->LocalPosition() + platform::Vec3(0.0f, h * 0.5f, 0.0f);
  // Starts from zero at the moment of the win, so the body leans out from the centre. A full swing
  // takes about 2.1 seconds, and a height of 1 sends the middle's target 0.5 to either side.
  const float sway = std::sin((clock.Time() - player->WinTime()) * 3.0f);
  middle.SetLocalPosition(platform::LerpClamped(
      middle.LocalPosition(), platform::Vec3(sway * h * 0.5f, liftedRoot.y, liftedRoot.z),
      20.0f * step));
  head.SetLocalPosition(platform::LerpClamped(head.LocalPosition(), headTarget, 10.0f * step));
  platform::Transform& self = GetTransform();
  // Covers a share of the remaining turn equal to the step, about 2% at 0.02 seconds, so the turn
  // slows as it nears 180 degrees.
  self.SetLocalRotation(
      platform::Nlerp(self.LocalRotation(), platform::AngleAxis(180.0f, platform::VEC3_UP), step));
}

// The Ref is passed by value because the routine outlives the call that started it; its own copy
// lasts across the wait.
platform::Routine UserControll::SetCuttedHead(platform::Ref<platform::Transform> piece) {
  _cuttedHead = piece;
  const GameDataMain* tuning = GameDataMain::Default();
  co_await platform::Wait{tuning ? tuning->stickyDelay : 0.0f};
  // Fetched after the wait, since raw pointers taken before it could be out of date by now.
  PartHolder* parts = _parts.Get();
  platform::ParticleSystem* breakFree = _partsOnBreak.Get();
  if (_cuttedHead && breakFree && parts && parts->Head()) {
    platform::Transform& particles = breakFree->GetTransform();
    particles.SetPosition(parts->Head()->Position());
    platform::Vec3 camera;
    if (MainCameraPosition(GetScene(), camera)) {
      const platform::Vec3 target = camera + platform::VEC3_UP * 5.0f;
      // Looking at a point on top of itself has no direction.
      if (glm::length(target - particles.Position()) > 1e-5f) particles.LookAt(target);
    }
    breakFree->Play();
  }
  // Hands the body back to NormalSteering at the next physics step of a run that is not on the
  // finish.
  _cuttedHead.Reset();
}

}  // namespace game
