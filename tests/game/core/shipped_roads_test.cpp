// The shipped levels' roads as a player sees them: their kerbs bend smoothly, with no corner
// sharper than the road asks for between two rings, however tight the bend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/path/path_mesh.h"
#include "tests/support/found.h"

namespace game {
namespace {

using platform::Vec3;

// The sharpest corner, in degrees, between the chords joining neighbouring rings' centres.
float SharpestCornerDegrees(const platform::MeshData& mesh, std::size_t ringVertices) {
  std::vector<Vec3> centres;
  for (std::size_t v = 0; v + ringVertices <= mesh.VertexCount(); v += ringVertices) {
    Vec3 sum(0.0f);
    for (std::size_t k = 0; k < ringVertices; ++k) sum += mesh.positions[v + k];
    centres.push_back(sum / static_cast<float>(ringVertices));
  }
  float sharpest = 0.0f;
  for (std::size_t i = 2; i < centres.size(); ++i) {
    const Vec3 a = centres[i - 1] - centres[i - 2];
    const Vec3 b = centres[i] - centres[i - 1];
    // Slivers where a stretch is clipped say nothing about the bend.
    if (glm::length(a) < 0.05f || glm::length(b) < 0.05f) continue;
    const float cosine = glm::dot(glm::normalize(a), glm::normalize(b));
    sharpest =
        std::max(sharpest, std::acos(std::clamp(cosine, -1.0f, 1.0f)) / platform::DEG_TO_RAD);
  }
  return sharpest;
}

TEST(ShippedRoads, KerbsShowNoCornerSharperThanTheRoadsTurnPerRing) {
  const std::string source = SLIMELINE_SOURCE_DIR;
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = source + "/content"}, .keepPrefsInMemory = true});
  ASSERT_TRUE(session) << "the game's content does not load";
  LevelManager& levels = Found(LevelManager::Default(), "the level manager");
  platform::Scene& scene = session->GetScene();
  const int count = static_cast<int>(levels.Levels.size());
  ASSERT_GT(count, 0);
  for (int level = 0; level < count; ++level) {
    levels.SelectLevel(level, false);
    scene.Frame(1.0 / 60.0);
    int roads = 0;
    std::vector<platform::PathMesh*> meshes;
    for (platform::Transform* root : scene.RootTransforms()) {
      root->Owner().GetComponentsInChildren(meshes);
      for (platform::PathMesh* path : meshes) {
        const platform::PathMeshDesc& desc = path->Desc();
        if (desc.profile != platform::PathMeshProfile::Custom || desc.customProfile.empty()) {
          continue;
        }
        ++roads;
        const platform::MeshData& mesh = path->Mesh();
        const std::size_t ringVertices = desc.customProfile.size();
        ASSERT_EQ(mesh.VertexCount() % ringVertices, 0u) << "level " << level + 1;
        EXPECT_LE(SharpestCornerDegrees(mesh, ringVertices), desc.ringTurnDegrees * 1.25f)
            << "level " << level + 1 << ", " << path->Owner().Name();
      }
      meshes.clear();
    }
    EXPECT_GT(roads, 0) << "level " << level + 1 << " has no road";
  }
}

}  // namespace
}  // namespace game
