#include "platform/render/primitives.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "tests/platform/render/mesh_edges.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

// Closed: every edge, with vertices welded by position, is used once in each direction.
bool IsClosed(const MeshData& mesh, std::string& why) {
  const auto edges = test::DirectedEdgeUses(mesh);
  for (const auto& [edge, count] : edges) {
    auto reverse = edges.find({edge.second, edge.first});
    const int back = reverse == edges.end() ? 0 : reverse->second;
    if (count != back) {
      why = "edge used " + std::to_string(count) + " times one way, " + std::to_string(back) +
            " the other";
      return false;
    }
  }
  return true;
}

// Signed volume by the divergence theorem: positive when the winding faces outward.
float SignedVolume(const MeshData& mesh) {
  double volume = 0.0;
  for (const auto& sub : mesh.subMeshes) {
    for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
      const Vec3& a = mesh.positions[sub[t]];
      const Vec3& b = mesh.positions[sub[t + 1]];
      const Vec3& c = mesh.positions[sub[t + 2]];
      volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
  }
  return static_cast<float>(volume);
}

struct PrimitiveCase {
  const char* name;
  std::function<MeshData()> build;
  float volume;  // expected, for shapes with a simple formula; 0: skip
  bool closed;
};

class Primitive : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitive, IsWellFormedClosedAndFacesOut) {
  const PrimitiveCase& c = GetParam();
  const MeshData mesh = c.build();
  ASSERT_FALSE(mesh.positions.empty());
  ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
  ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
  std::size_t triangles = 0;
  Vec3 centroid(0.0f);
  for (const Vec3& p : mesh.positions) centroid += p / static_cast<float>(mesh.positions.size());
  for (const auto& sub : mesh.subMeshes) {
    ASSERT_EQ(sub.size() % 3, 0u);
    triangles += sub.size() / 3;
    for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
      for (int k = 0; k < 3; ++k) ASSERT_LT(sub[t + k], mesh.positions.size());
      const Vec3& a = mesh.positions[sub[t]];
      const Vec3 faceNormal =
          glm::cross(mesh.positions[sub[t + 1]] - a, mesh.positions[sub[t + 2]] - a);
      ASSERT_GT(glm::length(faceNormal), 0.0f) << c.name << ": degenerate triangle " << t / 3;
      // Vertex normals agree with the winding.
      for (int k = 0; k < 3; ++k) {
        EXPECT_GT(glm::dot(mesh.normals[sub[t + k]], faceNormal), -1e-6f)
            << c.name << ": triangle " << t / 3 << " winds against its normals";
      }
    }
  }
  EXPECT_GT(triangles, 0u);
  for (const Vec3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << c.name;
  if (c.closed) {
    std::string why;
    EXPECT_TRUE(IsClosed(mesh, why)) << c.name << ": " << why;
    EXPECT_GT(SignedVolume(mesh), 0.0f) << c.name << " is inside out";
  }
  if (c.volume > 0.0f) {
    EXPECT_NEAR(SignedVolume(mesh), c.volume, c.volume * 0.03f) << c.name;
  }
}

const PrimitiveCase CASES[] = {
    {"box", [] { return BoxMesh(Vec3(1, 2, 3)); }, 6.0f, true},
    {"rounded_box", [] { return RoundedBoxMesh(Vec3(1, 2, 3), 0.2f, 4); }, 0.0f, true},
    {"rounded_box_full_radius", [] { return RoundedBoxMesh(Vec3(1, 1, 1), 0.5f, 6); }, 0.0f, true},
    {"sphere", [] { return SphereMesh(1.0f, 64, 32); }, 4.18879f, true},
    {"cylinder", [] { return CylinderMesh(1.0f, 2.0f, 96); }, 6.28319f, true},
    {"capsule", [] { return CapsuleMesh(0.5f, 3.0f, 64, 16); }, 0.0f, true},
    {"cone", [] { return ConeMesh(1.0f, 3.0f, 96); }, 3.14159f, true},
    {"torus", [] { return TorusMesh(1.0f, 0.25f, 96, 48); }, 1.2337f, true},
    {"plane", [] { return PlaneMesh(2.0f, 3.0f, 4); }, 0.0f, false},
    {"gem", [] { return GemMesh(); }, 0.0f, true},
    {"hat", [] { return HatMesh(); }, 0.0f, true},
    {"chest_base", [] { return ChestMesh().base; }, 0.0f, true},
    {"chest_lid", [] { return ChestMesh().lid; }, 0.0f, true},
    {"finish_stage", [] { return FinishStageMesh(); }, 0.0f, false},
};

INSTANTIATE_TEST_SUITE_P(Builders, Primitive, testing::ValuesIn(CASES), named_cases::CaseName{});

TEST(Primitives, CountsFollowTheSegments) {
  // A box is 6 faces of 2 triangles; a plane n × n quads.
  EXPECT_EQ(BoxMesh().subMeshes[0].size(), 36u);
  EXPECT_EQ(PlaneMesh(1, 1, 5).subMeshes[0].size(), 5u * 5u * 6u);
  // A sphere: the poles are fans, the other bands quads.
  EXPECT_EQ(SphereMesh(1.0f, 8, 4).subMeshes[0].size(), (8u * 2u + 8u * 2u * 2u) * 3u);
}

TEST(Primitives, CompositesKeepTheirPartsInSeparateSubMeshes) {
  const ChestMeshes chest = ChestMesh();
  EXPECT_EQ(chest.base.subMeshes.size(), 2u);
  EXPECT_EQ(chest.lid.subMeshes.size(), 2u);
  EXPECT_EQ(HatMesh().subMeshes.size(), 2u);
  // The lid's origin is the hinge: all of it lies at or in front of it (towards −Z), above it.
  for (const Vec3& p : chest.lid.positions) {
    EXPECT_LE(p.z, 0.05f);
    EXPECT_GE(p.y, -0.02f);
  }
}

TEST(Primitives, AFinishStageHangsBelowItsTopFaceAndSpansTwoAlongZ) {
  const MeshData stage = FinishStageMesh();
  ASSERT_EQ(stage.subMeshes.size(), 2u);
  Vec3 low(1e9f), high(-1e9f);
  for (const Vec3& p : stage.positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  EXPECT_EQ(low, Vec3(-0.5f, -1.0f, -1.0f));
  EXPECT_EQ(high, Vec3(0.5f, 0.0f, 1.0f));
  // Sub-mesh 0 is the top face alone: every one of its corners at y = 0, facing up.
  for (std::uint32_t index : stage.subMeshes[0]) {
    EXPECT_EQ(stage.positions[index].y, 0.0f);
    EXPECT_EQ(stage.normals[index], Vec3(0.0f, 1.0f, 0.0f));
  }
  EXPECT_EQ(stage.subMeshes[1].size(), 36u);
}

TEST(Primitives, AppendMeshTransformsAndKeepsOutwardWinding) {
  MeshData target;
  // A mirroring transform must flip the winding so that the copy still faces out.
  AppendMesh(target, BoxMesh(), glm::scale(Mat4(1.0f), Vec3(-2.0f, 1.0f, 1.0f)), 1);
  ASSERT_EQ(target.subMeshes.size(), 2u);
  EXPECT_TRUE(target.subMeshes[0].empty());
  EXPECT_NEAR(SignedVolume(target), 2.0f, 1e-4f);
  std::string why;
  EXPECT_TRUE(IsClosed(target, why)) << why;
}

}  // namespace
}  // namespace platform
