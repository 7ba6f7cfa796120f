#include "platform/path/path_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "tests/platform/path/path_test_util.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using testing_path::At;
using testing_path::Build;
using testing_path::Circle;
using testing_path::ExpectNear;
using testing_path::Line;

using named_cases::PrintTo;

constexpr Mat4 IDENTITY{1.0f};

PathMeshDesc Tube(PathCapStyle caps = PathCapStyle::None) {
  PathMeshDesc desc;
  desc.sides = 8;
  desc.radius = 0.5f;
  desc.caps = caps;
  return desc;
}

std::set<std::uint32_t> VerticesOf(const std::vector<std::uint32_t>& indices) {
  return {indices.begin(), indices.end()};
}

// Checks that every triangle faces where its vertices' normals point, that normals are unit
// length, and that every index is in range.
void ExpectConsistentTriangles(const MeshData& mesh) {
  for (const auto& indices : mesh.subMeshes) {
    ASSERT_EQ(indices.size() % 3, 0u);
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      for (std::size_t k = 0; k < 3; ++k) ASSERT_LT(indices[i + k], mesh.VertexCount());
      const Vec3 a = mesh.positions[indices[i]];
      const Vec3 b = mesh.positions[indices[i + 1]];
      const Vec3 c = mesh.positions[indices[i + 2]];
      const Vec3 face = glm::cross(b - a, c - a);
      if (glm::length(face) < 1e-7f) continue;  // the pole of a round cap
      const Vec3 normal =
          mesh.normals[indices[i]] + mesh.normals[indices[i + 1]] + mesh.normals[indices[i + 2]];
      EXPECT_GT(glm::dot(face, normal), 0.0f) << "triangle " << i / 3 << " faces inwards";
    }
  }
  for (const Vec3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

class PathMeshClip : public testing::TestWithParam<float> {};

TEST_P(PathMeshClip, ChannelsCoverExactlyTheirRanges) {
  const float border = GetParam();
  // A 10-unit straight road along z: a vertex's z is its distance along the path.
  const PathCurve curve = Build(Line({0, 0, 0}, {0, 0, 10}, 6));
  PathMeshDesc desc = Tube();
  desc.channels[0] = {true, border, 1.0f, 0};
  desc.channels[1] = {true, 0.0f, border, 1};
  MeshData mesh;
  PathMeshLayout layout;
  BuildPathMesh(curve, desc, IDENTITY, mesh, layout);
  ASSERT_EQ(mesh.subMeshes.size(), 2u);
  ExpectConsistentTriangles(mesh);
  const struct {
    std::size_t subMesh;
    float from, to;
  } expected[] = {{0, border, 1.0f}, {1, 0.0f, border}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.subMesh);
    float lo = INFINITY;
    float hi = -INFINITY;
    for (std::uint32_t v : VerticesOf(mesh.subMeshes[e.subMesh])) {
      lo = std::min(lo, mesh.positions[v].z);
      hi = std::max(hi, mesh.positions[v].z);
      // The texture's v runs with the distance along the path.
      EXPECT_NEAR(mesh.uvs[v].y, mesh.positions[v].z, 1e-4f);
    }
    if (e.from >= e.to) {
      EXPECT_TRUE(mesh.subMeshes[e.subMesh].empty());
      continue;
    }
    EXPECT_NEAR(lo, 10.0f * e.from, 1e-4f);
    EXPECT_NEAR(hi, 10.0f * e.to, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Borders, PathMeshClip,
                         testing::Values(0.7f, 0.0f, 1.0f, 0.333f, 0.01f, 0.5f));

TEST(PathMesh, ClipEndsLieOnTheCurveAtTheClipFractions) {
  // On a curve, the first and last rings of a clipped channel sit around the curve's position at
  // the clip values, square to its tangent.
  const PathCurve curve = Build(Circle(5.0f, 12), true);
  PathMeshDesc desc = Tube();
  desc.channels[0] = {true, 0.2f, 0.45f, 0};
  desc.channels[1].enabled = false;
  MeshData mesh;
  PathMeshLayout layout;
  BuildPathMesh(curve, desc, IDENTITY, mesh, layout);
  const int ringSize = desc.sides + 1;
  const std::size_t rings = mesh.VertexCount() / ringSize;
  ASSERT_EQ(mesh.VertexCount() % ringSize, 0u);
  for (const auto& [ring, fraction] : {std::pair{std::size_t{0}, 0.2}, {rings - 1, 0.45}}) {
    SCOPED_TRACE(fraction);
    const PathSample s = SampleCurve(curve, fraction);
    Vec3 centre(0.0f);
    for (int i = 0; i < desc.sides; ++i) centre += mesh.positions[ring * ringSize + i];
    ExpectNear(centre / static_cast<float>(desc.sides), s.position, 1e-4f);
    for (int i = 0; i < desc.sides; ++i) {
      const Vec3 offset = mesh.positions[ring * ringSize + i] - s.position;
      EXPECT_NEAR(glm::length(offset), 0.5f, 1e-4f);
      EXPECT_NEAR(glm::dot(offset, s.tangent), 0.0f, 1e-4f);
    }
  }
  ExpectConsistentTriangles(mesh);
}

TEST(PathMesh, PutsRingsWhereThePathBends) {
  PathMeshDesc desc = Tube();
  desc.channels[1].enabled = false;
  desc.ringsPerSegment = 4;
  desc.ringTurnDegrees = 10.0f;
  const auto rings = [&desc](const PathCurve& curve) {
    MeshData mesh;
    PathMeshLayout layout;
    BuildPathMesh(curve, desc, IDENTITY, mesh, layout);
    return mesh.VertexCount() / static_cast<std::size_t>(desc.sides + 1);
  };
  // Straight: one ring per segment, on the points.
  const PathCurve line = Build(Line({0, 0, 0}, {0, 0, 10}, 6));
  EXPECT_EQ(rings(line), 6u);
  // A circle of 8 points turns 45 degrees a segment: as many rings as allowed.
  const PathCurve circle = Build(Circle(5.0f, 8), true);
  EXPECT_EQ(rings(circle), 8u * 4u + 1u);
  // 64 points: under 6 degrees a segment, so one ring each.
  EXPECT_EQ(rings(Build(Circle(5.0f, 64), true)), 65u);
  // A bend between two straights gets its rings, the straights do not.
  const PathCurve bend = Build({At({0, 0, 0}), At({0, 0, 10}), At({0, 0, 20}), At({10, 0, 30}),
                                At({10, 0, 40}), At({10, 0, 50})});
  EXPECT_GT(rings(bend), 6u);
  EXPECT_LE(rings(bend), 1u + 3u * 4u + 1u + 1u);  // one ring for each straight
  // Without a turn per ring, every segment gets the full count.
  desc.ringTurnDegrees = 0.0f;
  EXPECT_EQ(rings(line), 5u * 4u + 1u);
  // A clipped stretch gets its share of each segment it covers: half of segment 1 and all of 2.
  desc.channels[0] = {true, 0.3f, 0.6f, 0};
  EXPECT_EQ(rings(line), 2u + 4u + 1u);
}

// A road of 20-unit segments that swerves `offset` units sideways between its second and third
// points and runs straight after: a bend as sharp as the offset is wide.
PathCurve Swerve(float offset) {
  return Build({At({0, 0, 0}), At({0, 0, 20}), At({offset, 0, 40}), At({offset, 0, 60}),
                At({offset, 0, 80})});
}

// A road's ribbon whose rings follow the bends alone: at most 4 degrees between rings.
PathMeshDesc RoadRibbon() {
  PathMeshDesc desc;
  desc.profile = PathMeshProfile::Ribbon;
  desc.radius = 2.6f;
  desc.ringsPerSegment = 64;
  desc.ringTurnDegrees = 4.0f;
  desc.channels[1].enabled = false;
  return desc;
}

// The centre of each ring of a ribbon (two vertices a ring).
std::vector<Vec3> RibbonCentres(const MeshData& mesh) {
  std::vector<Vec3> centres;
  for (std::size_t v = 0; v + 1 < mesh.VertexCount(); v += 2) {
    centres.push_back((mesh.positions[v] + mesh.positions[v + 1]) * 0.5f);
  }
  return centres;
}

// The sharpest corner between neighbouring rings' chords, in degrees: what shows on a kerb.
float SharpestCornerDegrees(const std::vector<Vec3>& centres) {
  float sharpest = 0.0f;
  for (std::size_t i = 2; i < centres.size(); ++i) {
    const Vec3 a = glm::normalize(centres[i - 1] - centres[i - 2]);
    const Vec3 b = glm::normalize(centres[i] - centres[i - 1]);
    sharpest = std::max(sharpest, std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) / DEG_TO_RAD);
  }
  return sharpest;
}

using named_cases::PrintTo;

struct BendCase {
  const char* name;
  float offset;
};

class RoadBend : public testing::TestWithParam<BendCase> {};

TEST_P(RoadBend, KerbsShowNoCornerSharperThanTheTurnPerRing) {
  const PathMeshDesc desc = RoadRibbon();
  MeshData mesh;
  PathMeshLayout layout;
  BuildPathMesh(Swerve(GetParam().offset), desc, IDENTITY, mesh, layout);
  const std::vector<Vec3> centres = RibbonCentres(mesh);
  EXPECT_LE(SharpestCornerDegrees(centres), desc.ringTurnDegrees * 1.1f);
  // The straight after the bend stays one ring long: its last two rings are 20 units apart.
  ASSERT_GE(centres.size(), 2u);
  EXPECT_NEAR(glm::distance(centres[centres.size() - 2], centres.back()), 20.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Bends, RoadBend,
                         testing::Values(BendCase{"Straight", 0.0f}, BendCase{"Gentle", 3.0f},
                                         BendCase{"Sharp", 12.0f}, BendCase{"Hairpin", 30.0f}),
                         named_cases::CaseName{});

TEST(PathMesh, RingsGrowWithTheBendAndStayFewOnAStraight) {
  const PathMeshDesc desc = RoadRibbon();
  const auto rings = [&](float offset) {
    MeshData mesh;
    PathMeshLayout layout;
    BuildPathMesh(Swerve(offset), desc, IDENTITY, mesh, layout);
    return mesh.VertexCount() / 2;
  };
  // A straight road: one ring on each of its five points.
  EXPECT_EQ(rings(0.0f), 5u);
  std::size_t previous = rings(0.0f);
  for (const float offset : {3.0f, 12.0f, 30.0f}) {
    const std::size_t count = rings(offset);
    EXPECT_GT(count, previous) << "a swerve of " << offset;
    previous = count;
  }
}

TEST(PathMesh, FollowsSizesColoursAndLeansNormalsWhereTheTubeWidens) {
  const PathCurve curve =
      Build({At({0, 0, 0}, 1.0f, Color(1, 0, 0, 1)), At({0, 0, 4}, 3.0f, Color(0, 1, 0, 1))});
  PathMeshDesc desc = Tube();
  desc.ringsPerSegment = 4;
  MeshData mesh;
  PathMeshLayout layout;
  BuildPathMesh(curve, desc, IDENTITY, mesh, layout);
  ExpectConsistentTriangles(mesh);
  for (std::size_t v = 0; v < mesh.VertexCount(); ++v) {
    const float along = mesh.positions[v].z / 4.0f;
    const float size = 1.0f + 2.0f * along;
    EXPECT_NEAR(std::hypot(mesh.positions[v].x, mesh.positions[v].y), 0.5f * size, 1e-4f);
    EXPECT_NEAR(mesh.colors[v].r, 1.0f - along, 1e-4f);
    EXPECT_NEAR(mesh.colors[v].g, along, 1e-4f);
    // Radius grows by 0.25 per unit: the surface normal leans back by atan(0.25).
    EXPECT_NEAR(mesh.normals[v].z, -0.25f / std::sqrt(1.0f + 0.0625f), 1e-4f);
  }
  desc.usePointColors = false;
  desc.usePointSizes = false;
  BuildPathMesh(curve, desc, IDENTITY, mesh, layout);
  for (std::size_t v = 0; v < mesh.VertexCount(); ++v) {
    EXPECT_EQ(mesh.colors[v], Color::White());
    EXPECT_NEAR(std::hypot(mesh.positions[v].x, mesh.positions[v].y), 0.5f, 1e-4f);
    EXPECT_NEAR(glm::dot(mesh.normals[v], VEC3_FORWARD), 0.0f, 1e-5f);
  }
}

TEST(PathMesh, CapsCloseTheEndsButNotWhereChannelsMeet) {
  const PathCurve curve = Build(Line({0, 0, 0}, {0, 0, 10}, 3));
  for (PathCapStyle caps : {PathCapStyle::Round, PathCapStyle::Flat}) {
    SCOPED_TRACE(static_cast<int>(caps));
    PathMeshDesc desc = Tube(caps);
    desc.channels[0] = {true, 0.6f, 1.0f, 0};
    desc.channels[1] = {true, 0.0f, 0.6f, 1};
    MeshData mesh;
    PathMeshLayout layout;
    BuildPathMesh(curve, desc, IDENTITY, mesh, layout);
    ExpectConsistentTriangles(mesh);
    float lo = INFINITY;
    float hi = -INFINITY;
    for (const Vec3& p : mesh.positions) {
      lo = std::min(lo, p.z);
      hi = std::max(hi, p.z);
    }
    // A round cap reaches one radius past the end; a flat one stops at it.
    const float reach = caps == PathCapStyle::Round ? 0.5f : 0.0f;
    EXPECT_NEAR(lo, -reach, 1e-4f);
    EXPECT_NEAR(hi, 10.0f + reach, 1e-4f);
    // Where the channels meet at 6 neither has a cap: nothing of channel 1 goes past 6.
    for (std::uint32_t v : VerticesOf(mesh.subMeshes[1])) EXPECT_LE(mesh.positions[v].z, 6.0001f);
    for (std::uint32_t v : VerticesOf(mesh.subMeshes[0])) EXPECT_GE(mesh.positions[v].z, 5.9999f);
  }
}

struct FlatStartCase {
  const char* name;
  float border;  // channel 0 from here to the end, channel 1 from the start to here
};

class PathMeshFlatStart : public testing::TestWithParam<FlatStartCase> {};

// A cut-off piece's cut face: the path's first end is flat whichever channel starts there, the far
// end keeps its round cap, and a dome at the channels' border stays absent.
TEST_P(PathMeshFlatStart, CutsTheFirstEndFlatAndKeepsTheFarEndRound) {
  const PathCurve curve = Build(Line({0, 0, 0}, {0, 0, 10}, 3));
  PathMeshDesc desc = Tube(PathCapStyle::Round);
  desc.flatStart = true;
  desc.channels[0] = {true, GetParam().border, 1.0f, 0};
  desc.channels[1] = {true, 0.0f, GetParam().border, 1};
  MeshData mesh;
  PathMeshLayout layout;
  BuildPathMesh(curve, desc, IDENTITY, mesh, layout);
  ExpectConsistentTriangles(mesh);
  float lo = INFINITY;
  float hi = -INFINITY;
  for (const Vec3& p : mesh.positions) {
    lo = std::min(lo, p.z);
    hi = std::max(hi, p.z);
  }
  EXPECT_NEAR(lo, 0.0f, 1e-4f);
  EXPECT_NEAR(hi, 10.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Borders, PathMeshFlatStart,
                         testing::Values(FlatStartCase{"LowerChannelAtTheStart", 0.6f},
                                         FlatStartCase{"AllUpperChannel", 0.0f},
                                         FlatStartCase{"AllLowerChannel", 1.0f}),
                         named_cases::CaseName{});

TEST(PathMesh, EmptyUpperChannelLeavesEverythingToTheOtherMaterial) {
  // The body with its border at 1: channel 0 is empty and takes material 1 like channel 1.
  const PathCurve curve = Build(Line({0, 0, 0}, {0, 3, 0}, 5));
  PathMeshDesc desc = Tube(PathCapStyle::Round);
  desc.channels[0] = {true, 1.0f, 1.0f, 1};
  desc.channels[1] = {true, 0.0f, 1.0f, 1};
  MeshData mesh;
  PathMeshLayout layout;
  BuildPathMesh(curve, desc, IDENTITY, mesh, layout);
  ASSERT_EQ(mesh.subMeshes.size(), 2u);
  EXPECT_TRUE(mesh.subMeshes[0].empty());
  EXPECT_FALSE(mesh.subMeshes[1].empty());
  ExpectConsistentTriangles(mesh);
}

TEST(PathMesh, DegeneratePathsGiveNoMeshOrAFiniteOne) {
  MeshData mesh;
  PathMeshLayout layout;
  const PathMeshDesc desc = Tube(PathCapStyle::Round);
  BuildPathMesh(Build({}), desc, IDENTITY, mesh, layout);
  EXPECT_EQ(mesh.VertexCount(), 0u);
  BuildPathMesh(Build({At({1, 2, 3})}), desc, IDENTITY, mesh, layout);
  EXPECT_EQ(mesh.VertexCount(), 0u);
  EXPECT_EQ(mesh.subMeshes.size(), 2u);
  for (const auto& indices : mesh.subMeshes) EXPECT_TRUE(indices.empty());
  // All points in one place, and a path whose sizes fall to zero: finite, in-range data.
  for (const auto& points : {std::vector<ControlPoint>{At({1, 1, 1}), At({1, 1, 1})},
                             std::vector<ControlPoint>{At({0, 0, 0}, 1.0f), At({0, 0, 3}, 0.0f)}}) {
    BuildPathMesh(Build(points), desc, IDENTITY, mesh, layout);
    ASSERT_GT(mesh.VertexCount(), 0u);
    for (std::size_t v = 0; v < mesh.VertexCount(); ++v) {
      EXPECT_TRUE(std::isfinite(mesh.positions[v].x + mesh.positions[v].y + mesh.positions[v].z));
      EXPECT_NEAR(glm::length(mesh.normals[v]), 1.0f, 1e-4f);
    }
    for (const auto& indices : mesh.subMeshes) {
      for (std::uint32_t i : indices) EXPECT_LT(i, mesh.VertexCount());
    }
  }
}

TEST(PathMesh, RibbonLiesFlatAlongTheNormal) {
  std::vector<ControlPoint> points = Line({0, 0, 0}, {0, 0, 20}, 5);
  points[4].size = 2.0f;
  PathMeshDesc desc;
  desc.profile = PathMeshProfile::Ribbon;
  desc.radius = 3.0f;  // half the road's width
  MeshData mesh;
  PathMeshLayout layout;
  BuildPathMesh(Build(points), desc, IDENTITY, mesh, layout);
  ASSERT_EQ(mesh.VertexCount() % 2, 0u);
  ExpectConsistentTriangles(mesh);
  for (std::size_t v = 0; v < mesh.VertexCount(); ++v) {
    ExpectNear(mesh.normals[v], VEC3_UP);
    EXPECT_EQ(mesh.positions[v].y, 0.0f);
  }
  // Right edge first; the far end is twice as wide.
  EXPECT_NEAR(mesh.positions[0].x, 3.0f, 1e-5f);
  EXPECT_NEAR(mesh.positions[1].x, -3.0f, 1e-5f);
  EXPECT_NEAR(mesh.positions[mesh.VertexCount() - 2].x, 6.0f, 1e-5f);
  EXPECT_EQ(mesh.uvs[0].x, 1.0f);
  EXPECT_EQ(mesh.uvs[1].x, 0.0f);
}

TEST(PathMesh, RoadProfileHasASurfaceBetweenColouredKerbs) {
  PathMeshDesc desc;
  desc.profile = PathMeshProfile::Custom;
  desc.radius = 4.0f;  // a road 8 units wide between the kerbs
  const Color red(1, 0, 0, 1);
  desc.customProfile = RoadProfile({.kerbWidth = 0.25f, .kerbHeight = 0.05f, .kerbColor = red});
  MeshData mesh;
  PathMeshLayout layout;
  BuildPathMesh(Build(Line({0, 0, 0}, {0, 0, 30}, 4)), desc, IDENTITY, mesh, layout);
  ExpectConsistentTriangles(mesh);
  float widest = 0.0f;
  float highest = 0.0f;
  for (std::size_t v = 0; v < mesh.VertexCount(); ++v) {
    const Vec3& p = mesh.positions[v];
    widest = std::max(widest, std::abs(p.x));
    highest = std::max(highest, p.y);
    EXPECT_GE(p.y, 0.0f);
    if (std::abs(p.x) < 3.999f) {  // the road's surface, between the kerbs
      EXPECT_EQ(p.y, 0.0f);
      ExpectNear(mesh.normals[v], VEC3_UP);
      EXPECT_EQ(mesh.colors[v], Color::White());
    } else if (std::abs(p.x) > 4.001f) {
      EXPECT_EQ(mesh.colors[v], red);
    }
  }
  EXPECT_NEAR(widest, 5.0f, 1e-4f);
  EXPECT_NEAR(highest, 0.2f, 1e-4f);
}

TEST(PathMesh, ComponentBuildsInItsObjectsSpaceAndRebuildsWhenStale) {
  Scene scene;
  Object& body = scene.CreateObject("body");
  body.GetTransform().SetLocalPose({5, 0, 0}, Euler(0, 90, 0));
  Path& path = body.AddComponent<Path>();
  PathMesh& pathMesh = body.AddComponent<PathMesh>();
  pathMesh.SetDesc(Tube());
  path.SetPoints(Line({5, 0, 0}, {5, 4, 0}, 5));
  const MeshData& mesh = pathMesh.Mesh();
  ASSERT_GT(mesh.VertexCount(), 0u);
  const Mat4& toWorld = body.GetTransform().LocalToWorld();
  for (std::size_t v = 0; v < mesh.VertexCount(); ++v) {
    const Vec3 world = Vec3(toWorld * Vec4(mesh.positions[v], 1.0f));
    EXPECT_NEAR(std::hypot(world.x - 5.0f, world.z), 0.5f, 1e-4f);
    EXPECT_GE(world.y, -1e-4f);
    EXPECT_LE(world.y, 4.0001f);
  }
  const std::uint64_t version = pathMesh.MeshVersion();
  EXPECT_EQ(pathMesh.MeshVersion(), version);  // nothing changed
  pathMesh.SetClipRange(0, 0.0f, 1.0f);        // nor does setting what is there
  EXPECT_EQ(pathMesh.MeshVersion(), version);
  pathMesh.SetClipRange(0, 0.0f, 0.5f);
  EXPECT_GT(pathMesh.MeshVersion(), version);
  const std::uint64_t clipped = pathMesh.MeshVersion();
  path.SetPoint(0, At({5, -1, 0}));
  EXPECT_GT(pathMesh.MeshVersion(), clipped);

  LogCapture log;
  pathMesh.SetClipFrom(2, 0.5f);
  EXPECT_TRUE(log.Has("path.mesh.bad_channel"));
  PathMeshDesc custom;
  custom.profile = PathMeshProfile::Custom;
  custom.customProfile = {ProfilePoint{}};
  pathMesh.SetDesc(custom);
  EXPECT_TRUE(log.Has("path.mesh.bad_profile"));
  EXPECT_EQ(pathMesh.Mesh().VertexCount(), 0u);
}

TEST(PathMesh, NormalsSurviveAStretchedObject) {
  // Drawn by an object scaled unevenly, the mesh's local normals must still come out radial in
  // the world once the renderer applies the object's normal matrix.
  Scene scene;
  Object& holder = scene.CreateObject("stretched");
  holder.GetTransform().SetLocalPose({0, 0, 0}, Euler(0, 30, 0));
  holder.GetTransform().SetLocalScale({3, 1, 0.5f});
  Path& path = holder.AddComponent<Path>();
  PathMesh& pathMesh = holder.AddComponent<PathMesh>();
  pathMesh.SetDesc(Tube());
  path.SetPoints(Line({0, 0, 0}, {0, 5, 0}, 3));
  const MeshData& mesh = pathMesh.Mesh();
  const Mat4& toWorld = holder.GetTransform().LocalToWorld();
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toWorld)));
  for (std::size_t v = 0; v < mesh.VertexCount(); ++v) {
    const Vec3 world = Vec3(toWorld * Vec4(mesh.positions[v], 1.0f));
    const Vec3 normal = glm::normalize(normalMatrix * mesh.normals[v]);
    EXPECT_NEAR(std::hypot(world.x, world.z), 0.5f, 1e-4f);  // round in the world
    ExpectNear(normal, glm::normalize(Vec3(world.x, 0.0f, world.z)), 1e-4f);
  }
}

