// The head's poses and its hat, on the game's own head model in the game's own scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "game/game_session.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/runner/hat_recovery_manager.h"
#include "game/runner/player.h"
#include "game/runner/player_animation_controller.h"
#include "platform/anim/anim_clip.h"
#include "platform/anim/animation_player.h"
#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using Pose = PlayerAnimationController::AnimType;

// Opens the whole game with its preferences in memory, so a run neither reads nor leaves saved
// ones. The helpers start from the current player and look their object up again at every call,
// which keeps the tests free of stored pointers.
class HeadModel : public testing::Test {
 protected:
  void SetUp() override {
    _session =
        GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                           .keepPrefsInMemory = true});
    ASSERT_TRUE(_session) << "the game's content does not load";
  }
  platform::Scene& Scene() { return _session->GetScene(); }
  void Seconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just below a whole number does not lose
    // one: 0.1 s is 6 frames and 1.2 s is 72.
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) Scene().Frame(1.0 / 60.0);
  }
  // The way to the head goes through the collision tracker below the player; the controller, the
  // hat and the hat manager are then searched for from the head's owner.
  platform::Transform& Head() {
    HeadCollisionTracker& tracker =
        Found(Found(Player::Default(), "Player").GetComponentInChildren<HeadCollisionTracker>(),
              "HeadCollisionTracker");
    return Found(tracker.HeadModel(), "the head model");
  }
  PlayerAnimationController& Controller() {
    return Found(Head().Owner().GetComponentInChildren<PlayerAnimationController>(true),
                 "PlayerAnimationController on the head");
  }
  platform::AnimationPlayer& Animation() {
    return Found(Controller().GetComponent<platform::AnimationPlayer>(), "its AnimationPlayer");
  }
  platform::Object& Hat() { return Found(Head().Owner().FindChild("Character/Hat"), "the hat"); }
  platform::Rigidbody& HatBody() {
    return Found(Hat().GetComponent<platform::Rigidbody>(), "the hat's Rigidbody");
  }
  // Gives a name while something is playing and a clip is set. A stopped player counts as having
  // no clip, whatever CurrentClip() returns, and the null check comes before the name is read.
  std::string PlayingClip() {
    const platform::AnimClip* clip = Animation().CurrentClip();
    return Animation().IsPlaying() && clip ? clip->name : "";
  }

  // Owns the scene, so references from the helpers must not outlive the fixture.
  std::unique_ptr<GameSession> _session;
};

struct SwitchCase {
  const char* name;
  // Both the first argument of SwitchState and the kinematic flag expected on the hat afterwards.
  bool arg;
  Pose type;
  std::string clip;  // playing once the fade is over; "" for none
};
using named_cases::PrintTo;

class PoseSwitch : public HeadModel, public testing::WithParamInterface<SwitchCase> {};

// Checks the flag twice, straight after the switch and again once physics has run, and the clip
// after 1.2 s, when the one-second fade is over.
TEST_P(PoseSwitch, SetsTheBodiesAndTheClip) {
  const SwitchCase& c = GetParam();
  Seconds(0.1);
  // Without a collected body the switch would have nothing to set, so the frames above have to
  // come first.
  ASSERT_GT(Controller().RigidbodyCount(), 0u);
  // From the other side each time, so that the switch is what sets the flag.
  HatBody().SetIsKinematic(!c.arg);
  Controller().SwitchState(c.arg, c.type);
  EXPECT_EQ(HatBody().IsKinematic(), c.arg);
  Seconds(1.2);
  EXPECT_EQ(HatBody().IsKinematic(), c.arg) << "the physics keeps the flag";
  EXPECT_EQ(PlayingClip(), c.clip);
}

// The pose counts while the bodies are kinematic: Finish and Win then play their clip, and None
// plays nothing. Handing the bodies to physics leaves no clip playing, whichever pose is passed.
INSTANTIATE_TEST_SUITE_P(
    HeadModel, PoseSwitch,
    testing::Values(SwitchCase{"FinishPose", true, Pose::Finish, "anims/head_finish"},
                    SwitchCase{"WinPose", true, Pose::Win, "anims/head_win"},
                    SwitchCase{"KinematicWithNoPose", true, Pose::None, ""},
                    SwitchCase{"PhysicsWithFinishStops", false, Pose::Finish, ""},
                    SwitchCase{"PhysicsWithWinStops", false, Pose::Win, ""},
                    SwitchCase{"PhysicsWithNoPose", false, Pose::None, ""}),
    named_cases::CaseName{});

TEST_F(HeadModel, TheFinishFadesFromTheNeutralPoseIntoTheFinishPoseOverASecond) {
  Seconds(0.1);
  // Knocked about beforehand: the finish starts from the neutral pose all the same.
  Hat().GetTransform().SetLocalPosition(platform::Vec3(0.3f, 1.0f, 0.0f));
  Controller().SwitchState(true, Pose::Finish);
  // No frame has run since the switch, so the reset to the neutral pose has to happen inside
  // SwitchState itself.
  EXPECT_NEAR(Hat().GetTransform().LocalPosition().y, 0.38f, 1e-5f) << "neutral at once";
  Seconds(0.5);
  // The weight grows by 1/60, about 0.017, per frame, so the tolerance allows for nearly two
  // frames.
  EXPECT_NEAR(Animation().Weight(), 0.5f, 0.03f);
  const float halfway = Hat().GetTransform().LocalPosition().y;
  // Halfway through the fade the hat must be strictly between its finish height of 0.33 and its
  // neutral height of 0.38.
  EXPECT_GT(halfway, 0.33f);
  EXPECT_LT(halfway, 0.38f);
  // Brings the total to 1.1 s, just past the end of the fade.
  Seconds(0.6);
  EXPECT_FLOAT_EQ(Animation().Weight(), 1.0f);
  EXPECT_NEAR(Hat().GetTransform().LocalPosition().y, 0.33f, 1e-5f) << "the hat pulled down";
  EXPECT_TRUE(HatBody().IsKinematic());

  // Letting go takes effect within the call: the flag and the player are checked with no frame in
  // between.
  Controller().SwitchState(false, Pose::None);
  EXPECT_FALSE(HatBody().IsKinematic());
  EXPECT_FALSE(Animation().IsPlaying());
}

