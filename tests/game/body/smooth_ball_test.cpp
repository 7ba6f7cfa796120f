// The ball squash: the game's own slime foot leans towards the body's middle.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "game/body/smooth_ball_controller.h"
#include "game/game_session.h"
#include "game/runner/part_holder.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/found.h"

namespace game {
namespace {

// Runs the tests against a whole game session opened from the content in the source tree. The
// helpers look the runner, ball and material up again at each call, so a test can reparent the
// ball or run frames between two reads without holding a stale result.
class Ball : public testing::Test {
 protected:
  void SetUp() override {
    _session =
        GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                           .keepPrefsInMemory = true});
    // A fatal failure in SetUp makes gtest skip the test body, so Scene() is not reached with a
    // null session.
    ASSERT_TRUE(_session) << "the game's content does not load";
  }
  platform::Scene& Scene() { return _session->GetScene(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Scene().Frame(1.0 / 60.0);
  }
  SmoothBallController& Foot() {
    return Found(Found(Player::Default(), "Player").GetComponentInChildren<SmoothBallController>(),
                 "SmoothBallController on the runner");
  }
  platform::Vec4 Offset() {
    return Found(Foot().BallMaterial(), "the ball's material")
        .GetVector(SmoothBallController::SQUISH_OFFSET);
  }

  std::unique_ptr<GameSession> _session;
};

TEST_F(Ball, LeansTowardsItsTarget) {
  Frames(30);
  const platform::Transform& middle =
      Found(Found(Found(Player::Default(), "Player").Parts(), "PartHolder").Middle(), "Middle");
  const platform::Vec3 expected = middle.Position() - Foot().GetTransform().Position();
  // Without a clear distance between ball and middle, an offset stuck at zero could pass the
  // comparisons below.
  ASSERT_GT(glm::length(expected), 0.5f);
  EXPECT_NEAR(Offset().x, expected.x, 1e-4f);
  EXPECT_NEAR(Offset().y, expected.y, 1e-4f);
  EXPECT_NEAR(Offset().z, expected.z, 1e-4f);
  EXPECT_EQ(Offset().w, 0.0f);
}

TEST_F(Ball, ATargetAtTheBallItselfGivesNoLean) {
  Frames(3);
  platform::Transform& middle =
      Found(Found(Found(Player::Default(), "Player").Parts(), "PartHolder").Middle(), "Middle");
  // With the middle as parent and a zero local position, ball and target coincide and the vector
  // between them is zero. The exact comparison below also fails on NaN, which equals nothing, so a
  // division by that zero length would show.
  Foot().GetTransform().SetParent(&middle, false);
  Foot().GetTransform().SetLocalPosition(platform::Vec3(0.0f));
  Frames(3);
  EXPECT_EQ(Offset(), platform::Vec4(0.0f));
}

TEST_F(Ball, LeansOnItsOwnCopyOfTheMaterial) {
  Frames(3);
  const platform::MeshRenderer& renderer =
      Found(Foot().GetComponent<platform::MeshRenderer>(), "the ball's MeshRenderer");
  // The same pointer on both sides means the material that receives the offset is the one the ball
  // is drawn with.
  EXPECT_EQ(renderer.SharedMaterial().get(), Foot().BallMaterial());
  // The body itself draws with the shared slime material, which no lean reaches.
  std::vector<platform::MeshRenderer*> renderers;
  Found(Player::Default(), "Player").Owner().GetComponentsInChildren(renderers);
  // The list covers the whole runner, ball included, so the ball's renderer is skipped. Empty
  // material slots and materials without the offset property have nothing to compare.
  for (const platform::MeshRenderer* other : renderers) {
    if (other == &renderer) continue;
    for (const auto& material : other->SharedMaterials()) {
      if (!material || !material->HasProperty(SmoothBallController::SQUISH_OFFSET)) continue;
      EXPECT_EQ(glm::length(material->GetVector(SmoothBallController::SQUISH_OFFSET)), 0.0f)
          << other->Owner().Name();
    }
  }
}

}  // namespace
}  // namespace game
