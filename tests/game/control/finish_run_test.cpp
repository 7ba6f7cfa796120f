// The finish run and the win of the game's first level, played headless through the real scene,
// clock and physics: the runner is put at the road's end and taps come from a scripted hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/body/cutted_body_part.h"
#include "game/body/stretchy_body.h"
#include "game/control/user_controll.h"
#include "game/core/game_data_main.h"
#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/finish/finish.h"
#include "game/game_session.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/runner/player.h"
#include "game/runner/player_animation_controller.h"
#include "game/ui/pause_menu.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/input/input.h"
#include "platform/path/path_follower.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;
using platform::Vec3;

constexpr double STEP = 0.02;  // one physics step per frame, so a test can count them
// How far before a step's edge the scripted hand taps: the jump (3.5 units long) peaks about a
// unit after the tap.
constexpr float TAP_LEAD = 1.0f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A hand that taps the screen on the frames its rule picks.
class ScriptedTaps final : public platform::InputSource {
 public:
  std::function<bool()> when;
  platform::Vec2 at{270.0f, 600.0f};
  // Pressed instead of tapping, when set.
  std::optional<platform::Key> key;

  platform::InputFrame FrameAt(double) override {
    platform::InputFrame frame;
    if (key && when && when()) {
      frame.keys.wentDown = frame.keys.wentUp = platform::KeyboardState::Bit(*key);
    } else if (when && when()) {
      frame.pointer = {.present = true,
                       .down = false,
                       .wentDown = true,
                       .wentUp = true,
                       .position = at,
                       .delta = {0.0f, 0.0f}};
    }
    return frame;
  }
};

// Level 1 of the game with the finish tuning pinned: stages 0.5 high, one stage of height paid
// per step, jumps 1.5 high over 3.5 units at 7 units per second.
class FinishRun : public testing::Test {
 protected:
  void SetUp() override {
    _session =
        GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                           .keepPrefsInMemory = true});
    ASSERT_TRUE(_session) << "the game's content does not load";
    Scene().System<platform::Canvas>().SetScreenSize({540.0f, 960.0f});
    Found(LevelManager::Default(), "LevelManager").SelectLevel(0, false);
    GameDataMain& tuning = Found(GameDataMain::Default(), "GameDataMain");
    tuning.bodyCutMultiplier = 1.0f;
    tuning.playerFinishSpeed = 7.0f;
    tuning.playerFinishJumpDistance = 3.5f;
    tuning.playerFinishJumpHeight = 1.5f;
    auto taps = std::make_unique<ScriptedTaps>();
    _taps = taps.get();
    Scene().System<platform::Input>().SetSource(std::move(taps));
    Steps(2);
    Found(UIManager::Default(), "UIManager").SetCurentState(UIManager::State::Process);
    Steps(1);
    ASSERT_EQ(Ramp().StageHeight(), 0.5f);
    ASSERT_EQ(Ramp().Stages().size(), 10u);
  }

  platform::Scene& Scene() { return _session->GetScene(); }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) Scene().Frame(STEP);
  }
  // Steps until `done` holds, at most `limit` steps; whether it came to hold.
  bool StepUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) Steps(1);
    return done();
  }
  Player& Runner() { return Found(Player::Default(), "Player"); }
  Finish& Ramp() { return Found(Finish::Default(), "Finish"); }
  platform::PathFollower& Follower() { return Found(Runner().Follower(), "the runner's follower"); }
  UserControll& Controller() {
    return Found(Runner().Owner().GetComponentInChildren<UserControll>(), "UserControll");
  }
  PartHolder& Parts() { return Found(Runner().Parts(), "PartHolder"); }
  float Now() { return Scene().GetClock().Time(); }

  // Puts the runner at the road's end with `height`; the next physics step moves it onto the
  // finish.
  void ReachTheFinish(float height) {
    Runner().height = height;
    Follower().SetPercent(1.0);
    Steps(1);
    ASSERT_TRUE(Runner().IsFinishMode());
  }
  // Taps just before the edge of each stage listed (by index).
  void JumpOnto(std::set<int> stages) {
    _taps->when = [this, stages] {
      const Player* runner = Player::Default();
      const Finish* finish = Finish::Default();
      if (!runner || !finish || !runner->IsFinishMode() || runner->IsWin()) return false;
      if (Controller().IsJumping()) return false;
      const std::optional<float> toNext = finish->DistanceToNextStage();
      return toNext && *toNext <= TAP_LEAD && stages.count(finish->GetCurentStage() + 1) > 0;
    };
  }
  void TapAt(std::set<long> frames) {
    _taps->when = [this, frames] { return frames.count(Scene().GetClock().FrameCount()) > 0; };
  }
  // Steps until the win (at most `limit` steps); the height on each stage as it leaves it.
  std::map<int, float> ClimbToTheWin(int limit = 600) {
    std::map<int, float> heights;
    for (int i = 0; i < limit && !Runner().IsWin(); ++i) {
      Steps(1);
      heights[Runner().IsWin() ? Runner().WinStage() : Ramp().GetCurentStage()] = Runner().height;
    }
    return heights;
  }
  std::vector<CuttedBodyPart*> Pieces() {
    std::vector<CuttedBodyPart*> pieces;
    for (platform::Transform* root : Scene().RootTransforms()) {
      root->Owner().GetComponentsInChildren<CuttedBodyPart>(pieces);
    }
    return pieces;
  }
  // (time, value) of every onControllableChange.
  std::vector<std::pair<float, bool>>& RecordControllable() {
    Controller().onControllableChange.Subscribe(
        [this](bool value) { _controllable.emplace_back(Now(), value); });
    return _controllable;
  }

  std::unique_ptr<GameSession> _session;
  ScriptedTaps* _taps = nullptr;
  std::vector<std::pair<float, bool>> _controllable;
};