TEST(PathMesh, BuildsIntoMeshDataKeptElsewhereOnlyWhenStale) {
  Scene scene;
  Object& body = scene.CreateObject("body");
  Path& path = body.AddComponent<Path>();
  PathMesh& pathMesh = body.AddComponent<PathMesh>();
  path.SetPoints(Line({0, 0, 0}, {0, 2, 0}, 3));
  MeshData rendered;
  PathMesh::BuildStamp stamp;
  EXPECT_TRUE(pathMesh.BuildInto(rendered, stamp));
  EXPECT_EQ(rendered.positions, pathMesh.Mesh().positions);
  EXPECT_FALSE(pathMesh.BuildInto(rendered, stamp));
  body.GetTransform().SetLocalPosition({1, 0, 0});  // the mesh is local: it must follow
  EXPECT_TRUE(pathMesh.BuildInto(rendered, stamp));
  pathMesh.SetMaterialIndex(1, 2);
  EXPECT_TRUE(pathMesh.BuildInto(rendered, stamp));
  EXPECT_EQ(rendered.subMeshes.size(), 3u);
  EXPECT_FALSE(pathMesh.BuildInto(rendered, stamp));
}

TEST(PathMesh, RebuildingInPlaceKeepsEveryBuffer) {
  // The body: its points move every frame and the border slides between the channels.
  Scene scene;
  Object& body = scene.CreateObject("body");
  Path& path = body.AddComponent<Path>();
  PathMesh& pathMesh = body.AddComponent<PathMesh>();
  pathMesh.SetDesc(Tube(PathCapStyle::Round));
  std::vector<ControlPoint> points = Line({0, 0, 0}, {0, 5, 0}, 11);
  path.SetPoints(points);
  pathMesh.SetClipRange(0, 0.7f, 1.0f);
  pathMesh.SetClipRange(1, 0.0f, 0.7f);
  const MeshData& mesh = pathMesh.Mesh();
  const Vec3* positions = mesh.positions.data();
  const Vec3* normals = mesh.normals.data();
  const Vec2* uvs = mesh.uvs.data();
  const Color* colors = mesh.colors.data();
  const std::uint32_t* upper = mesh.subMeshes[0].data();
  const std::uint32_t* lower = mesh.subMeshes[1].data();
  for (int frame = 0; frame < 60; ++frame) {
    const float border = frame < 30 ? 0.7f + 0.01f * frame : 1.0f - 0.02f * (frame - 30);
    pathMesh.SetClipRange(0, border, 1.0f);
    pathMesh.SetMaterialIndex(0, border >= 1.0f ? 1 : 0);
    pathMesh.SetClipRange(1, 0.0f, border);
    for (auto& p : points) p.position.x = 0.1f * std::sin(0.1f * frame + p.position.y);
    path.SetPoints(points);
    pathMesh.Mesh();
  }
  EXPECT_EQ(mesh.positions.data(), positions);
  EXPECT_EQ(mesh.normals.data(), normals);
  EXPECT_EQ(mesh.uvs.data(), uvs);
  EXPECT_EQ(mesh.colors.data(), colors);
  EXPECT_EQ(mesh.subMeshes[0].data(), upper);
  EXPECT_EQ(mesh.subMeshes[1].data(), lower);
  ExpectConsistentTriangles(mesh);
}

TEST(PathMesh, UnchangedLayoutKeepsItsIndices) {
  const PathCurve a = Build(Line({0, 0, 0}, {0, 0, 10}, 6));
  const PathCurve b = Build(Line({1, 0, 0}, {1, 3, 10}, 6));
  const PathMeshDesc desc = Tube(PathCapStyle::Round);
  MeshData mesh;
  PathMeshLayout layout;
  BuildPathMesh(a, desc, IDENTITY, mesh, layout);
  const auto indices = mesh.subMeshes;
  // Same layout over another curve: the same triangles, and the mesh is still consistent.
  BuildPathMesh(b, desc, IDENTITY, mesh, layout);
  EXPECT_EQ(mesh.subMeshes, indices);
  MeshData fresh;
  PathMeshLayout freshLayout;
  BuildPathMesh(b, desc, IDENTITY, fresh, freshLayout);
  EXPECT_EQ(fresh.subMeshes, mesh.subMeshes);
  EXPECT_EQ(fresh.positions, mesh.positions);
}

}  // namespace
}  // namespace platform
