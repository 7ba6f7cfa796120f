/*
 * Drives a run by setting the speed and path of the follower on the same object. The UI state's
 * switch from Start to Process begins a speed tween; each physics step then checks whether the
 * path is used up and, if so, moves the follower onto the finish path. PlayerWin and PlayerFail
 * are called from outside and close by switching the UI state. Code that sets a speed of its own
 * stops the tween first, since both write to the same follower.
 */
#include "game/runner/player.h"

#include <vector>

#include "game/audio/sound_holder.h"
#include "game/audio/soundtrack_player.h"
#include "game/core/game_data_main.h"
#include "game/finish/finish.h"
#include "game/runner/camera_manager.h"
#include "game/runner/player_animation_controller.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/tween/tweens.h"

namespace game {

// Null both when there is no current player and when the player has no follower, so callers need a
// single check.
platform::PathFollower* RunnerFollower() {
  const Player* player = Player::Default();
  return player ? player->Follower() : nullptr;
}

void Player::OnCreate() {
  _default = this;
  // Without published tuning the game refuses to start (see CheckGameStart); until then the
  // runner stands still rather than reading through a null.
  const GameDataMain* tuning = GameDataMain::Default();
  if (!tuning) {
    platform::LogError("runner.no_tuning",
                       "{}: no GameDataMain is published; the start-up's ScriptableInitializer "
                       "must list it in _dataHolders",
                       Owner().Name());
  }
  height = tuning ? tuning->startHeight : 0.0f;
  _follower = GetComponent<platform::PathFollower>();
  _parts = GetComponent<PartHolder>();
}

void Player::OnFirstFrame() {
  _follower = GetComponent<platform::PathFollower>();
  if (UIManager* ui = UIManager::Default()) {
    ui->OnStateChanged.Subscribe(*this,
                                 [this](UIManager::State oldState, UIManager::State newState) {
                                   HandleUiStateChanged(oldState, newState);
                                 });
  }
}

void Player::OnDestroyed() {
  StopSpeedRamp();
  // The handler captures this, so it must not stay subscribed once the player is gone.
  if (UIManager* ui = UIManager::Default()) ui->OnStateChanged.UnsubscribeAll(*this);
}

void Player::HandleUiStateChanged(UIManager::State oldState, UIManager::State newState) {
  // Only the step from Start to Process sets the runner going; any other way into Process leaves
  // the speed as it is.
  if (oldState != UIManager::State::Start || newState != UIManager::State::Process) return;
  platform::PathFollower* follower = _follower.Get();
  if (!follower) return;
  StopSpeedRamp();
  platform::Ref<platform::PathFollower> target = follower;
  // Climbs in one second from whatever speed the follower has now to playerSpeed. The lambdas hold
  // a Ref and test it on each call, so a follower that has gone null is neither read nor written.
  _speedRamp =
      GetScene()
          .System<platform::Tweens>()
          .FloatTo([target] { return target ? target->FollowSpeed() : 0.0f; },
                   [target](float speed) {
                     if (target) target->SetFollowSpeed(speed);
                   },
                   GameDataMain::Default() ? GameDataMain::Default()->playerSpeed : 0.0f, 1.0f)
          .SetLink(*follower);
}

void Player::StopSpeedRamp() {
  if (_speedRamp.IsActive()) _speedRamp.Kill(false);
}

void Player::OnPhysicsStep() {
  // Progress is measured on the finish path too; without the flag, reaching 1.0 there would start
  // the finish again from its beginning.
  if (_isFinishMode || !_follower) return;
  if (_follower->Percent() == 1.0) PlayerFinished();
}

void Player::PlayerFinished() {
  _isFinishMode = true;
  StopSpeedRamp();
  if (platform::PathFollower* follower = _follower.Get()) {
    const GameDataMain* tuning = GameDataMain::Default();
    follower->SetFollowSpeed(tuning ? tuning->playerFinishSpeed : 0.0f);
    if (Finish* finish = Finish::Default()) follower->SetPath(finish->Spline());
    // Progress still stands at the end of the road, so it goes back to zero once the finish path
    // is in place.
    follower->SetPercent(0.0);
  }
  if (CameraManager* cameras = GetComponentInChildren<CameraManager>()) cameras->isFinished = true;
  // The tutorial shows; a lost head grows back in the finish pose; the shirt border eases back.
  onFinishModeBegan.Invoke();
  if (auto* animation = GetComponentInChildren<PlayerAnimationController>()) {
    animation->SwitchState(true, PlayerAnimationController::AnimType::Finish);
  }
}

void Player::PlayerWin() {
  _isWin = true;
  _winTime = GetScene().GetClock().Time();
  Finish* finish = Finish::Default();
  _winStage = finish ? finish->GetCurentStage() : 0;
  // The music dips so that the win is heard.
  if (SoundtrackPlayer* music = SoundtrackPlayer::Default()) music->DoMuffle();
  if (SoundHolder* sounds = SoundHolder::Default()) sounds->PlayFromSoundPack(GetScene(), "Win");
  onWinBegan.Invoke();
  BurstWinParticles();
  // The tenth stage, whatever the number of stages: a shorter finish has no chest to open.
  if (finish && _winStage == 9) finish->OpenChest();
  if (auto* animation = GetComponentInChildren<PlayerAnimationController>()) {
    animation->SwitchState(true, PlayerAnimationController::AnimType::Win);
  }
  // Comes last, so listeners to the state change can already read IsWin, WinTime and WinStage.
  if (UIManager* ui = UIManager::Default()) ui->SetCurentState(UIManager::State::Win);
}

void Player::BurstWinParticles() {
  platform::ParticleSystem* burst = _winParts.Get();
  const PartHolder* parts = _parts.Get();
  if (!burst || !parts || !parts->Head()) return;
  burst->GetTransform().SetPosition(parts->Head()->Position() + platform::VEC3_UP * 5.0f);
  // A burst may be several systems (one per colour): the ones below it go off with it.
  std::vector<platform::ParticleSystem*> systems;
  burst->Owner().GetComponentsInChildren<platform::ParticleSystem>(systems);
  for (platform::ParticleSystem* system : systems) system->Play();
}

// The ramp has to stop first: after a fail half a second into it, the tween would go on raising
// the speed that was just set to zero.
void Player::PlayerFail() {
  StopSpeedRamp();
  if (_follower) _follower->SetFollowSpeed(0.0f);
  if (UIManager* ui = UIManager::Default()) ui->SetCurentState(UIManager::State::Fail);
}

}  // namespace game
