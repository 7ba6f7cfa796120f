// The game's own content played headless: the debug key cuts the running body.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/body/cutted_body_part.h"
#include "game/body/stretchy_body.h"
#include "game/control/user_controll.h"
#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/render/particle_system.h"
#include "tests/support/found.h"

namespace game {
namespace {

class BodyCut : public testing::Test {
 protected:
  void SetUp() override {
    _session =
        GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                           .keepPrefsInMemory = true,
                           .debugKeys = DebugKeysOn()});
    ASSERT_TRUE(_session) << "the game's content does not load";
  }
  virtual bool DebugKeysOn() const { return true; }
  platform::Scene& Scene() { return _session->GetScene(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Scene().Frame(1.0 / 60.0);
  }
  void PressF3() { Press(platform::Key::F3); }
  void Press(platform::Key key) {
    platform::InputScript script;
    script.Press(Scene().GetClock().TimeAsDouble() + 0.01, key);
    Scene().System<platform::Input>().SetSource(
        std::make_unique<platform::InputScript>(std::move(script)));
    Frames(3);
  }
  std::vector<CuttedBodyPart*> Pieces() {
    std::vector<CuttedBodyPart*> pieces;
    Found(LevelManager::Default(), "LevelManager").Owner().GetComponentsInChildren(pieces);
    return pieces;
  }

  std::unique_ptr<GameSession> _session;
};

TEST_F(BodyCut, TheRunnerCarriesABodyOfThirtyTwoPoints) {
  Frames(2);
  StretchyBody* body = Found(Player::Default(), "Player").GetComponentInChildren<StretchyBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->Points().size(), 32u);
  EXPECT_EQ(body->BodySpline()->PointCount(), 32u);
  EXPECT_GT(body->BodyMesh()->Mesh().VertexCount(), 0u);
}

TEST_F(BodyCut, F3CutsTheRunningBodyAtItsMiddleOnlyInARun) {
  Frames(5);
  PressF3();
  EXPECT_TRUE(Pieces().empty()) << "no cut before the run starts";
  Found(UIManager::Default(), "UIManager").SetCurentState(UIManager::State::Process);
  Frames(30);
  PressF3();
  const std::vector<CuttedBodyPart*> pieces = Pieces();
  ASSERT_EQ(pieces.size(), 1u);
  // A cut at the middle keeps the height; the piece stays where the cut happened.
  EXPECT_FLOAT_EQ(Found(Player::Default(), "Player").height, 2.0f);
  EXPECT_EQ(pieces[0]->GetTransform().Parent(),
            &Found(LevelManager::Default(), "LevelManager").GetTransform().Child(0));
  platform::Ref<CuttedBodyPart> piece = pieces[0];
  const platform::Vec3 cutAt = piece->GetTransform().Position();
  // The head clings to the piece for the sticky delay (0.35 s), then springs back.
  UserControll* steering =
      Found(Player::Default(), "Player").GetComponentInChildren<UserControll>();
  ASSERT_NE(steering, nullptr);
  EXPECT_EQ(steering->CuttedHead(), &piece->GetTransform());
  Frames(30);
  EXPECT_EQ(steering->CuttedHead(), nullptr);
  // The piece was tossed off the body, up and to the side.
  const platform::Vec3 movedBy = piece->GetTransform().Position() - cutAt;
  EXPECT_GT(movedBy.y, 0.5f);
  EXPECT_GT(movedBy.x, 0.5f);
  Frames(5 * 60);
  EXPECT_FALSE(piece);
}

// The runner's splashes: one where the head sticks to the cut-off piece, one where it breaks free
// after the sticky delay; a cut of nothing (a new head grown) plays neither.
TEST_F(BodyCut, ACutAndItsReleasePlayTheSplashes) {
  Found(UIManager::Default(), "UIManager").SetCurentState(UIManager::State::Process);
  Frames(30);
  platform::Object& runner = Found(Player::Default(), "Player").Owner();
  platform::Object* stickObject = runner.FindChild("Stick Splash");
  platform::Object* breakObject = runner.FindChild("Break Splash");
  ASSERT_TRUE(stickObject && breakObject);
  platform::ParticleSystem* stick = stickObject->GetComponent<platform::ParticleSystem>();
  platform::ParticleSystem* breakFree = breakObject->GetComponent<platform::ParticleSystem>();
  ASSERT_TRUE(stick && breakFree);
  EXPECT_EQ(stick->ParticleCount(), 0) << "nothing plays before a cut";
  EXPECT_EQ(breakFree->ParticleCount(), 0);

  PressF3();
  ASSERT_EQ(Pieces().size(), 1u);
  EXPECT_GT(stick->ParticleCount(), 0);
  EXPECT_EQ(breakFree->ParticleCount(), 0) << "the head still clings to the piece";
  Frames(30);
  UserControll* steering =
      Found(Player::Default(), "Player").GetComponentInChildren<UserControll>();
  ASSERT_NE(steering, nullptr);
  ASSERT_EQ(steering->CuttedHead(), nullptr);
  EXPECT_GT(breakFree->ParticleCount(), 0);

  // Once both splashes have faded, a new head grown ends nothing and plays nothing.
  Frames(60);
  ASSERT_EQ(stick->ParticleCount() + breakFree->ParticleCount(), 0);
  HeadCollisionTracker* head =
      Found(Player::Default(), "Player").GetComponentInChildren<HeadCollisionTracker>();
  ASSERT_NE(head, nullptr);
  head->OnHeadCutted.Invoke(nullptr, head->GetTransform().Position());
  Frames(30);
  EXPECT_EQ(stick->ParticleCount(), 0);
  EXPECT_EQ(breakFree->ParticleCount(), 0);
}

// A release game: the development keys are off unless the game is started with them.
class ReleaseKeys : public BodyCut {
 protected:
  bool DebugKeysOn() const override { return false; }
};

TEST_F(ReleaseKeys, F2AndF3DoNothingInARun) {
  Found(UIManager::Default(), "UIManager").SetCurentState(UIManager::State::Process);
  Frames(30);
  const float height = Found(Player::Default(), "Player").height;
  Press(platform::Key::F2);
  Press(platform::Key::F3);
  Frames(30);
  EXPECT_EQ(Found(UIManager::Default(), "UIManager").CurentState(), UIManager::State::Process);
  EXPECT_TRUE(Pieces().empty());
  EXPECT_FLOAT_EQ(Found(Player::Default(), "Player").height, height);
}

}  // namespace
}  // namespace game