struct ClimbCase {
  const char* name;
  float startHeight;
  float cutMultiplier;
  std::set<int> jumpOnto;        // stage indices jumped onto instead of paid for
  std::map<int, float> heights;  // the height on each stage as the runner leaves it
  int winStage;
};

class FinishClimb : public FinishRun, public testing::WithParamInterface<ClimbCase> {};

TEST_P(FinishClimb, PaysEachStepItDoesNotJumpAndWinsWhereItRunsOut) {
  const ClimbCase& c = GetParam();
  Found(GameDataMain::Default(), "GameDataMain").bodyCutMultiplier = c.cutMultiplier;
  JumpOnto(c.jumpOnto);
  ReachTheFinish(c.startHeight);
  const std::map<int, float> heights = ClimbToTheWin();
  ASSERT_TRUE(Runner().IsWin());
  EXPECT_EQ(Runner().WinStage(), c.winStage);
  ASSERT_EQ(heights.size(), c.heights.size());
  for (const auto& [stage, height] : c.heights) {
    ASSERT_TRUE(heights.contains(stage)) << "stage " << stage << " was never reached";
    EXPECT_NEAR(heights.at(stage), height, 1e-4f) << "on stage " << stage;
  }
  EXPECT_EQ(UIManager::Default()->CurentState(), UIManager::State::Win);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishClimb,
    testing::Values(
        ClimbCase{"TallBodyPaysEveryStepToTheTop",
                  5.0f,
                  1.0f,
                  {},
                  {{0, 5.0f},
                   {1, 4.5f},
                   {2, 4.0f},
                   {3, 3.5f},
                   {4, 3.0f},
                   {5, 2.5f},
                   {6, 2.0f},
                   {7, 1.5f},
                   {8, 1.0f},
                   {9, 0.5f}},
                  9},
        ClimbCase{"ShortBodyRunsOutOnTheFourthStep",
                  2.0f,
                  1.0f,
                  {},
                  {{0, 2.0f}, {1, 1.5f}, {2, 1.0f}, {3, 0.5f}, {4, 0.5f}},
                  4},
        ClimbCase{"TwoJumpsCarryItTwoStagesHigher",
                  2.0f,
                  1.0f,
                  {2, 3},
                  {{0, 2.0f}, {1, 1.5f}, {2, 1.5f}, {3, 1.5f}, {4, 1.0f}, {5, 0.5f}, {6, 0.5f}},
                  6},
        ClimbCase{"JumpingEveryStepKeepsTheWholeBody",
                  1.0f,
                  1.0f,
                  {1, 2, 3, 4, 5, 6, 7, 8, 9},
                  {{0, 1.0f},
                   {1, 1.0f},
                   {2, 1.0f},
                   {3, 1.0f},
                   {4, 1.0f},
                   {5, 1.0f},
                   {6, 1.0f},
                   {7, 1.0f},
                   {8, 1.0f},
                   {9, 1.0f}},
                  9},
        ClimbCase{"AnOddHeightPaysOnlyDownToTheFloor",
                  1.2f,
                  1.0f,
                  {},
                  {{0, 1.2f}, {1, 0.7f}, {2, 0.5f}, {3, 0.5f}},
                  3},
        ClimbCase{"AtTheFloorTheFirstStepWins", 0.5f, 1.0f, {}, {{0, 0.5f}, {1, 0.5f}}, 1},
        ClimbCase{"HalfTheMultiplierPaysHalfAStage",
                  1.5f,
                  0.5f,
                  {},
                  {{0, 1.5f}, {1, 1.25f}, {2, 1.0f}, {3, 0.75f}, {4, 0.5f}, {5, 0.5f}},
                  5}),
    named_cases::CaseName{});

