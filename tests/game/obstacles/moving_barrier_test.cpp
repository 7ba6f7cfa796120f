#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "game/obstacles/barrier_rotation.h"
#include "game/obstacles/barrier_side_transition.h"
#include "game/obstacles/rotation_barrier.h"
#include "game/obstacles/swinging_barrier.h"
#include "platform/core/clock.h"
#include "platform/core/rotation.h"
#include "platform/core/transform.h"
#include "tests/game/obstacles/obstacle_fixture.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

using platform::Vec3;

// Every moving kind, free and behind one gate, and a runner that hits "Spin Hit" at HIT_AT and
// passes through the gate at GATE_AT and again at GATE_AGAIN_AT.
constexpr std::string_view LEVEL = R"({"format": "slimeline-template", "version": 1,
  "name": "Level",
  "children": [
    {"name": "Runner", "tag": "Player", "transform": {"position": [0, 0, -50]}, "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "RecordingTracker"},
      {"type": "BoxCollider", "size": [0.6, 2, 0.6], "center": [0, 1, 0]}]},
    {"name": "Gate", "transform": {"position": [0, 0, 100]}, "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 1], "center": [0, 2, 0]},
      {"type": "BarrierActivator"}]},

    {"name": "Spin", "transform": {"position": [-100, 0, 0]}, "components": [
      {"type": "RotationBarrier", "_speed": 2, "_axis": "y"}]},
    {"name": "Spin Inverse", "transform": {"position": [-110, 0, 0]}, "components": [
      {"type": "RotationBarrier", "_speed": 2, "_axis": "x", "_direction": "Inverse"}]},
    {"name": "Spin Hit", "transform": {"position": [30, 0, 0]}, "components": [
      {"type": "BoxCollider", "size": [1, 3, 1], "center": [0, 1.5, 0]},
      {"type": "Barrier"}],
     "children": [{"name": "Blade", "components": [
       {"type": "RotationBarrier", "_speed": 2, "_axis": "y"}]}]},
    {"name": "Spin Gated", "transform": {"position": [-120, 0, 0]}, "components": [
      {"type": "RotationBarrier", "_speed": 2, "_axis": "z", "_activator": "Gate"}]},

    {"name": "Swing", "transform": {"position": [-130, 0, 0], "rotation": [0, 30, 0]},
     "components": [
      {"type": "SwingingBarrier", "_axis": "z", "_angle": 60, "_durationTo": 1,
       "_durationFrom": 0.5, "_pauseStart": 0.4, "_pauseEnd": 0.6, "_easeTo": "out-quad",
       "_easeFrom": "linear"}]},
    {"name": "Swing Gated", "transform": {"position": [-140, 0, 0]}, "components": [
      {"type": "SwingingBarrier", "_axis": "x", "_angle": -40, "_durationTo": 1,
       "_durationFrom": 1, "_pauseStart": 0.5, "_pauseEnd": 0.5, "_easeTo": "linear",
       "_easeFrom": "linear", "_activator": "Gate"}]},

    {"name": "Slide", "transform": {"position": [-150, 0, 0]},
     "components": [
      {"type": "BarrierSideTransition", "_startOnLeftSide": true, "_transitDuration": 1,
       "_pauseDuration": 0.5, "_leftPoint": "Slide/Left", "_rightPoint": "Slide/Right",
       "_transitionObject": "Slide/Block"}],
     "children": [
       {"name": "Left", "transform": {"position": [-2, 0, 0]}},
       {"name": "Right", "transform": {"position": [2, 0, 0]}},
       {"name": "Block"}]},
    {"name": "Slide Gated", "transform": {"position": [-160, 0, 0]},
     "components": [
      {"type": "BarrierSideTransition", "_startOnLeftSide": false, "_transitDuration": 0.8,
       "_pauseDuration": 0.4, "_leftPoint": "Slide Gated/Left",
       "_rightPoint": "Slide Gated/Right", "_transitionObject": "Slide Gated/Block",
       "_activator": "Gate"}],
     "children": [
       {"name": "Left", "transform": {"position": [0, 0, -3]}},
       {"name": "Right", "transform": {"position": [0, 0, 3]}},
       {"name": "Block"}]},

    {"name": "Ring", "transform": {"position": [-170, 0, 0]},
     "components": [
      {"type": "BarrierRotation", "_speed": 1.5, "_radius": 3,
       "_barriers": ["Ring/A", "Ring/B", "Ring/C", "Ring/A"]}],
     "children": [
       {"name": "A", "transform": {"position": [0, 0.5, 0]}},
       {"name": "B", "transform": {"position": [0, 0.7, 0]}},
       {"name": "C", "transform": {"position": [0, 0.9, 0]}}]}
  ]})";

