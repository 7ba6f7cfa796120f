// The camera's kick on a barrier's cut, through the game's own level 1, scene, clock and physics:
// a runner that never steers runs into the first barriers.
#include "game/runner/barrier_hit_punch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/core/level_manager.h"
#include "game/core/motion_settings.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/camera/camera_brain.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

struct HitRun {
  int hits = 0;
  // Largest gap between the filmed pose (the live camera's) and the main camera's, within the
  // kick's length after a hit.
  float largestKick = 0.0f;
  float largestTilt = 0.0f;
  // Frames in which the main camera is not exactly where the rig films from.
  int movedFrames = 0;
  // Of those, frames once every kick has had time to ring down.
  int movedFramesAtRest = 0;
};

HitRun RunIntoBarriers(bool reduceMotion) {
  platform::Random::Default().Reset(7);
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                         .keepPrefsInMemory = true});
  EXPECT_TRUE(session) << "the game's content does not load";
  if (!session) return {};
  platform::Scene& scene = session->GetScene();
  scene.System<platform::Canvas>().SetScreenSize({540.0f, 960.0f});
  Found(LevelManager::Default(), "the level manager").SelectLevel(0, false);
  SetReduceMotion(scene, reduceMotion);
  scene.Frame(1.0 / 60.0);
  const platform::Vec2 play = Found(Found(scene.Find("Screens/Start/Safe/StartButton"), "PLAY")
                                        .GetComponent<platform::RectTransform>(),
                                    "PLAY's rect")
                                  .ScreenPosition();
  platform::InputScript script;
  script.Tap(0.2, play);
  scene.System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(script)));

  HitRun run;
  long lastHitFrame = -1000;
  const platform::CameraBrain& brain = scene.System<platform::CameraBrain>();
  for (int frame = 0; frame < 60 * 12; ++frame) {
    scene.Frame(1.0 / 60.0);
    if (frame == 30) {
      Found(Player::Default(), "the runner")
          .onBarrierHit.Subscribe(scene.CreateObject("Hit counter"), [&](const platform::Vec3&) {
            ++run.hits;
            lastHitFrame = frame;
          });
    }
    const platform::VirtualCamera* live = brain.LiveCamera();
    if (!live) continue;
    const float gap = glm::length(brain.Pose().position - live->Pose().position);
    const float tilt =
        glm::degrees(glm::angle(brain.Pose().rotation * glm::inverse(live->Pose().rotation)));
    const bool moved = brain.Pose().position != live->Pose().position ||
                       brain.Pose().rotation != live->Pose().rotation;
    run.movedFrames += moved ? 1 : 0;
    if (frame - lastHitFrame <= 20) {
      run.largestKick = std::max(run.largestKick, gap);
      run.largestTilt = std::max(run.largestTilt, tilt);
    } else if (frame - lastHitFrame > 30) {
      run.movedFramesAtRest += moved ? 1 : 0;
    }
  }
  return run;
}

struct MotionCase {
  const char* name;
  bool reduceMotion;
  bool kicks;
};

class BarrierHitPunchRun : public testing::TestWithParam<MotionCase> {};

TEST_P(BarrierHitPunchRun, KicksTheCameraBrieflyUnlessMotionIsReduced) {
  const MotionCase& c = GetParam();
  const HitRun run = RunIntoBarriers(c.reduceMotion);
  ASSERT_GT(run.hits, 0) << "the runner never hit a barrier";
  if (c.kicks) {
    EXPECT_GT(run.largestKick, 0.05f) << "no kick on a hit";
    EXPECT_LT(run.largestKick, 0.5f) << "a kick, not a shove";
    EXPECT_GT(run.largestTilt, 0.2f);
  } else {
    EXPECT_EQ(run.movedFrames, 0) << "the camera moved with motion reduced";
  }
  // The kick goes on top of the filmed pose and never into the follow: afterwards the main
  // camera is exactly where the rig films from.
  EXPECT_EQ(run.movedFramesAtRest, 0);
}

INSTANTIATE_TEST_SUITE_P(Motion, BarrierHitPunchRun,
                         testing::Values(MotionCase{"Full", false, true},
                                         MotionCase{"Reduced", true, false}),
                         named_cases::CaseName{});

TEST(BarrierHitPunch, KicksAwayFromTheSideOfTheHit) {
  const platform::Vec3 camera{0.0f, 5.0f, -10.0f};
  const platform::Vec3 right{1.0f, 0.0f, 0.0f};
  EXPECT_LT(BarrierHitPunch::KickDirection(camera, right, {2.0f, 1.0f, 0.0f}).x, 0.0f);
  EXPECT_GT(BarrierHitPunch::KickDirection(camera, right, {-2.0f, 1.0f, 0.0f}).x, 0.0f);
}

}  // namespace
}  // namespace game