TEST(HeadModelOnDemand, ASwitchInTheFrameTheHeadIsMadeCollectsItsBodies) {
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                         .keepPrefsInMemory = true});
  ASSERT_TRUE(session);
  // No frame has run: the controller has had no first frame.
  HeadCollisionTracker& tracker =
      Found(Found(Player::Default(), "Player").GetComponentInChildren<HeadCollisionTracker>(),
            "HeadCollisionTracker");
  platform::Transform& head = Found(tracker.HeadModel(), "the head model");
  auto& controller = Found(head.Owner().GetComponentInChildren<PlayerAnimationController>(true),
                           "PlayerAnimationController");
  // Proves the precondition: the bodies are not collected yet, so the switch has to collect them
  // before it can set a flag.
  ASSERT_EQ(controller.RigidbodyCount(), 0u);
  controller.SwitchState(false, Pose::None);
  EXPECT_EQ(controller.RigidbodyCount(), 1u) << "the hat";
  platform::Object& hat = Found(head.Owner().FindChild("Character/Hat"), "the hat");
  EXPECT_FALSE(Found(hat.GetComponent<platform::Rigidbody>(), "its Rigidbody").IsKinematic());
}

TEST_F(HeadModel, TheHatIsHiddenThenPopsOnWithABounceAndTwoTurns) {
  Scene().Frame(1.0 / 60.0);
  HatRecoveryManager& manager =
      Found(Head().Owner().GetComponentInChildren<HatRecoveryManager>(true), "HatRecoveryManager");
  platform::Transform& hat = Found(manager.Hat(), "the hat it shows");
  // One frame is enough for the hat to be hidden by a scale of zero, and it has to stay so for the
  // next 0.3 s.
  EXPECT_EQ(hat.LocalScale(), platform::Vec3(0.0f)) << "hidden at the start";
  Seconds(0.3);
  EXPECT_EQ(hat.LocalScale(), platform::Vec3(0.0f)) << "until it is shown";
  float largest = 0.0f;
  float turned = 0.0f;
  // The direction comes from the rotation alone, so it is usable even while the hat's scale is
  // zero.
  platform::Vec3 lastForward = hat.LocalRotation() * platform::VEC3_FORWARD;
  // Samples 2 s frame by frame, because the overshoot and the turns cannot be read from the final
  // pose: two full turns end where they began.
  for (int frame = 0; frame < 120; ++frame) {
    Scene().Frame(1.0 / 60.0);
    largest = std::max(largest, hat.LocalScale().x);
    const platform::Vec3 forward = hat.LocalRotation() * platform::VEC3_FORWARD;
    // Adds up the unsigned angle between one frame's direction and the next, so a swing back
    // counts as well. The clamp keeps a dot product that rounding pushed just past 1 from turning
    // acos into NaN, which would spoil the whole sum.
    turned += glm::degrees(std::acos(std::clamp(glm::dot(forward, lastForward), -1.0f, 1.0f)));
    lastForward = forward;
  }
  EXPECT_GT(largest, 1.03f) << "out-back overshoots";
  EXPECT_NEAR(hat.LocalScale().x, 1.0f, 1e-4f);
  EXPECT_GT(turned, 700.0f) << "two turns at least (the elastic swings a little past)";
  // A dot product of 0.999 is an angle of about 2.6°, so the hat must end within that of forward.
  EXPECT_NEAR(glm::dot(hat.LocalRotation() * platform::VEC3_FORWARD, platform::VEC3_FORWARD), 1.0f,
              1e-3f)
      << "and it lands facing forward";
}

TEST_F(HeadModel, ShowingAVisibleHatStillTurnsItTwiceAndSettlesAtFullSize) {
  // Long enough for the hat's first appearance to finish; the assertion below confirms it is at
  // full size before ShowHat() is called again.
  Seconds(2.5);
  HatRecoveryManager& manager =
      Found(Head().Owner().GetComponentInChildren<HatRecoveryManager>(true), "HatRecoveryManager");
  platform::Transform& hat = Found(manager.Hat(), "the hat it shows");
  ASSERT_NEAR(hat.LocalScale().x, 1.0f, 1e-4f);
  manager.ShowHat();
  Seconds(0.4);
  const platform::Vec3 forward = hat.LocalRotation() * platform::VEC3_FORWARD;
  // Below 0.99 means more than about 8° away from forward, so the hat is caught in the middle of
  // its spin.
  EXPECT_LT(glm::dot(forward, platform::VEC3_FORWARD), 0.99f) << "it spins";
  Seconds(1.3);
  EXPECT_NEAR(hat.LocalScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(hat.LocalRotation() * platform::VEC3_FORWARD, platform::VEC3_FORWARD), 1.0f,
              1e-3f);
}

}  // namespace
}  // namespace game