constexpr double STEP = test::ObstacleLevel::STEP;
constexpr float SPIN_SPEED = 2.0f;  // degrees per step, as the level says
constexpr double HIT_AT = 1.0;
constexpr double GATE_AT = 3.0;
constexpr double GATE_AGAIN_AT = 4.0;
const Vec3 IN_SPIN_HIT{30.0f, 0.0f, 0.0f};
const Vec3 IN_GATE{0.0f, 0.0f, 100.0f};
const Vec3 AWAY{0.0f, 0.0f, -50.0f};

// Frames of one physics step each, counted from the frame in which the motions started (their
// first frame); the gate opens in the frame of GATE_AT.
int FramesAt(double seconds) { return static_cast<int>(std::lround(seconds / STEP)); }

// A spin turns by its speed at every step after the one that set it going. A free spin starts
// before the physics step of its first frame, a gated one after the step that opened the gate.
constexpr double FREE_START = -STEP;
float SpinDegrees(double seconds, double startedAt) {
  return SPIN_SPEED * static_cast<float>(std::max(0, FramesAt(seconds) - FramesAt(startedAt)));
}

// The spin speed eases out-quad from full to 0 over one second after the hit: each later step
// turns by speed × (1 − τ)², τ the wind-down's time at the previous frame.
float WoundDownDegrees() {
  float degrees = 0.0f;
  const int steps = FramesAt(RotationBarrier::WIND_DOWN_SECONDS);
  for (int j = 0; j < steps; ++j) {
    const float left = 1.0f - static_cast<float>(j) / static_cast<float>(steps);
    degrees += SPIN_SPEED * left * left;
  }
  return degrees;
}

float OutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