TEST_F(FinishRun, TheFirstFinishStepNeverCutsWhateverTheStage) {
  Runner().height = 3.0f;
  Runner().PlayerFinished();
  // Already over stage 5 when the controller first sees the finish.
  platform::Path& ramp = Found(Ramp().Spline(), "finish path");
  const float stage5 = 2.0f * Ramp().Stages()[5]->GetTransform().LocalScale().z;
  Follower().SetPercent(1.0 - (stage5 - 0.2) / ramp.Length());
  ASSERT_EQ(Ramp().GetCurentStage(), 5);
  Steps(1);
  EXPECT_FLOAT_EQ(Runner().height, 3.0f);
  EXPECT_TRUE(Pieces().empty());
  EXPECT_NEAR(Parts().Root()->LocalPosition().y, 2.51f, 1e-5f);
  // From there on a step is met as usual.
  ClimbToTheWin(30);
  EXPECT_FLOAT_EQ(Runner().height, 2.5f);
}

TEST_F(FinishRun, APaidStepFlingsItsPieceUpAndTowardsTheCamera) {
  ReachTheFinish(2.0f);
  ASSERT_TRUE(StepUntil([&] { return Ramp().GetCurentStage() > 0; }));
  Steps(1);
  const std::vector<CuttedBodyPart*> pieces = Pieces();
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_FLOAT_EQ(Runner().height, 1.5f);
  platform::Rigidbody& body =
      Found(pieces[0]->GetComponent<platform::Rigidbody>(), "the piece's Rigidbody");
  EXPECT_FALSE(body.IsKinematic());
  Steps(2);
  const Vec3 camera =
      Found(platform::Camera::Main(Scene()), "main camera").GetTransform().Position();
  const Vec3 toCamera = glm::normalize(camera + Vec3(0, 5, 0) - body.GetTransform().Position());
  EXPECT_GT(body.Velocity().y, 3.0f);
  EXPECT_GT(glm::dot(body.Velocity(), toCamera), 3.0f);
  EXPECT_GT(glm::length(body.AngularVelocity()), 0.1f);
}

TEST_F(FinishRun, AUsedUpBodyWinsTurnsRoundAndSlidesBackToAStop) {
  ReachTheFinish(0.5f);
  ClimbToTheWin();
  ASSERT_TRUE(Runner().IsWin());
  EXPECT_EQ(Runner().WinStage(), 1);
  const double wonAt = Follower().Percent();
  EXPECT_EQ(Follower().Direction(), platform::FollowDirection::Backward);
  ExpectNear(Follower().RotationOffset(), {0, 180, 0});
  Steps(20);
  EXPECT_GT(Follower().FollowSpeed(), 0.0f);
  EXPECT_LT(Follower().FollowSpeed(), 7.0f);
  EXPECT_LT(Follower().Percent(), wonAt);
  Steps(20);
  EXPECT_EQ(Follower().FollowSpeed(), 0.0f);
  const double stoppedAt = Follower().Percent();
  Steps(20);
  EXPECT_EQ(Follower().Percent(), stoppedAt);
  // Slid back off the stage it won on; the win still pays that stage.
  EXPECT_EQ(Ramp().GetCurentStage(), 0);
  EXPECT_EQ(Runner().WinStage(), 1);
}

