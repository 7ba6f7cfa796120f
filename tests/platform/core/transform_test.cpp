/*
 * Checks how local poses, world poses and parent links of transforms depend on each other, with
 * positions worked out by hand. The scene owns the objects, and the tests keep references to
 * transforms while creating more objects, so creation must not move existing ones.
 */
#include <gtest/gtest.h>

#include "platform/core/rotation.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

// Compares by component with a tolerance, because rotations built from angles are not exact in
// floats.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldPoseComposesParents) {
  Scene scene;
  Transform& parent = scene.CreateObject("p").GetTransform();
  Transform& child = scene.CreateObject("c", &parent).GetTransform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalRotation(Euler(0, 90, 0));
  parent.SetLocalScale(Vec3(2.0f));
  child.SetLocalPosition({0, 0, 1});
  // +Z turned 90 degrees about Y points to +X; scaled by 2.
  ExpectNear(child.Position(), {12, 0, 0});
  ExpectNear(child.Forward(), {1, 0, 0});
  ExpectNear(child.LossyScale(), Vec3(2.0f));
  // Moving the parent moves the cached child too.
  parent.SetLocalPosition({0, 5, 0});
  ExpectNear(child.Position(), {2, 5, 0});
  child.SetPosition({0, 5, 4});
  // Undoes the parent step by step: (0, 5, 4) less (0, 5, 0) is (0, 0, 4), turning back 90 degrees
  // gives (-4, 0, 0), and dividing by the scale of 2 gives (-2, 0, 0).
  ExpectNear(child.LocalPosition(), {-2, 0, 0});
  ExpectNear(child.InverseTransformPoint(child.TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(Transform, ReparentKeepingWorldPoseOrLocal) {
  Scene scene;
  Transform& a = scene.CreateObject("a").GetTransform();
  Transform& b = scene.CreateObject("b").GetTransform();
  Transform& item = scene.CreateObject("item").GetTransform();
  a.SetLocalPosition({5, 0, 0});
  b.SetLocalPose({0, 3, 0}, Euler(0, 180, 0));
  item.SetParent(&a, false);
  item.SetLocalPosition({1, 0, 0});
  ExpectNear(item.Position(), {6, 0, 0});

  item.SetParent(&b, true);
  ExpectNear(item.Position(), {6, 0, 0});
  // World (6, 0, 0) less b's (0, 3, 0) is (6, -3, 0); the half turn about Y flips x.
  ExpectNear(item.LocalPosition(), {-6, -3, 0});
  EXPECT_EQ(a.ChildCount(), 0u);
  EXPECT_EQ(&b.Child(0), &item);

  item.SetParent(&a, false);
  ExpectNear(item.Position(), {-1, -3, 0});  // local (-6, -3, 0) under a
  // With no second argument the world pose is kept.
  item.SetParent(nullptr);
  ExpectNear(item.Position(), {-1, -3, 0});
  EXPECT_EQ(item.Parent(), nullptr);
}

TEST(Transform, RefusesCycles) {
  Scene scene;
  Transform& a = scene.CreateObject("a").GetTransform();
  Transform& b = scene.CreateObject("b", &a).GetTransform();
  // b is already a child of a, so the call is ignored and both links stay as they were.
  a.SetParent(&b);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_EQ(b.Parent(), &a);
}

TEST(Transform, ReparentUnderInactiveParentStopsComponents) {
  Scene scene;
  Object& off = scene.CreateObject("off");
  off.SetActive(false);
  Object& item = scene.CreateObject("item");
  struct Probe : Component {
    int disabled = 0;
    void OnDisabled() override { ++disabled; }
  };
  auto& probe = item.AddComponent<Probe>();
  // The probe was running until now, so it must be told once that it stops.
  item.GetTransform().SetParent(&off.GetTransform());
  EXPECT_FALSE(item.ActiveInHierarchy());
  EXPECT_EQ(probe.disabled, 1);
  EXPECT_FALSE(probe.IsActiveAndEnabled());
}

TEST(Transform, LookAtPointsForward) {
  Scene scene;
  Transform& t = scene.CreateObject("t").GetTransform();
  t.SetPosition({1, 1, 1});
  t.LookAt({1, 1, 5});
  ExpectNear(t.Forward(), {0, 0, 1});
  t.LookAt({4, 1, 1});
  ExpectNear(t.Forward(), {1, 0, 0});
  ExpectNear(t.Up(), {0, 1, 0});
}

}  // namespace
}  // namespace platform
