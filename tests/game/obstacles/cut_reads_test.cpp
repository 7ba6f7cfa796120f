// How a barrier's cut reads: where the cut-off piece still lies along the body, no two surfaces
// are drawn on top of each other.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/body/cutted_body_part.h"
#include "platform/core/object.h"
#include "platform/path/path.h"
#include "platform/path/path_mesh.h"
#include "tests/game/obstacles/road_level.h"

namespace game {
namespace {

constexpr float BAR_Z = 18.0f;

constexpr float ROAD_LEFT = -3.0f;

// A bar from the road's left edge to `right` (across the whole road by default), `bottom` to `top`
// metres above it, 0.4 m deep; a switched-off one lets the body through.
std::string BarAt(float bottom, float top, bool cuts = true, float right = 3.0f) {
  return fmt::format(
      R"({{"name": "Bar", "transform": {{"position": [0, 0, {}]}}, "components": [
        {{"type": "BoxCollider", "size": [{}, {}, 0.4], "center": [{}, {}, 0]}},
        {{"type": "Barrier", "enabled": {}}}]}})",
      BAR_Z, right - ROAD_LEFT, top - bottom, (right + ROAD_LEFT) / 2.0f, (top + bottom) / 2.0f,
      cuts);
}

// In the frame of a cut the piece still lies along the body above the cut, where the body has just
// been given a blunt top as thick as the piece's root end. Were the two as thick, their surfaces
// would fall on each other and flicker into a ragged seam; were the piece's root end round, its
// dome would lie along the body below the cut. Neither may happen.
TEST(CutSeam, NoSurfaceOfTheBodyLiesOnThePieceInTheFrameOfTheCut) {
  test::RoadLevel level(BarAt(0.9f, 1.1f));
  ASSERT_TRUE(level.Load()) << level.game.errors;
  platform::Ref<CuttedBodyPart> piece;
  level.BodyTracker().OnBodyCutted.Subscribe([&](platform::Transform* cut, platform::Vec3) {
    if (cut && !piece) piece = cut->Owner().GetComponent<CuttedBodyPart>();
  });
  level.StartRun();
  for (int step = 0; step < 300 && !piece; ++step) level.Steps(1);
  ASSERT_TRUE(piece) << "the bar never cut the body";

  const platform::PathMesh& pieceMesh =
      Found(piece->GetComponentInChildren<platform::PathMesh>(), "the piece's PathMesh");
  const platform::Path& piecePath = Found(pieceMesh.GetPath(), "the piece's path");
  ASSERT_EQ(piecePath.PointCount(), 2u);
  const platform::Vec3 root = piecePath.Point(0).position;
  const platform::Vec3 far = piecePath.Point(1).position;
  const float length = glm::length(far - root);
  ASSERT_GT(length, 0.1f);
  const platform::Vec3 axis = (far - root) / length;
  const float rootRadius = pieceMesh.Desc().radius * piecePath.Point(0).size;

  // The piece ends flat at its root: nothing of it reaches back down the body.
  const platform::Mat4& pieceToWorld = pieceMesh.GetTransform().LocalToWorld();
  float deepestBelowTheCut = 0.0f;
  for (const platform::Vec3& local : pieceMesh.Mesh().positions) {
    const platform::Vec3 world = platform::Vec3(pieceToWorld * platform::Vec4(local, 1.0f));
    deepestBelowTheCut = std::min(deepestBelowTheCut, glm::dot(world - root, axis));
  }
  EXPECT_GT(deepestBelowTheCut, -0.002f) << "the piece's root end reaches back down the body";

  // Where the piece begins, the body lies clearly inside it or clearly outside it.
  const StretchyBody& body = level.Body();
  const platform::PathMesh& bodyMesh = Found(body.BodyMesh(), "the body's mesh");
  const platform::Mat4& bodyToWorld = bodyMesh.GetTransform().LocalToWorld();
  int nearSeam = 0;
  float closest = 1.0f;
  for (const platform::Vec3& local : bodyMesh.Mesh().positions) {
    const platform::Vec3 world = platform::Vec3(bodyToWorld * platform::Vec4(local, 1.0f));
    const float along = glm::dot(world - root, axis);
    if (along < 0.0f || along > 0.3f * length) continue;
    const float fromAxis = glm::length(world - root - axis * along);
    if (fromAxis > 2.0f * rootRadius) continue;
    ++nearSeam;
    closest = std::min(closest, std::abs(fromAxis - rootRadius));
  }
  ASSERT_GT(nearSeam, 0) << "the body does not run through the piece's root end";
  EXPECT_GT(closest, 0.005f) << "a point of the body lies on the piece's surface at the seam";
}

}  // namespace
}  // namespace game