// The in-out-back ease of the slides, with the usual overshoot constant.
float InOutBack(float t) {
  constexpr float C = 1.70158f * 1.525f;
  return t < 0.5f ? (2 * t) * (2 * t) * ((C + 1) * 2 * t - C) / 2
                  : ((2 * t - 2) * (2 * t - 2) * ((C + 1) * (t * 2 - 2) + C) + 2) / 2;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

constexpr float RING_TURN = 6.2831855f;
Vec3 RingPlace(int index, float height, double seconds) {
  // The ring turns on the clock, which reads STEP at the first frame's physics step.
  const float angle =
      RING_TURN / 4.0f * static_cast<float>(index) + static_cast<float>(seconds + STEP) * 1.5f;
  return {std::sin(angle) * 3.0f, height, std::cos(angle) * 3.0f};
}

enum class Reading { LocalEuler, LocalPosition };

struct PoseCase {
  std::string name;
  std::string object;
  double seconds;  // after the level's first frame
  Reading reading;
  Vec3 expected;  // local Euler angles (degrees) or local position
  float tolerance;
};

class MovingBarrierPose : public testing::TestWithParam<PoseCase> {
 protected:
  MovingBarrierPose() : _level(LEVEL) {}

  // Plays the level's script up to `seconds` after its first frame.
  void RunTo(double seconds) {
    for (int frame = 1; frame <= FramesAt(seconds); ++frame) {
      if (frame == FramesAt(HIT_AT)) _level.Place("Runner", IN_SPIN_HIT);
      if (frame == FramesAt(GATE_AT) || frame == FramesAt(GATE_AGAIN_AT)) {
        _level.Place("Runner", IN_GATE);
      }
      if (frame == FramesAt(HIT_AT) + 2 || frame == FramesAt(GATE_AT) + 2 ||
          frame == FramesAt(GATE_AGAIN_AT) + 2) {
        _level.Place("Runner", AWAY);
      }
      _level.Steps(1);
    }
  }

  test::ObstacleLevel _level;
};

// The angle in degrees between two rotations.
float DegreesBetween(const platform::Quat& a, const platform::Quat& b) {
  const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return 2.0f * std::acos(d) / platform::DEG_TO_RAD;
}

TEST_P(MovingBarrierPose, MatchesItsClosedForm) {
  const PoseCase& c = GetParam();
  ASSERT_TRUE(_level.Load()) << _level.game.errors;
  _level.Steps(1);
  RunTo(c.seconds);
  const platform::Transform& transform = _level.Get(c.object).GetTransform();
  if (c.reading == Reading::LocalEuler) {
    EXPECT_LE(DegreesBetween(transform.LocalRotation(), platform::Euler(c.expected)), c.tolerance)
        << "local rotation " << platform::EulerAngles(transform.LocalRotation()).x << ", "
        << platform::EulerAngles(transform.LocalRotation()).y << ", "
        << platform::EulerAngles(transform.LocalRotation()).z;
  } else {
    const Vec3 at = transform.LocalPosition();
    EXPECT_LE(glm::length(at - c.expected), c.tolerance)
        << "local position " << at.x << ", " << at.y << ", " << at.z;
  }
}

constexpr float EXACT_DEGREES = 0.05f;
constexpr float EXACT_METRES = 0.005f;
// The swing and slide tweens run on the frame clock: allow a frame's worth of travel.
constexpr float FRAME_DEGREES = 1.5f;
constexpr float FRAME_METRES = 0.1f;

const Vec3 SWING_REST{0, 30, 0};
Vec3 SwingAt(float zDegrees) { return {0, 30, zDegrees}; }
// Swing: out (1 s, out-quad) to 60, pause 0.6, back (0.5 s, linear), pause 0.4: period 2.5 s.
// Swing Gated: from the gate, out (1 s, linear) to -40 about x, pause 0.5, back 1 s, pause 0.5.
// Slide: left (-2) to right (2) in 1 s, pause 0.5, back. Slide Gated: from the right (z 3) to the
// left (z -3) in 0.8 s from the gate, pause 0.4, back.
INSTANTIATE_TEST_SUITE_P(
    MovingBarriers, MovingBarrierPose,
    testing::Values(
        PoseCase{"SpinTurnsInItsFirstFrame",
                 "Spin",
                 0.0,
                 Reading::LocalEuler,
                 {0, SpinDegrees(0.0, FREE_START), 0},
                 EXACT_DEGREES},
        PoseCase{"SpinTurnsItsSpeedEveryStep",
                 "Spin",
                 0.5,
                 Reading::LocalEuler,
                 {0, SpinDegrees(0.5, FREE_START), 0},
                 EXACT_DEGREES},
        PoseCase{"SpinInverseTurnsBackAboutX",
                 "Spin Inverse",
                 0.3,
                 Reading::LocalEuler,
                 {-SpinDegrees(0.3, FREE_START), 0, 0},
                 EXACT_DEGREES},
        PoseCase{"SpinHitBeforeTheHit",
                 "Spin Hit/Blade",
                 HIT_AT,
                 Reading::LocalEuler,
                 {0, SpinDegrees(HIT_AT, FREE_START), 0},
                 EXACT_DEGREES},
        PoseCase{"SpinHitAfterTheWindDown",
                 "Spin Hit/Blade",
                 HIT_AT + 1.5,
                 Reading::LocalEuler,
                 {0, SpinDegrees(HIT_AT, FREE_START) + WoundDownDegrees(), 0},
                 SPIN_SPEED},
        PoseCase{"SpinHitStaysStopped",
                 "Spin Hit/Blade",
                 HIT_AT + 3.0,
                 Reading::LocalEuler,
                 {0, SpinDegrees(HIT_AT, FREE_START) + WoundDownDegrees(), 0},
                 SPIN_SPEED},
        PoseCase{"SpinGatedWaitsForTheGate",
                 "Spin Gated",
                 GATE_AT - 0.1,
                 Reading::LocalEuler,
                 {0, 0, 0},
                 EXACT_DEGREES},
        PoseCase{"SpinGatedSpinsFromTheGate",
                 "Spin Gated",
                 GATE_AT + 0.5,
                 Reading::LocalEuler,
                 {0, 0, SpinDegrees(GATE_AT + 0.5, GATE_AT)},
                 EXACT_DEGREES},

        PoseCase{"SwingAtStart", "Swing", 0.0, Reading::LocalEuler, SWING_REST, EXACT_DEGREES},
        PoseCase{"SwingMidSwingOut", "Swing", 0.5, Reading::LocalEuler, SwingAt(60 * OutQuad(0.5f)),
                 FRAME_DEGREES},
        PoseCase{"SwingPauseAtTheAngle", "Swing", 1.3, Reading::LocalEuler, SwingAt(60),
                 EXACT_DEGREES},
        PoseCase{"SwingMidSwingBack", "Swing", 1.85, Reading::LocalEuler, SwingAt(30),
                 FRAME_DEGREES},
        PoseCase{"SwingPauseAtRest", "Swing", 2.3, Reading::LocalEuler, SWING_REST, EXACT_DEGREES},
        PoseCase{"SwingSecondRoundOut", "Swing", 2.5 + 0.5, Reading::LocalEuler,
                 SwingAt(60 * OutQuad(0.5f)), FRAME_DEGREES},
        PoseCase{"SwingGatedWaitsForTheGate",
                 "Swing Gated",
                 GATE_AT - 0.1,
                 Reading::LocalEuler,
                 {0, 0, 0},
                 EXACT_DEGREES},
        PoseCase{"SwingGatedMidSwing",
                 "Swing Gated",
                 GATE_AT + 0.25,
                 Reading::LocalEuler,
                 {-10, 0, 0},
                 FRAME_DEGREES},
        // The second pass through the spent gate must not start a second swing.
        PoseCase{"SwingGatedBackOnceOnly",
                 "Swing Gated",
                 GATE_AT + 2.0,
                 Reading::LocalEuler,
                 {-20, 0, 0},
                 FRAME_DEGREES},

        PoseCase{"SlideAtStartOnTheLeft",
                 "Slide/Block",
                 0.0,
                 Reading::LocalPosition,
                 {-2, 0, 0},
                 EXACT_METRES},
        PoseCase{"SlideBacksOffFirst",
                 "Slide/Block",
                 0.1,
                 Reading::LocalPosition,
                 {Lerp(-2, 2, InOutBack(0.1f)), 0, 0},
                 FRAME_METRES},
        PoseCase{
            "SlideMidway", "Slide/Block", 0.5, Reading::LocalPosition, {0, 0, 0}, FRAME_METRES},
        PoseCase{"SlidePauseOnTheRight",
                 "Slide/Block",
                 1.25,
                 Reading::LocalPosition,
                 {2, 0, 0},
                 EXACT_METRES},
        PoseCase{
            "SlideMidwayBack", "Slide/Block", 2.0, Reading::LocalPosition, {0, 0, 0}, FRAME_METRES},
        PoseCase{"SlidePauseOnTheLeft",
                 "Slide/Block",
                 2.75,
                 Reading::LocalPosition,
                 {-2, 0, 0},
                 EXACT_METRES},
        PoseCase{"SlideGatedWaitsOnTheRight",
                 "Slide Gated/Block",
                 GATE_AT - 0.1,
                 Reading::LocalPosition,
                 {0, 0, 3},
                 EXACT_METRES},
        PoseCase{"SlideGatedPausesOnTheLeft",
                 "Slide Gated/Block",
                 GATE_AT + 1.0,
                 Reading::LocalPosition,
                 {0, 0, -3},
                 EXACT_METRES},
        // A restart at the second pass would have it sliding left again, not right.
        PoseCase{"SlideGatedBackRightOnceOnly",
                 "Slide Gated/Block",
                 GATE_AT + 1.6,
                 Reading::LocalPosition,
                 {0, 0, Lerp(-3, 3, InOutBack(0.5f))},
                 FRAME_METRES},

        PoseCase{"RingTurnsBeforeAnyGate", "Ring/B", 0.0, Reading::LocalPosition,
                 RingPlace(1, 0.7f, 0.0), EXACT_METRES},
        PoseCase{"RingKeepsEachHeight", "Ring/C", 1.0, Reading::LocalPosition,
                 RingPlace(2, 0.9f, 1.0), EXACT_METRES},
        // Listed twice, A takes the place of its first entry both times.
        PoseCase{"RingTwiceListedTakesItsFirstPlace", "Ring/A", 2.0, Reading::LocalPosition,
                 RingPlace(0, 0.5f, 2.0), EXACT_METRES}),
    named_cases::CaseName{});

}  // namespace
}  // namespace game
