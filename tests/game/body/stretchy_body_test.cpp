#include "game/body/stretchy_body.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/body/cutted_body_part.h"
#include "game/core/level_manager.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/path/path_mesh.h"
#include "tests/game/body/body_test_support.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

using platform::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Four segments straight up from (0, 0, 0) to (0, 2, 0): point k stands at height k / 2.
class StretchyBodyTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(_game.Load()) << _game.game.errors; }
  StretchyBody& Body() { return Found(_game.Body(), "StretchyBody in the level"); }

  test::BodyGame _game{4};
};

TEST_F(StretchyBodyTest, TheBodyPathFollowsThePointsEveryFrame) {
  platform::Path& path = *Body().BodySpline();
  ASSERT_EQ(path.PointCount(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    ExpectNear(path.Point(i).position, Vec3(0.0f, 0.5f * static_cast<float>(i), 0.0f));
  }
  _game.SetParts(Vec3(0, 0, 0), Vec3(0.5f, 1, 0), Vec3(1, 2, 0));
  _game.game.Frames(1);
  ExpectNear(path.Point(4).position, Vec3(1, 2, 0));
  EXPECT_FLOAT_EQ(path.Point(2).size, _game.Point(2).GetSize());
  EXPECT_EQ(path.Point(2).color.a, 0.0f);
}

TEST_F(StretchyBodyTest, TheHeadAnchorSitsOnTheTopAndLeansWithTheLastSegment) {
  platform::Object* anchorObject = Body().Owner().FindChild("HeadAnchor");
  ASSERT_NE(anchorObject, nullptr);
  platform::Transform& anchor = anchorObject->GetTransform();
  ExpectNear(anchor.Position(), Vec3(0, 2, 0));
  const Vec3 straightUp = anchor.Up();
  ExpectNear(straightUp, Vec3(0, 1, 0));
  _game.SetParts(Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1.5f, 2, 0));
  _game.game.Frames(1);
  ExpectNear(anchor.Position(), Vec3(1.5f, 2, 0));
  const Vec3 segment =
      glm::normalize(Body().WorldPosition(_game.Point(4)) - Body().WorldPosition(_game.Point(3)));
  ExpectNear(anchor.Up(), segment);
  // All of the body on one spot: no direction, and nothing turns into NaN.
  _game.SetParts(Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0));
  _game.game.Frames(1);
  EXPECT_FALSE(std::isnan(anchor.Rotation().w));
}

struct CutCase {
  const char* name;
  float contactHeight;
  bool cutHeight;
  bool reverse;
  bool cutShirt;
  float heightBefore;
  float heightAfter;
  int cutIndex;
  // The piece's two ends in its own space (it stands at the cut point).
  Vec3 pieceStart;
  Vec3 pieceEnd;
  float pieceBorder;
  float bodyBorder;
  bool bluntTop;
};

class Cuts : public StretchyBodyTest, public testing::WithParamInterface<CutCase> {};

