// The slime's trail on the game's own runner, played through a careful run of level 1.
#include "game/control/slime_trail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/control/user_controll.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/input/input_script_file.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"
#include "tests/support/found.h"

namespace game {
namespace {

// Opens a whole game session on the source tree's content for each test, with preferences kept in
// memory so that no stored progress leaks in. The accessors look their component up anew at each
// call, because a Destroy would leave a kept reference dangling.
class Trail : public testing::Test {
 protected:
  void SetUp() override {
    const std::string source = SLIMELINE_SOURCE_DIR;
    _session = GameSession::Open(
        {.content = {.sourceDir = source + "/content"}, .keepPrefsInMemory = true});
    ASSERT_TRUE(_session) << "the game's content does not load";
    // Index 0 is level 1, the level the input script steers through; false asks for that entry
    // without correction.
    Found(LevelManager::Default(), "the level manager").SelectLevel(0, false);
  }
  void PlayCarefully() {
    const std::string source = SLIMELINE_SOURCE_DIR;
    std::string error;
    auto script = platform::LoadInputScript(source + "/docs/scripts/careful_level1.json", error);
    ASSERT_TRUE(script) << error;
    // Drags count as fractions of the screen, so the size is fixed before the script plays:
    // another size would steer the runner differently.
    Scene().System<platform::Canvas>().SetScreenSize({540.0f, 960.0f});
    Scene().System<platform::Input>().SetSource(
        std::make_unique<platform::InputScript>(std::move(*script)));
  }
  platform::Scene& Scene() { return _session->GetScene(); }
  Player& Runner() { return Found(Player::Default(), "Player"); }
  SlimeTrail& TrailOf() {
    return Found(Runner().GetComponentInChildren<SlimeTrail>(), "SlimeTrail on the runner");
  }
  platform::ParticleSystem& Particles() {
    return Found(TrailOf().GetComponent<platform::ParticleSystem>(), "its ParticleSystem");
  }
  UserControll& Controller() {
    return Found(Runner().GetComponentInChildren<UserControll>(), "UserControll");
  }

  std::unique_ptr<GameSession> _session;
};

TEST_F(Trail, StopsAtEachFinishJumpsTakeOffAndStartsAgainOnLanding) {
  PlayCarefully();
  int jumps = 0;
  int landings = 0;
  bool wasJumping = false;
  // At most 1800 frames, 30 seconds of game time, so a run that never wins still ends.
  for (int frame = 0; frame < 60 * 30 && !Runner().IsWin(); ++frame) {
    Scene().Frame(1.0 / 60.0);
    const bool jumping = Controller().IsJumping();
    // Comparing with the previous frame's state catches the frame of the change itself, so the
    // trail must have stopped by the end of that very frame.
    if (jumping && !wasJumping) {
      ++jumps;
      EXPECT_FALSE(Particles().IsPlaying()) << "jump " << jumps << " took off";
    }
    if (!jumping && wasJumping) {
      ++landings;
      EXPECT_TRUE(Particles().IsPlaying()) << "jump " << landings << " landed";
    }
    wasJumping = jumping;
  }
  EXPECT_GE(jumps, 3) << "the careful run jumps the top three steps";
  // The last jump may land on the top stage, where the win ends the loop.
  EXPECT_GE(landings, jumps - 1);
}

TEST_F(Trail, ItsSizeWandersWithinItsLimitsAndHoldsWhenTheyMeet) {
  PlayCarefully();
  SlimeTrail& trail = TrailOf();
  float smallest = 1e9f;
  float largest = 0.0f;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    Scene().Frame(1.0 / 60.0);
    smallest = std::min(smallest, Particles().StartSize());
    largest = std::max(largest, Particles().StartSize());
  }
  EXPECT_GE(smallest, trail.sizeMin);
  EXPECT_LE(largest, trail.sizeMax);
  // A constant size would pass the two checks above; a spread over a tenth of the range shows that
  // it moves.
  EXPECT_GT(largest - smallest, 0.1f * (trail.sizeMax - trail.sizeMin)) << "it wanders";

  // With both limits at 0.4 the range has no width, and from the next frame on the size must be
  // that value.
  trail.sizeMin = trail.sizeMax = 0.4f;
  for (int frame = 0; frame < 30; ++frame) {
    Scene().Frame(1.0 / 60.0);
    ASSERT_FLOAT_EQ(Particles().StartSize(), 0.4f);
  }
}

TEST_F(Trail, EnabledTwiceItFollowsTheControlTheSameWayAndAfterItsDeathNothingReachesIt) {
  Scene().Frame(1.0 / 60.0);
  SlimeTrail& trail = TrailOf();
  // Off and on again runs the trail's enabling a second time; a single control change must then
  // still stop and start the particles.
  trail.Owner().SetActive(false);
  trail.Owner().SetActive(true);
  Controller().SetIsControllable(false);
  EXPECT_FALSE(Particles().IsPlaying());
  Controller().SetIsControllable(true);
  EXPECT_TRUE(Particles().IsPlaying());

  // The trail reference must not be used past the coming frame; the next lookup goes through the
  // runner and expects null.
  Scene().Destroy(trail.Owner());
  Scene().Frame(1.0 / 60.0);
  ASSERT_EQ(Runner().GetComponentInChildren<SlimeTrail>(), nullptr);
  // A subscription left behind would call into the destroyed trail here.
  Controller().SetIsControllable(false);
  Controller().SetIsControllable(true);
}

}  // namespace
}  // namespace game
