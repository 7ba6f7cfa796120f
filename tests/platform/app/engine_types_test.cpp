/*
 * Checks that one call to RegisterEngineTypes fills an empty registry with the listed component
 * types and two asset formats.
 */
#include "platform/app/engine_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/data/registry.h"

namespace platform {
namespace {

TEST(EngineTypes, OneCallRegistersEveryModulesComponentsAndTheMaterialFormat) {
  Registry registry;
  RegisterEngineTypes(registry);
  for (const char* name :
       {"Path", "PathFollower", "PathMesh", "RectTransform", "Label", "Button", "BoxCollider",
        "Rigidbody", "VirtualCamera", "ThirdPersonFollow", "MeshRenderer", "Camera", "Light",
        "ParticleSystem", "PathMeshRenderer", "SkySetter", "Animator", "AnimationPlayer"}) {
    const TypeInfo* type = registry.Find(name);
    // Stops at the first name not found, since type is dereferenced next; a wrong kind lets the
    // loop go on to the other names.
    ASSERT_NE(type, nullptr) << name;
    EXPECT_EQ(type->kind, TypeKind::Component) << name;
  }
  const auto formats = registry.AssetFormats();
  EXPECT_NE(std::find(formats.begin(), formats.end(), "slimeline-material"), formats.end());
  EXPECT_NE(std::find(formats.begin(), formats.end(), "slimeline-anim-clip"), formats.end());
}

}  // namespace
}  // namespace platform