TEST_P(Cuts, SplitHeightPointsAndShirtBorder) {
  const CutCase& c = GetParam();
  Found(Player::Default(), "Player").height = c.heightBefore;
  // Straight up whatever the height: the points stay at k / 2.
  _game.game.Frames(1);
  CuttedBodyPart* piece =
      Body().DamageReaction(Vec3(0.1f, c.contactHeight, 0.0f), c.cutHeight, c.reverse, c.cutShirt);
  ASSERT_NE(piece, nullptr) << c.name;
  EXPECT_FLOAT_EQ(Found(Player::Default(), "Player").height, c.heightAfter) << c.name;
  ExpectNear(piece->GetTransform().Position(), Vec3(0, 0.5f * c.cutIndex, 0));
  EXPECT_EQ(piece->GetTransform().Parent(),
            &Found(LevelManager::Default(), "LevelManager").GetTransform().Child(0));
  ASSERT_EQ(piece->LocalPoints().size(), 2u);
  ExpectNear(piece->LocalPoints()[0].position, c.pieceStart);
  ExpectNear(piece->LocalPoints()[1].position, c.pieceEnd);
  ASSERT_EQ(piece->Spline()->PointCount(), 2u);
  ExpectNear(piece->GetHighestPoint(), piece->GetTransform().TransformPoint(c.pieceEnd));

  const platform::PathMesh& pieceMesh = Found(
      piece->Owner().GetComponentInChildren<platform::PathMesh>(), "PathMesh on the cut piece");
  EXPECT_FLOAT_EQ(pieceMesh.Channel(0).clipFrom, c.pieceBorder) << c.name;
  EXPECT_FLOAT_EQ(pieceMesh.Channel(1).clipTo, c.pieceBorder) << c.name;
  EXPECT_EQ(pieceMesh.Channel(0).materialIndex, c.pieceBorder == 1.0f ? 1 : 0) << c.name;
  EXPECT_NEAR(Body().ShirtBorder(), c.bodyBorder, 1e-5f) << c.name;

  // Each point takes the cut point's size as it is when its turn comes: in the upper half that
  // changes once the cut point has its own blunt top.
  const BodyPoint& cut = _game.Point(c.cutIndex);
  for (int i = 0; i < 5; ++i) {
    const float blunt = i <= c.cutIndex ? cut.TargetSizeTop() : cut.GetSize();
    EXPECT_FLOAT_EQ(_game.Point(i).TargetSizeTop(), c.bluntTop ? blunt : 1.0f) << c.name << i;
  }
  _game.game.Frames(1);
  const platform::PathMesh& bodyMesh = *Body().BodyMesh();
  EXPECT_NEAR(bodyMesh.Channel(0).clipFrom, c.bodyBorder, 1e-5f);
  EXPECT_NEAR(bodyMesh.Channel(1).clipTo, c.bodyBorder, 1e-5f);
  EXPECT_EQ(bodyMesh.Channel(0).materialIndex, c.bodyBorder == 1.0f ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Body, Cuts,
    testing::Values(
        // A quarter up: half the height; the piece is points 1 to 4, its border (0.7 - 0.25) /
        // 0.75; what is left is all below the old border.
        CutCase{"aQuarterUp", 0.55f, true, false, true, 4.0f, 2.0f, 1, Vec3(0), Vec3(0, 1.5f, 0),
                0.6f, 1.0f, true},
        CutCase{"aQuarterUpNotBelowMinHeight", 0.55f, true, false, true, 0.5f, 1.0f, 1, Vec3(0),
                Vec3(0, 1.5f, 0), 0.6f, 1.0f, true},
        // Three quarters up: the height stays; the piece is all shirt.
        CutCase{"threeQuartersUp", 1.45f, true, false, true, 4.0f, 4.0f, 3, Vec3(0),
                Vec3(0, 0.5f, 0), 0.0f, 0.7f / 0.75f, true},
        // The finish: the bottom half leaves, all lower channel; the body keeps border and top.
        CutCase{"finishCutAtTheMiddle", 1.0f, false, true, false, 4.0f, 4.0f, 2, Vec3(0, -1.0f, 0),
                Vec3(0), 1.0f, 0.7f, false}),
    named_cases::CaseName{});

TEST_F(StretchyBodyTest, ATurnedAndMovedRunnerCutsInItsOwnFrame) {
  platform::Transform& runner = Found(Player::Default(), "Player").GetTransform();
  runner.SetPose(Vec3(5, 0, 20), platform::Euler(0, 90, 0));
  _game.SetParts(Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0, 2, 0.4f));
  _game.game.Frames(1);
  const platform::Transform& body = Body().GetTransform();
  ExpectNear(Body().BodySpline()->Point(4).position, body.TransformPoint(Vec3(0, 2, 0.4f)));
  ExpectNear(Body().BodySpline()->Point(4).normal, body.Forward());
  const Vec3 quarter = Body().WorldPosition(_game.Point(1));
  CuttedBodyPart* piece = Body().DamageReaction(quarter, false, false, true);
  ASSERT_NE(piece, nullptr);
  ExpectNear(piece->GetTransform().Position(), quarter);
  EXPECT_NEAR(glm::dot(piece->GetTransform().Rotation(), body.Rotation()), 1.0f, 1e-5f);
  // The piece keeps the body's shape in its own frame, whatever the runner's pose.
  ExpectNear(piece->LocalPoints()[1].position,
             _game.Point(4).GetPosition() - _game.Point(1).GetPosition());
  ExpectNear(piece->GetHighestPoint(), body.TransformPoint(Vec3(0, 2, 0.4f)));
  // The anchor leans about +x toward +z, its up along the last segment.
  const Vec3 segment =
      glm::normalize(Body().WorldPosition(_game.Point(4)) - Body().WorldPosition(_game.Point(3)));
  const platform::Object* anchor = Body().Owner().FindChild("HeadAnchor");
  ASSERT_NE(anchor, nullptr);
  ExpectNear(anchor->GetTransform().Up(), segment);
}

