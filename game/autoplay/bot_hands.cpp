/*
 * Acts as a player's finger: FrameAt gives one pointer frame per call and picks what to do from
 * the UI state and the runner, be it tapping start, dragging along the road or tapping jumps on
 * the finish ramp. While steering, ReadBody measures the runner, the steering turns that into an
 * aim, and the skill decides how late and how blurred the aim reaches the finger. The finger's
 * position, its held state, past decisions and a planned tap carry over from call to call, so the
 * calls have to come in order of game time.
 */
#include "game/autoplay/bot_hands.h"

#include <algorithm>
#include <cmath>

#include "game/autoplay/autoplay.h"
#include "game/autoplay/finish_jumps.h"
#include "game/control/user_controll.h"
#include "game/core/game_data_main.h"
#include "game/core/ui_manager.h"
#include "game/finish/finish.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/path/path.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"

namespace game {
namespace {

// A player's eyes need a moment after the start button, and a weak one needs longer to react.
constexpr double HOLD_AFTER = 0.5;
constexpr double SLOWEST_REACTION_SECONDS = 0.3;
// A weak bot's aim wanders this far (world units), redrawn every NOISE_SECONDS.
constexpr float WIDEST_AIM_NOISE = 1.2f;
constexpr double NOISE_SECONDS = 0.3;
// ...and its finish taps come up to this early or late.
constexpr double WIDEST_TAP_JITTER = 0.12;
// The bot thinks again every few frames, as often as a player's eyes follow the road.
constexpr int DECIDE_EVERY_FRAMES = 6;
// The fastest a finger moves, in screens per frame, and where it is pressed down.
constexpr float FINGER_STEP_MAX = 0.08f;
// Fractions of the screen: on 540 by 960 pixels this is (270, 576).
constexpr platform::Vec2 FINGER_HOME{0.5f, 0.6f};
constexpr float FINGER_EDGE = 0.05f;
constexpr std::size_t STAGES_MAX = 64;

bool OnTheFinishRun() {
  const Player* player = Player::Default();
  return player && player->IsFinishMode() && !player->IsWin();
}

// The side direction for someone looking along the path: normal (0,1,0) and tangent (0,0,1) give
// (1,0,0). The two must not be parallel, or there is no length to normalize.
platform::Vec3 RightOf(const platform::PathSample& sample) {
  return glm::normalize(glm::cross(sample.normal, sample.tangent));
}

}  // namespace

BotHands::BotHands(platform::Scene& scene, const BotSkill& skill)
    : _scene(scene), _skill(skill), _random(skill.seed) {
  // Delay, noise and jitter all scale with 1 - skill, so a skill above 1 would turn them negative.
  _skill.skill = std::clamp(_skill.skill, 0.0f, 1.0f);
  FollowLevel();
}

// Does its work when the runner has changed, so the road is gathered once per runner and not once
// per frame.
void BotHands::FollowLevel() {
  Player* player = Player::Default();
  if (player == _player.Get()) return;
  _player = player;
  _control = player ? player->GetComponentInChildren<UserControll>() : nullptr;
  const platform::PathFollower* follower = player ? player->Follower() : nullptr;
  if (follower && follower->GetPath()) _road.Gather(_scene, *follower->GetPath());
}

platform::InputFrame BotHands::FrameAt(double gameSeconds) {
  platform::InputFrame frame;
  ++_frame;
  UIManager* ui = UIManager::Default();
  const bool playing = ui && ui->CurentState() == UIManager::State::Process;
  // -1 means no run is on, which makes HOLD_AFTER count anew each time play begins.
  if (!playing) _playingSince = -1.0;
  if (playing && _playingSince < 0.0) _playingSince = gameSeconds;
  // With handsOff, play falls through to the code below, which sends no touch during Process but
  // still taps the start button.
  if (playing && !_skill.handsOff) {
    FollowLevel();
    if (OnTheFinishRun()) return FinishRun(frame, gameSeconds);
    if (gameSeconds - _playingSince >= HOLD_AFTER) return Steer(frame, gameSeconds);
    return frame;
  }
  // A finger still down when play stops is lifted before anything else is tapped.
  if (_holding) return Lift(frame);
  // Give the screens a moment to settle, as a player's eyes would.
  if (!ui || ui->CurentState() != UIManager::State::Start || gameSeconds < 0.5) return frame;
  if (const auto position = StartButtonPosition(_scene)) {
    frame.pointer = platform::PointerState::Tap(*position);
  }
  return frame;
}

// Fills the body in the road's own directions and returns false when a part of the picture is
// missing. It also refuses a path other than the gathered one, since distances along it would not
// match what _road holds.
bool BotHands::ReadBody(BodyView& body) const {
  const Player* player = Player::Default();
  const GameDataMain* tuning = GameDataMain::Default();
  const UserControll* control = _control.Get();
  const PartHolder* parts = player ? player->Parts() : nullptr;
  const platform::PathFollower* follower = player ? player->Follower() : nullptr;
  const platform::Path* road = follower ? follower->GetPath() : nullptr;
  if (!tuning || !control || !HasAllParts(parts) || !road || road != _road.Road()) return false;
  const platform::PathSample sample = road->Sample(follower->Percent());
  const platform::Vec3 up = sample.normal;
  const platform::Vec3 right = RightOf(sample);
  const platform::Vec3 root = parts->Root()->Position();
  const platform::Transform* frame = parts->Root()->Parent();
  const platform::Vec3 bodyRight =
      frame ? frame->Rotation() * platform::VEC3_RIGHT : platform::VEC3_RIGHT;
  // When the body's right points against the road's, the sign is -1 and middle.x follows the body:
  // 0.5 along the road's right becomes -0.5.
  body.rightSign = glm::dot(bodyRight, right) >= 0.0f ? 1.0f : -1.0f;
  const platform::Vec3 middle = parts->Middle()->Position() - root;
  body.along = road->FractionToDistance(follower->Percent());
  // While the start ramps the speed up, plan with the speed it ramps to.
  body.speed = std::max(follower->FollowSpeed(), tuning->playerSpeed);
  body.steer = control->MiddlePositionVector();
  body.middle = {glm::dot(middle, right) * body.rightSign, glm::dot(middle, up)};
  body.headAboveMiddle = glm::dot(parts->Head()->Position() - parts->Middle()->Position(), up);
  body.height = player->height;
  body.minHeight = tuning->minHeight;
  body.stretchScale = tuning->stretchScale;
  body.rootOffset = root - sample.position;
  return true;
}

// Picks the aim that a player of this skill would be acting on by now. Skill 0.5 waits 0.15 s, so
// it follows the newest decision at least that old. If the kept decisions didn't reach back as far
// as the delay, the newest would be taken and the delay would be lost.
platform::Vec2 BotHands::DelayedAim(double gameSeconds) const {
  const double delay = (1.0 - _skill.skill) * SLOWEST_REACTION_SECONDS;
  // The newest decision old enough to act on; before any, the newest there is.
  const Decision* chosen = nullptr;
  const Decision* newest = nullptr;
  for (const Decision& decision : _decisions) {
    // A negative time marks a slot that holds no decision yet.
    if (decision.at < 0.0) continue;
    if (!newest || decision.at > newest->at) newest = &decision;
    if (decision.at <= gameSeconds - delay && (!chosen || decision.at > chosen->at)) {
      chosen = &decision;
    }
  }
  if (chosen) return chosen->aim;
  return newest ? newest->aim : platform::Vec2(0.0f);
}

platform::InputFrame& BotHands::Steer(platform::InputFrame& frame, double gameSeconds) {
  const GameDataMain* tuning = GameDataMain::Default();
  BodyView body;
  if (!tuning || tuning->slideSensitivity <= 0.0f || !ReadBody(body)) return frame;
  // The second test makes the first decision at once, without waiting for the sixth frame.
  if (_frame % DECIDE_EVERY_FRAMES == 0 || _decisions[0].at < 0.0) {
    // The slots are reused in a ring, with the oldest decision overwritten.
    _decisions[_nextDecision] = {gameSeconds, _steering.Aim(body, _road, gameSeconds)};
    _nextDecision = (_nextDecision + 1) % DECISIONS_KEPT;
  }
  if (_noiseAt < 0.0 || gameSeconds - _noiseAt >= NOISE_SECONDS) {
    const float width = (1.0f - _skill.skill) * WIDEST_AIM_NOISE;
    // At skill 0.5 the aim strays up to 0.6 sideways and 0.3 up or down; at skill 1 both are 0.
    _noise = {_random.Range(-width, width), _random.Range(-width, width) * 0.5f};
    _noiseAt = gameSeconds;
  }
  const platform::Vec2 aim = DelayedAim(gameSeconds) + _noise;
  const platform::Vec2 screen = _scene.System<platform::Canvas>().ScreenSize();
  // Steer per screen dragged: the finger's way to the aim, at a finger's pace.
  platform::Vec2 step = (aim - body.steer) / tuning->slideSensitivity;
  const float stepLength = glm::length(step);
  // Shortens the step but keeps its direction: a way of 0.25 screens moves 0.08 in this frame. A
  // zero step doesn't get here, so there is no division by zero.
  if (stepLength > FINGER_STEP_MAX) step *= FINGER_STEP_MAX / stepLength;
  // Screen y grows downwards while the aim's y grows upwards, hence the minus.
  const platform::Vec2 pixels{step.x * screen.x, -step.y * screen.y};
  // The frame that presses the finger down carries no movement; dragging starts with the next one.
  if (!_holding || _pressAgain) {
    _finger = FINGER_HOME * screen;
    frame.pointer = {.present = true, .down = true, .wentDown = true, .position = _finger};
    _holding = true;
    _pressAgain = false;
    return frame;
  }
  const platform::Vec2 next = _finger + pixels;
  if (next.x < FINGER_EDGE * screen.x || next.x > (1.0f - FINGER_EDGE) * screen.x ||
      next.y < FINGER_EDGE * screen.y || next.y > (1.0f - FINGER_EDGE) * screen.y) {
    // At the screen's edge: lift and put the finger down again in the middle.
    _pressAgain = true;
    // The step that would cross the edge is dropped, and _holding stays true so that the next
    // Steer call presses again at FINGER_HOME.
    frame.pointer = {.present = true, .wentUp = true, .position = _finger};
    return frame;
  }
  frame.pointer = {.present = true, .down = true, .position = next, .delta = pixels};
  _finger = next;
  return frame;
}

// Releases the finger where it last was and clears both flags, so steering would start again with
// a fresh press.
platform::InputFrame& BotHands::Lift(platform::InputFrame& frame) {
  frame.pointer = {.present = true, .wentUp = true, .position = _finger};
  _holding = false;
  _pressAgain = false;
  return frame;
}

// Asks JumpNow whether to jump, then taps now or plans the tap for a little later. Nothing is
// decided during a jump, and a planned tap goes out before a new one is considered.
platform::InputFrame& BotHands::FinishRun(platform::InputFrame& frame, double gameSeconds) {
  // Steering is over: lift the finger, so the next touch is a tap.
  if (_holding) return Lift(frame);
  const Player* player = Player::Default();
  const Finish* finish = Finish::Default();
  const GameDataMain* tuning = GameDataMain::Default();
  const UserControll* control = _control.Get();
  const platform::PathFollower* follower = player ? player->Follower() : nullptr;
  const platform::Path* ramp = follower ? follower->GetPath() : nullptr;
  if (!finish || !tuning || !control || !ramp || control->IsJumping()) return frame;
  if (_tapAt >= 0.0) {
    // The tiny margin keeps rounding in the game time from putting the tap off by a frame.
    if (gameSeconds + 1e-9 < _tapAt) return frame;
    _tapAt = -1.0;
    frame.pointer =
        platform::PointerState::Tap(FINGER_HOME * _scene.System<platform::Canvas>().ScreenSize());
    return frame;
  }
  // Has a fixed size, so stages past STAGES_MAX are left out. The view below points into this
  // array and is valid for this call alone.
  std::array<float, STAGES_MAX> extents{};
  const std::size_t count = std::min(finish->Stages().size(), STAGES_MAX);
  for (std::size_t i = 0; i < count; ++i) {
    const platform::MeshRenderer* stage = finish->Stages()[i].Get();
    // A stage counts as twice its local z scale in length, so 1.5 gives 3; a missing one keeps its
    // place with 0.
    extents[i] = stage ? 2.0f * stage->GetTransform().LocalScale().z : 0.0f;
  }
  const RampView view{.extents = std::span<const float>(extents.data(), count),
                      .stageHeight = finish->StageHeight(),
                      .remaining = ramp->LengthBetween(follower->Percent(), 1.0),
                      .speed = follower->FollowSpeed(),
                      .frameSeconds = _scene.GetClock().DeltaTime() > 0.0f
                                          ? _scene.GetClock().DeltaTime()
                                          : 1.0f / 60.0f};
  // Time in the air is distance over speed: 6 units at 12 per second take 0.5 s. A speed of 0
  // gives 0 instead of a division by zero.
  const JumpShape jump{.seconds = tuning->playerFinishSpeed > 0.0f
                                      ? tuning->playerFinishJumpDistance / tuning->playerFinishSpeed
                                      : 0.0f,
                       .peak = tuning->playerFinishJumpHeight};
  if (!JumpNow(view, jump)) return frame;
  const double jitter = (1.0 - _skill.skill) * WIDEST_TAP_JITTER;
  // Skill 0 taps 0.15 s later, give or take 0.12, so between 0.03 and 0.27 s from now. The delay
  // outweighs the jitter at any skill below 1.
  _tapAt =
      gameSeconds + (1.0 - _skill.skill) * SLOWEST_REACTION_SECONDS * 0.5 +
      static_cast<double>(_random.Range(static_cast<float>(-jitter), static_cast<float>(jitter)));
  // At skill 1 delay and jitter are both 0, so the tap goes out in this same frame.
  if (_tapAt <= gameSeconds) {
    _tapAt = -1.0;
    frame.pointer =
        platform::PointerState::Tap(FINGER_HOME * _scene.System<platform::Canvas>().ScreenSize());
  }
  return frame;
}

}  // namespace game