TEST_F(FinishRun, LandingBelowTheTargetSnapsOntoTheStageAndGivesControlBack) {
  std::vector<std::pair<float, bool>>& reported = RecordControllable();
  JumpOnto({1});
  ReachTheFinish(3.0f);
  ASSERT_TRUE(StepUntil([&] { return Controller().IsJumping(); }));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FALSE(reported[0].second);
  bool sawAboveTheStage = false;
  for (int i = 0; i < 60 && Controller().IsJumping(); ++i) {
    Steps(1);
    const float target = Ramp().GetTargetHeight() + UserControll::STAGE_CLEARANCE;
    const float root = Parts().Root()->LocalPosition().y;
    if (Controller().IsJumping()) {
      EXPECT_GE(root, target);
      sawAboveTheStage = sawAboveTheStage || root > target + 0.1f;
    } else {
      // Landed on stage 1 in this step: the root snaps onto it and control comes back at once.
      EXPECT_EQ(Ramp().GetCurentStage(), 1);
      EXPECT_FLOAT_EQ(root, target);
      ASSERT_EQ(reported.size(), 2u);
      EXPECT_TRUE(reported[1].second);
      EXPECT_FLOAT_EQ(reported[1].first, Now());
    }
  }
  EXPECT_TRUE(sawAboveTheStage);
  EXPECT_EQ(Controller().FinishJumpValue(), UserControll::NO_JUMP);
  EXPECT_FLOAT_EQ(Runner().height, 3.0f);
  EXPECT_TRUE(Pieces().empty());
}

TEST_F(FinishRun, AJumpStillBelowANewStageIsCutAndLandedInTheSameStep) {
  std::vector<std::pair<float, bool>>& reported = RecordControllable();
  // Tapped (the frame after the hand is read) two steps before the edge: the jump is up 0.37
  // when the runner meets the stage 0.5 up.
  _taps->when = [this] {
    const std::optional<float> toNext = Ramp().DistanceToNextStage();
    return Runner().IsFinishMode() && !Controller().IsJumping() && Ramp().GetCurentStage() == 0 &&
           toNext && *toNext > 0.28f && *toNext <= 0.42f;
  };
  ReachTheFinish(3.0f);
  ASSERT_TRUE(StepUntil([&] { return Ramp().GetCurentStage() == 1; }));
  EXPECT_FLOAT_EQ(Runner().height, 2.5f);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_FALSE(reported[0].second);
  EXPECT_TRUE(reported[1].second);
  EXPECT_FLOAT_EQ(reported[1].first, Now());
  EXPECT_FLOAT_EQ(Parts().Root()->LocalPosition().y, 0.51f);
  EXPECT_EQ(Controller().FinishJumpValue(), UserControll::NO_JUMP);
}

TEST_F(FinishRun, ASecondTapMidJumpDoesNothing) {
  std::vector<std::pair<float, bool>>& reported = RecordControllable();
  ReachTheFinish(3.0f);
  const long first = Scene().GetClock().FrameCount() + 2;
  TapAt({first, first + 6, first + 12});
  Steps(60);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_FALSE(reported[0].second);
  EXPECT_TRUE(reported[1].second);
  // One jump of half a second, not one renewed by the later taps.
  EXPECT_NEAR(reported[1].first - reported[0].first, 0.5f, 0.05f);
}

struct JumpCase {
  const char* name;
  std::optional<platform::Key> key;  // a tap on the road when empty
  bool jumps;
};

class FinishJumpInput : public FinishRun, public testing::WithParamInterface<JumpCase> {};

TEST_P(FinishJumpInput, JumpsOnATapSpaceOrAControllersA) {
  ReachTheFinish(3.0f);
  _taps->key = GetParam().key;
  TapAt({Scene().GetClock().FrameCount() + 2});
  Steps(6);
  EXPECT_EQ(Controller().IsJumping(), GetParam().jumps);
}