TEST_F(StretchyBodyTest, ContactsGoToTheNearestPointButNeverTheRoot) {
  // Halfway between points 1 and 2: the one nearer the root.
  EXPECT_EQ(Body().GetNearest(Vec3(0, 0.75f, 0)), &_game.Point(1));
  EXPECT_EQ(Body().GetNearest(Vec3(0, 0.8f, 0)), &_game.Point(2));
  EXPECT_EQ(Body().GetNearest(Vec3(0, -3.0f, 0)), &_game.Point(1));
  EXPECT_EQ(Body().GetNearest(Vec3(0, 9.0f, 0)), &_game.Point(4));
}

TEST_F(StretchyBodyTest, ACutAtTheTopMakesNoPieceAndChangesNothing) {
  Found(Player::Default(), "Player").height = 3.0f;
  const std::size_t objects = _game.game.scene->ObjectCount();
  EXPECT_EQ(Body().DamageReaction(Vec3(0, 2.2f, 0), true, false, true), nullptr);
  EXPECT_FLOAT_EQ(Found(Player::Default(), "Player").height, 3.0f);
  EXPECT_FLOAT_EQ(Body().ShirtBorder(), StretchyBody::SHIRT_BORDER);
  EXPECT_FLOAT_EQ(_game.Point(4).TargetSizeTop(), 1.0f);
  EXPECT_EQ(_game.game.scene->ObjectCount(), objects);
}

TEST_F(StretchyBodyTest, ACutStopsABorderRecoveryAndAHealthPointRestartsIt) {
  ASSERT_NE(Body().DamageReaction(Vec3(0, 1.5f, 0), true, false, true), nullptr);
  const float afterCut = 0.7f / 0.75f;
  ASSERT_NEAR(Body().ShirtBorder(), afterCut, 1e-5f);
  Body().HealthUpAnim();
  _game.game.Frames(6);
  const float midway = Body().ShirtBorder();
  EXPECT_LT(midway, afterCut);
  EXPECT_GT(midway, 0.7f);
  // A cut in the shirt rescales the border from where the recovery stopped.
  ASSERT_NE(Body().DamageReaction(Vec3(0, 1.5f, 0), false, false, true), nullptr);
  EXPECT_NEAR(Body().ShirtBorder(), std::min(midway / 0.75f, 1.0f), 1e-5f);
  const float rescaled = Body().ShirtBorder();
  _game.game.Frames(40);
  EXPECT_FLOAT_EQ(Body().ShirtBorder(), rescaled);
  Body().HealthUpAnim();
  _game.game.Frames(31);
  EXPECT_FLOAT_EQ(Body().ShirtBorder(), StretchyBody::SHIRT_BORDER);
}

// A hit nearest the top cuts nothing, but it is still a hit: a border recovery under way stops
// where it is, as for any other cut.
TEST_F(StretchyBodyTest, ACutAtTheTopStillStopsABorderRecovery) {
  ASSERT_NE(Body().DamageReaction(Vec3(0, 1.5f, 0), false, false, true), nullptr);
  const float afterCut = Body().ShirtBorder();
  ASSERT_GT(afterCut, StretchyBody::SHIRT_BORDER);
  Body().HeadRecover();
  _game.game.Frames(6);
  const float midway = Body().ShirtBorder();
  ASSERT_LT(midway, afterCut);
  ASSERT_GT(midway, StretchyBody::SHIRT_BORDER);
  EXPECT_EQ(Body().DamageReaction(Vec3(0, 2.2f, 0), false, false, true), nullptr);
  _game.game.Frames(40);
  EXPECT_FLOAT_EQ(Body().ShirtBorder(), midway);
}

