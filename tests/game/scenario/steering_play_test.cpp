// The game's own content played headless with scripted drags: the body bends and stretches under
// the finger and the camera pulls back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/autoplay/autoplay.h"
#include "game/control/user_controll.h"
#include "game/core/game_data_main.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/runner/camera_manager.h"
#include "game/runner/player.h"
#include "platform/camera/third_person_follow.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/found.h"

namespace game {
namespace {

using platform::Vec2;
using platform::Vec3;

// Plays the shipped content through a real session and measures how far the runner's body leans
// and stretches. SetUp gets each test past the start screen by tapping its button, so a test body
// begins with the run already in its Process state. From there a test installs an input script
// with Play, or lets the autoplay bot steer, steps the scene with Frames at 60 frames a second,
// and reads the steering vector from Controller and the resulting part positions from Parts. The
// session is opened anew for each test and keeps its preferences in memory, so nothing carries
// over.
class SteeringPlay : public testing::Test {
 protected:
  static constexpr Vec2 SCREEN{540.0f, 960.0f};

  void SetUp() override {
    _session =
        GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                           .keepPrefsInMemory = true});
    ASSERT_TRUE(_session) << "the game's content does not load";
    Scene().System<platform::Canvas>().SetScreenSize(SCREEN);
    // The button's position is read after these frames, so that the tap below lands where the 540
    // by 960 layout puts it.
    Frames(10);
    platform::Object* start = Scene().Find("Screens/Start/Safe/StartButton");
    ASSERT_TRUE(start);
    Play(platform::InputScript().Tap(
        Now() + 0.01,
        Found(start->GetComponent<platform::RectTransform>(), "RectTransform on StartButton")
            .ScreenPosition()));
    Frames(30);
    ASSERT_EQ(Found(UIManager::Default(), "UIManager").CurentState(), UIManager::State::Process);
  }

  platform::Scene& Scene() { return _session->GetScene(); }
  double Now() { return Scene().GetClock().TimeAsDouble(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Scene().Frame(1.0 / 60.0);
  }
  // Script times are absolute game seconds, which is why callers add their offsets to Now(). The
  // new script replaces the earlier source, along with any of its events still to come.
  void Play(platform::InputScript script) {
    Scene().System<platform::Input>().SetSource(
        std::make_unique<platform::InputScript>(std::move(script)));
  }
  // Looks the runner up on each call instead of keeping a reference, so the result belongs to the
  // runner that is current at that moment.
  UserControll& Controller() {
    return Found(Found(Player::Default(), "Player").Owner().GetComponentInChildren<UserControll>(),
                 "UserControll on the runner");
  }
  PartHolder& Parts() {
    return Found(Found(Player::Default(), "Player").Parts(), "PartHolder on the runner");
  }

  std::unique_ptr<GameSession> _session;
};

TEST_F(SteeringPlay, DraggingUpAndRightStretchesAndBendsTheBody) {
  // Taken before the drag, as the last check compares it with the distance once the body is
  // stretched.
  const float distanceBefore = Player::Default()
                                   ->Owner()
                                   .GetComponentInChildren<CameraManager>()
                                   ->Camera()
                                   ->Body()
                                   ->CameraDistance();
  // A tenth of the screen right and up: (0, 1) + (0.1, 0.1) × sensitivity 6 = (0.6, 1.6), held
  // to the full stretch of a body of height 2 (2 × 1.6 / 2 = 1.6).
  const Vec2 from = SCREEN * 0.5f;
  // Screen y grows downwards, so dragging up needs the minus: the finger goes from (270, 480) to
  // (324, 384).
  Play(platform::InputScript()
           .Down(Now() + 0.01, from)
           .MoveTo(Now() + 0.05, from + Vec2(SCREEN.x * 0.1f, -SCREEN.y * 0.1f), 0.3)
           .Up(Now() + 0.4));
  // Three seconds, although the finger lifts after 0.4: the rest gives the body and the camera
  // time to settle.
  Frames(180);
  const Vec2 v = Controller().MiddlePositionVector();
  // The vector (0.6, 1.6) is about 1.709 long; cut to 1.6 it becomes roughly (0.562, 1.498). The
  // ratio check below shows that the cut shortens it without turning it.
  EXPECT_NEAR(glm::length(v), 1.6f, 1e-3f);
  EXPECT_NEAR(v.x / v.y, 0.6f / 1.6f, 1e-3f);
  const Vec3 root = Parts().Root()->LocalPosition();
  const Vec3 middle = Parts().Middle()->LocalPosition();
  const Vec3 head = Parts().Head()->LocalPosition();
  EXPECT_NEAR(middle.x - root.x, v.x, 0.01f);
  EXPECT_NEAR(head.y - middle.y, 1.6f, 0.01f);
  EXPECT_GT(head.y - root.y, 2.5f) << "stretched beyond its height of 2";
  // Stretched further than at the start: the camera has pulled back.
  const float distanceAfter = Player::Default()
                                  ->Owner()
                                  .GetComponentInChildren<CameraManager>()
                                  ->Camera()
                                  ->Body()
                                  ->CameraDistance();
  EXPECT_GT(distanceAfter, distanceBefore);
}

TEST_F(SteeringPlay, ArrowKeysSteerToo) {
  Play(platform::InputScript().Press(Now() + 0.01, platform::Key::Left, 0.25));
  Frames(60);
  EXPECT_LT(Controller().MiddlePositionVector().x, -0.5f);
  EXPECT_LT(Parts().Middle()->LocalPosition().x, -0.3f);
}

// A win alone would not prove steering, so the widest lean to either side is recorded too.
TEST_F(SteeringPlay, TheBotSwaysTheBodyOnItsWayToTheFinish) {
  // On the road only: the finish stands the body up and the win posture sways it by itself.
  float widest = 0.0f;
  const AutoplayReport report = RunAutoplay(
      Scene(), {.seconds = 120.0, .betweenFrames = [&] {
                  const Player* runner = Player::Default();
                  // Runs between frames, when there may be no runner to read.
                  if (!runner || runner->IsFinishMode()) return;
                  widest = std::max(widest, std::abs(Parts().Middle()->LocalPosition().x));
                }});
  EXPECT_EQ(report.result, "win");
  EXPECT_GT(widest, 0.05f) << "the middle stands straight: the bot's drags never arrived";
}

}  // namespace
}  // namespace game
