#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace platform::testing_physics {
namespace {

// What a barrier hit does in the game, all of it inside the contact callback: a cut piece is
// made and thrown, and the head drops off and is glued to the barrier by a fixed joint to a new
// kinematic anchor.
class HitBarrier final : public Component {
 public:
  Object* level = nullptr;
  Object* head = nullptr;
  int hits = 0;

 protected:
  void OnContact(const Contact& contact) override {
    if (!contact.otherBody || !contact.otherBody->Owner().CompareTag("Player")) return;
    ++hits;
    Scene& scene = GetScene();
    Object& piece = scene.CreateObject("piece", &level->GetTransform());
    piece.GetTransform().SetPosition(contact.points[0].point + Vec3(0.0f, 0.5f, 0.0f));
    auto& pieceBody = piece.AddComponent<Rigidbody>();
    pieceBody.SetIsKinematic(true);
    auto& capsule = piece.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.2f);
    capsule.SetHeight(0.6f);
    pieceBody.SetIsKinematic(false);
    pieceBody.AddForce(Vec3(0.0f, 5.0f, 0.0f), ForceMode::Impulse);
    pieceBody.AddTorque(Vec3(1.0f, 0.0f, 0.0f), ForceMode::Impulse);
    scene.Destroy(piece, 5.0f);

    if (head && head->GetTransform().Parent() != &level->GetTransform()) {
      auto* headBody = head->GetComponent<Rigidbody>();
      headBody->SetIsKinematic(false);
      head->GetTransform().SetParent(&level->GetTransform());
      Object& anchor = scene.CreateObject("ContactPoint");
      anchor.GetTransform().SetParent(&contact.thisCollider->GetTransform());
      anchor.GetTransform().SetPosition(head->GetTransform().Position());
      auto& anchorBody = anchor.AddComponent<Rigidbody>();
      anchorBody.SetIsKinematic(true);
      head->AddComponent<FixedJoint>().SetConnectedBody(&anchorBody);
    }
  }
};

TEST(PhysicsScenario, RunnerHitsABarrierAndLosesItsHead) {
  Scene scene;
  Object& level = scene.CreateObject("level");
  Object& ground = scene.CreateObject("road", &level.GetTransform());
  ground.GetTransform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  ground.AddComponent<BoxCollider>().SetSize(Vec3(4.0f, 1.0f, 40.0f));

  Object& runner = scene.CreateObject("runner", &level.GetTransform());
  runner.SetTag("Player");
  runner.AddComponent<Rigidbody>().SetIsKinematic(true);
  Object& bodyPart = scene.CreateObject("body", &runner.GetTransform());
  bodyPart.GetTransform().SetLocalPosition(Vec3(0.0f, 0.6f, 0.0f));
  bodyPart.AddComponent<CapsuleCollider>().SetRadius(0.25f);
  Object& anchor = scene.CreateObject("headAnchor", &runner.GetTransform());
  anchor.GetTransform().SetLocalPosition(Vec3(0.0f, 1.5f, 0.0f));
  Object& head = scene.CreateObject("head", &anchor.GetTransform());
  head.AddComponent<Rigidbody>().SetIsKinematic(true);
  head.AddComponent<SphereCollider>().SetRadius(0.2f);

  Object& barrier = scene.CreateObject("barrier", &level.GetTransform());
  barrier.GetTransform().SetPosition(Vec3(0.0f, 1.0f, 5.0f));
  barrier.AddComponent<BoxCollider>().SetSize(Vec3(3.0f, 0.2f, 0.2f));
  auto& hit = barrier.AddComponent<HitBarrier>();
  hit.level = &level;
  hit.head = &head;

  for (int frame = 0; frame < 120; ++frame) {
    runner.GetTransform().Translate(Vec3(0.0f, 0.0f, 0.1f));
    scene.Frame(1.0 / 60.0);
  }
  EXPECT_GE(hit.hits, 1);
  // The head hangs from the barrier where it was hit, left behind by the runner.
  EXPECT_EQ(head.GetTransform().Parent(), &level.GetTransform());
  EXPECT_NEAR(head.GetTransform().Position().z, 5.0f, 0.6f);
  EXPECT_GT(head.GetTransform().Position().y, 1.0f);
  ASSERT_NE(head.GetComponent<FixedJoint>(), nullptr);
  EXPECT_TRUE(head.GetComponent<FixedJoint>()->Holding());
  // The pieces were thrown up and fell back to the road.
  int pieces = 0;
  for (const Transform* child : level.GetTransform().Children()) {
    if (child->Owner().Name() != "piece") continue;
    ++pieces;
    EXPECT_LT(child->Position().y, 0.5f);
  }
  EXPECT_EQ(pieces, hit.hits);

  // The barrier goes: the anchor with it, and the head drops onto the road.
  scene.Destroy(barrier);
  for (int frame = 0; frame < 90; ++frame) scene.Frame(1.0 / 60.0);
  EXPECT_EQ(head.GetComponent<FixedJoint>(), nullptr);
  EXPECT_NEAR(head.GetTransform().Position().y, 0.2f, 0.05f);
}

}  // namespace
}  // namespace platform::testing_physics
