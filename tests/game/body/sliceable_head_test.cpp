/*
 * Builds a small scene by hand, a sphere head under a level object, and cuts it through
 * SliceableHead. The head has to get its mesh and material before the cut, and a frame runs on
 * each side of it: the first with the component in place, the second to let the original object
 * go.
 */
#include "game/body/sliceable_head.h"

#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"

namespace game {
namespace {

TEST(SliceableHead, CutsItsOwnHeadModelInTwo) {
  platform::Scene scene;
  platform::Object& level = scene.CreateObject("Level");
  platform::Object& head = scene.CreateObject("Head", &level.GetTransform());
  head.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
  head.AddComponent<platform::MeshRenderer>(
      std::make_shared<platform::Mesh>(platform::SphereMesh(0.5f, 16, 12)),
      std::vector<std::shared_ptr<platform::Material>>{platform::Material::Create()});
  auto& sliceable = head.AddComponent<SliceableHead>();
  scene.Frame(1.0 / 60.0);

  const platform::SliceParts parts =
      sliceable.Slice({0.0f, 2.1f, 0.0f}, {0.0f, 1.0f, 0.0f}, &level.GetTransform());
  ASSERT_TRUE(parts.Cut());
  EXPECT_EQ(parts.above->GetTransform().Parent(), &level.GetTransform());
  // The reference turns false once its object is destroyed, so it shows the uncut head gone after
  // one frame while both halves live on.
  platform::Ref<platform::Object> original = &head;
  scene.Frame(1.0 / 60.0);
  EXPECT_FALSE(original);
  EXPECT_TRUE(parts.above && parts.below);
}

}  // namespace
}  // namespace game