TEST_F(StretchyBodyTest, APieceSquashesToAThirdOverTheStickyDelay) {
  CuttedBodyPart* piece = Body().DamageReaction(Vec3(0, 0.5f, 0), false, false, true);
  ASSERT_NE(piece, nullptr);
  const Vec3 start = piece->LocalPoints()[0].position;
  const Vec3 end = piece->LocalPoints()[1].position;
  const float endSize = piece->LocalPoints()[1].size;
  ExpectNear(end, Vec3(0, 1.5f, 0));
  // Out-quad over 0.3 s: half of the time covers three quarters of the way.
  _game.game.Frames(9);
  ExpectNear(piece->LocalPoints()[1].position, end + (start + (end - start) / 3.0f - end) * 0.75f,
             1e-4f);
  _game.game.Frames(9);
  ExpectNear(piece->LocalPoints()[1].position, start + (end - start) / 3.0f);
  EXPECT_EQ(piece->LocalPoints()[1].color.a, 0.0f);
  EXPECT_FLOAT_EQ(piece->LocalPoints()[1].size, endSize);
  _game.game.Frames(1);
  ExpectNear(piece->GetHighestPoint(),
             piece->GetTransform().TransformPoint(start + (end - start) / 3.0f));
}

TEST_F(StretchyBodyTest, APieceAndTheHeadOnItAreGoneAfterFiveSeconds) {
  CuttedBodyPart* piece = Body().DamageReaction(Vec3(0, 0.5f, 0), true, false, true);
  ASSERT_NE(piece, nullptr);
  platform::Ref<platform::Object> pieceObject = &piece->Owner();
  // A head model moved onto the piece becomes its second child and rides the far end.
  platform::Object& head = _game.game.scene->CreateObject("Head");
  head.GetTransform().SetParent(&piece->GetTransform());
  platform::Ref<platform::Object> headObject = &head;
  _game.game.Frames(30);
  ExpectNear(head.GetTransform().Position(), piece->GetHighestPoint());
  _game.game.Frames(4 * 60 + 25);
  ASSERT_TRUE(pieceObject);
  _game.game.Frames(10);
  EXPECT_FALSE(pieceObject);
  EXPECT_FALSE(headObject);
}

TEST_F(StretchyBodyTest, ALevelReplacedMidSquashTakesThePieceAndItsTween) {
  CuttedBodyPart* piece = Body().DamageReaction(Vec3(0, 0.5f, 0), true, false, true);
  ASSERT_NE(piece, nullptr);
  platform::Ref<platform::Object> pieceObject = &piece->Owner();
  _game.game.Frames(3);
  Found(LevelManager::Default(), "LevelManager").RestartLevel();
  _game.game.Frames(30);
  EXPECT_FALSE(pieceObject);
  ASSERT_NE(_game.Body(), nullptr);
  EXPECT_EQ(_game.Body()->BodySpline()->PointCount(), 5u);
}

TEST(CutPieces, ASquashLongerThanThePiecesLifeEndsWithThePiece) {
  std::string tuning(test::TUNING);
  const std::string sticky = "\"stickyDelay\": 0.3";
  ASSERT_NE(tuning.find(sticky), std::string::npos);
  tuning.replace(tuning.find(sticky), sticky.size(), "\"stickyDelay\": 8");
  test::BodyGame game(4, tuning);
  ASSERT_TRUE(game.Load()) << game.game.errors;
  CuttedBodyPart* piece = game.Body()->DamageReaction(Vec3(0, 0.5f, 0), true, false, true);
  ASSERT_NE(piece, nullptr);
  platform::Ref<CuttedBodyPart> alive = piece;
  game.game.Frames(4 * 60);
  ASSERT_TRUE(alive);
  const Vec3 start = piece->LocalPoints()[0].position;
  EXPECT_GT(glm::distance(piece->LocalPoints()[1].position, start), 0.5f) << "still squashing";
  game.game.Frames(90);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace game