INSTANTIATE_TEST_SUITE_P(Inputs, FinishJumpInput,
                         testing::Values(JumpCase{"TapOnTheRoad", std::nullopt, true},
                                         JumpCase{"Space", platform::Key::Space, true},
                                         JumpCase{"ControllerA", platform::Key::PadA, true},
                                         JumpCase{"EnterPressesButtonsOnly", platform::Key::Enter,
                                                  false}),
                         named_cases::CaseName{});

// The pause screen's buttons sit over the game: a tap on the pause button during the finish
// pauses the run and a tap on resume resumes it, and neither is also a jump.
TEST_F(FinishRun, TapsOnPauseAndResumeDoNotJump) {
  std::vector<std::pair<float, bool>>& reported = RecordControllable();
  ReachTheFinish(3.0f);
  const auto centre = [this](std::string_view path) {
    return Found(
               Found(Scene().Find(path), std::string(path)).GetComponent<platform::RectTransform>(),
               "its rect")
        .ScreenPosition();
  };
  _taps->at = centre("Screens/Process/Safe/PauseButton");
  TapAt({Scene().GetClock().FrameCount() + 2});
  Steps(30);
  PauseMenu& menu = Found(PauseMenu::Default(), "the pause menu");
  ASSERT_TRUE(menu.IsPaused());
  _taps->at = centre("Screens/Pause/Screen/Safe/ResumeButton");
  TapAt({Scene().GetClock().FrameCount() + 2});
  Steps(30);
  EXPECT_FALSE(menu.IsPaused());
  EXPECT_TRUE(reported.empty()) << "a tap on a button jumped";
  EXPECT_EQ(Controller().FinishJumpValue(), UserControll::NO_JUMP);
}

TEST_F(FinishRun, ATapAfterTheWinDoesNothing) {
  std::vector<std::pair<float, bool>>& reported = RecordControllable();
  ReachTheFinish(0.5f);
  ClimbToTheWin();
  ASSERT_TRUE(Runner().IsWin());
  // Still sliding back, then stopped.
  ASSERT_GT(Follower().FollowSpeed(), 0.0f);
  const long now = Scene().GetClock().FrameCount();
  TapAt({now + 1, now + 60});
  Steps(80);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(Controller().FinishJumpValue(), UserControll::NO_JUMP);
}

TEST_F(FinishRun, ALastStageWinDuringAJumpDropsItAndGivesControlBackAFifthOfASecondLater) {
  std::vector<std::pair<float, bool>>& reported = RecordControllable();
  JumpOnto({9});
  ReachTheFinish(5.0f);
  ClimbToTheWin();
  ASSERT_TRUE(Runner().IsWin());
  EXPECT_EQ(Runner().WinStage(), 9);
  const float wonAt = Runner().WinTime();
  // Won in the air: the jump is dropped without its landing.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FALSE(reported[0].second);
  EXPECT_NE(Controller().FinishJumpValue(), UserControll::NO_JUMP);
  Steps(8);
  EXPECT_EQ(reported.size(), 1u);
  Steps(4);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_TRUE(reported[1].second);
  EXPECT_NEAR(reported[1].first - wonAt, 0.2f, STEP + 1e-4f);
  EXPECT_EQ(Controller().FinishJumpValue(), UserControll::NO_JUMP);
  EXPECT_NEAR(Parts().Root()->LocalPosition().y, 4.51f, 1e-4f);
  EXPECT_EQ(Follower().FollowSpeed(), 0.0f);
  // The top stage paid no height: it was jumped onto.
  EXPECT_FLOAT_EQ(Runner().height, 1.0f);
}

TEST_F(FinishRun, TheWinConfettiBurstsFiveAboveTheHead) {
  Vec3 head{0.0f};
  Runner().onWinBegan.Subscribe([&] { head = Parts().Head()->Position(); });
  ReachTheFinish(0.5f);
  ClimbToTheWin();
  ASSERT_TRUE(Runner().IsWin());
  platform::Object& confetti = Found(Runner().Owner().FindChild("Win Confetti"), "Win Confetti");
  ExpectNear(confetti.GetTransform().Position(), head + Vec3(0, 5, 0));
  // Five above the head, which is half a unit above the root here: not five above the root.
  EXPECT_GT(head.y - Parts().Root()->Position().y, 0.3f);
  // Each colour is a system of its own below the designer-set one: all of them go off.
  std::vector<platform::ParticleSystem*> systems;
  confetti.GetComponentsInChildren<platform::ParticleSystem>(systems);
  ASSERT_GT(systems.size(), 1u);
  for (const platform::ParticleSystem* system : systems) {
    EXPECT_TRUE(system->IsPlaying()) << system->Owner().Name();
  }
}

TEST_F(FinishRun, TheWinPostureSwaysTheMiddleSidewaysAndTurnsTheBodyRound) {
  ReachTheFinish(0.5f);
  ClimbToTheWin();
  ASSERT_TRUE(Runner().IsWin());
  Steps(25);
  platform::Transform& middle = *Parts().Middle();
  platform::Transform& head = *Parts().Head();
  platform::Transform& body = Controller().GetTransform();
  const Vec3 middleBefore = middle.LocalPosition();
  const Vec3 headBefore = head.LocalPosition();
  const Vec3 root = Parts().Root()->LocalPosition();
  const platform::Quat turnBefore = body.LocalRotation();
  Steps(1);
  const float h = Runner().height;
  const float s = std::sin((Now() - Runner().WinTime()) * 3.0f);
  ASSERT_GT(std::abs(s), 0.5f);
  ExpectNear(middle.LocalPosition(),
             middleBefore + (Vec3(s * h * 0.5f, root.y + h * 0.5f, root.z) - middleBefore) * 0.4f);
  ExpectNear(head.LocalPosition(),
             headBefore + (middleBefore + Vec3(0, h * 0.5f, 0) - headBefore) * 0.2f);
  EXPECT_NEAR(platform::Angle(body.LocalRotation(),
                              platform::Nlerp(turnBefore, platform::Euler(0, 180, 0), 0.02f)),
              0.0f, 0.01f);
  // Over two seconds the middle swings out to either side, by up to h / 2.
  float left = 0.0f;
  float right = 0.0f;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    left = std::min(left, middle.LocalPosition().x);
    right = std::max(right, middle.LocalPosition().x);
  }
  EXPECT_LT(left, -0.15f);
  EXPECT_GT(right, 0.15f);
  EXPECT_GE(left, -0.25f - 1e-4f);
  EXPECT_LE(right, 0.25f + 1e-4f);
  EXPECT_GT(platform::Angle(body.LocalRotation(), platform::QuatIdentity()), 60.0f);
}

TEST_F(FinishRun, TheFinishGrowsBackALostHeadInTheFinishPoseAndTheWinPosesIt) {
  HeadCollisionTracker& tracker = Found(
      Runner().Owner().GetComponentInChildren<HeadCollisionTracker>(), "HeadCollisionTracker");
  StretchyBody& body = Found(Runner().Owner().GetComponentInChildren<StretchyBody>(), "body");
  // Knock the head off and move the shirt border with a cut, as a barrier would.
  platform::Transform& oldHead = Found(tracker.HeadModel(), "head model");
  oldHead.SetParent(nullptr, true);
  ASSERT_EQ(tracker.HeadModel(), nullptr);
  body.DamageReaction(Parts().Middle()->Position(), false, false, true);
  ASSERT_NE(body.ShirtBorder(), StretchyBody::SHIRT_BORDER);
  ReachTheFinish(3.0f);
  Steps(50);
  platform::Transform& newHead = Found(tracker.HeadModel(), "a new head model");
  const PlayerAnimationController& pose = Found(
      newHead.Owner().GetComponentInChildren<PlayerAnimationController>(true), "its controller");
  EXPECT_EQ(pose.Pose(), PlayerAnimationController::AnimType::Finish);
  EXPECT_FLOAT_EQ(body.ShirtBorder(), StretchyBody::SHIRT_BORDER);
  ClimbToTheWin();
  ASSERT_TRUE(Runner().IsWin());
  EXPECT_EQ(pose.Pose(), PlayerAnimationController::AnimType::Win);
}

}  // namespace
}  // namespace game
