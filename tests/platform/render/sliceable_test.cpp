/*
 * Cuts objects with a world-space plane and checks the two pieces that replace them. The fixture
 * builds a rotated, unevenly scaled head under a holder; tests pass Slice a point and a normal,
 * then inspect the returned parts, the scene and the captured log. A successful cut only requests
 * the original's destruction, so a further frame has to run before it is gone. The last test
 * steers the cut to another object through a derived class.
 */
#include "platform/render/sliceable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "tests/support/found.h"

namespace platform {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// A level, and under a holder a turned, unevenly scaled box in two sub-meshes that can be cut.
class SliceableTest : public testing::Test {
 protected:
  void SetUp() override {
    level = &scene.CreateObject("level");
    Object& holder = scene.CreateObject("holder");
    holder.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    head = &scene.CreateObject("head", &holder.GetTransform());
    head->SetTag("Head");
    Transform& t = head->GetTransform();
    t.SetLocalPose({0.5f, 0.0f, 0.0f}, Euler(0.0f, 30.0f, 0.0f));
    t.SetLocalScale({2.0f, 1.0f, 0.5f});
    MeshData mesh;
    // The last argument picks the sub-mesh, and the index matches the material list below: the
    // half shifted to negative z gets skin, the other gets shirt.
    AppendMesh(mesh, BoxMesh(Vec3(1.0f, 1.0f, 0.5f)),
               glm::translate(Mat4(1.0f), Vec3(0, 0, -0.25f)), 0);
    AppendMesh(mesh, BoxMesh(Vec3(1.0f, 1.0f, 0.5f)), glm::translate(Mat4(1.0f), Vec3(0, 0, 0.25f)),
               1);
    head->AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)),
                                     std::vector{skin, shirt});
    sliceable = &head->AddComponent<Sliceable>();
    sliceable->SetCutMaterial(inside);
    scene.Frame(FRAME);
  }

  Scene scene;
  // These raw pointers lead into objects the scene owns. After a cut and the next frame, head and
  // sliceable dangle, so a test that asks about the original later must hold a Ref.
  Object* level = nullptr;
  Object* head = nullptr;
  Sliceable* sliceable = nullptr;
  std::shared_ptr<Material> skin = Material::Create();
  std::shared_ptr<Material> shirt = Material::Create();
  std::shared_ptr<Material> inside = Material::Create();
};

TEST_F(SliceableTest, MakesTwoPiecesWhereTheOriginalWasAndRemovesIt) {
  const Transform& original = head->GetTransform();
  // The pose is copied out before the cut, to be compared in world space: the pieces get a
  // different parent, so their local values may differ from the original's.
  const Vec3 position = original.Position();
  const Quat rotation = original.Rotation();
  const Vec3 scale = original.LossyScale();
  const Vec3 cutPoint = position + Vec3(0.0f, 0.1f, 0.0f);
  // The tilted normal lines up with no axis of the turned box, so a plane carried wrongly into the
  // stretched local space would show up in the distance checks below.
  const Vec3 cutNormal = glm::normalize(Vec3(0.3f, 1.0f, 0.2f));
  const Ref<Object> originalRef(*head);

  const SliceParts parts = sliceable->Slice(cutPoint, cutNormal, &level->GetTransform());
  ASSERT_TRUE(parts.Cut());
  const Plane worldPlane = Plane::FromPointNormal(cutPoint, cutNormal);
  // The side factor lets one check serve both pieces. A point 0.2 under the plane has distance
  // -0.2; times -1 that is 0.2 and passes for the lower piece, while times 1 it fails for the
  // upper.
  for (const auto& [piece, side] : {std::pair{parts.above, 1.0f}, std::pair{parts.below, -1.0f}}) {
    const Transform& t = piece->GetTransform();
    EXPECT_EQ(t.Parent(), &level->GetTransform());
    EXPECT_EQ(piece->Tag(), "Head");
    EXPECT_LT(glm::length(t.Position() - position), 1e-5f);
    // A quaternion and its negation are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_GT(std::abs(glm::dot(t.Rotation(), rotation)), 1.0f - 1e-6f);
    EXPECT_LT(glm::length(t.LossyScale() - scale), 1e-5f);

    auto* renderer = piece->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The original materials keep their slots and the cut material is added last, so sub-mesh 2 is
    // the cut face.
    EXPECT_EQ(renderer->SharedMaterials(),
              (std::vector<std::shared_ptr<Material>>{skin, shirt, inside}));
    const MeshData& data = renderer->GetMesh()->Data();
    ASSERT_EQ(data.subMeshes.size(), 3u);
    EXPECT_FALSE(data.subMeshes[2].empty());
    // The cut was made in the turned and stretched object's own space: in the world, each piece
    // lies on its side of the world plane and its cut face on the plane.
    for (const Vec3& p : data.positions) {
      EXPECT_GE(worldPlane.SignedDistance(t.TransformPoint(p)) * side, -1e-4f);
    }
    for (std::uint32_t i : data.subMeshes[2]) {
      EXPECT_NEAR(worldPlane.SignedDistance(t.TransformPoint(data.positions[i])), 0.0f, 1e-4f);
    }
  }

  // The original goes at the end of the frame, and is not cut twice meanwhile.
  EXPECT_TRUE(originalRef->DestroyRequested());
  // The original still exists here, since only its destruction was requested; a second cut must be
  // turned down or four pieces would come from one object.
  EXPECT_FALSE(sliceable->Slice(cutPoint, cutNormal).Cut());
  scene.Frame(FRAME);
  EXPECT_FALSE(originalRef);
  EXPECT_TRUE(parts.above);
  EXPECT_TRUE(parts.below);
  // Both pieces and nothing else ended up under the level.
  EXPECT_EQ(level->GetTransform().ChildCount(), 2u);
}

TEST_F(SliceableTest, PiecesStayUnderTheOriginalParentByDefault) {
  Transform* holder = head->GetTransform().Parent();
  // No parent is passed, so the pieces go to the original's own parent.
  const SliceParts parts = sliceable->Slice(head->GetTransform().Position(), VEC3_RIGHT);
  ASSERT_TRUE(parts.Cut());
  EXPECT_EQ(parts.above->GetTransform().Parent(), holder);
  EXPECT_EQ(parts.below->GetTransform().Parent(), holder);
}

TEST_F(SliceableTest, PlaneMissingTheMeshChangesNothing) {
  const std::size_t objects = scene.ObjectCount();
  // The head sits at height 2, so a level plane at height 50 cannot touch it.
  const SliceParts parts = sliceable->Slice({0.0f, 50.0f, 0.0f}, VEC3_UP, &level->GetTransform());
  EXPECT_FALSE(parts.above);
  EXPECT_FALSE(parts.below);
  // Running a frame lets a deferred destruction take effect, so the object count would reveal one
  // requested by mistake.
  scene.Frame(FRAME);
  EXPECT_EQ(scene.ObjectCount(), objects);
  EXPECT_FALSE(head->DestroyRequested());
}

TEST_F(SliceableTest, BadPlaneOrMissingMeshIsLoggedAndChangesNothing) {
  LogCapture log;
  // A zero normal has no direction and defines no plane.
  EXPECT_FALSE(sliceable->Slice(Vec3(0.0f), Vec3(0.0f)).Cut());
  EXPECT_NE(log.Find("render.slice.bad_plane"), nullptr);

  // This object has a Sliceable but no MeshRenderer, so there is nothing to cut even though the
  // plane is valid.
  Object& bare = scene.CreateObject("bare");
  auto& bareSliceable = bare.AddComponent<Sliceable>();
  EXPECT_FALSE(bareSliceable.Slice(Vec3(0.0f), VEC3_UP).Cut());
  EXPECT_NE(log.Find("render.slice.no_mesh"), nullptr);
  EXPECT_FALSE(head->DestroyRequested());
}

TEST_F(SliceableTest, BrokenOrOpenMeshIsCutAndLogged) {
  Object& sheet = scene.CreateObject("sheet");
  MeshData data = PlaneMesh(1.0f, 1.0f, 2);
  // Adds a triangle whose last index lies far beyond the vertices of such a small sheet. It has to
  // be skipped and logged while the remaining triangles are still cut.
  data.subMeshes[0].insert(data.subMeshes[0].end(), {0, 1, 12345});
  sheet.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(data)), skin);
  auto& cutter = sheet.AddComponent<Sliceable>();
  LogCapture log;
  EXPECT_TRUE(cutter.Slice(Vec3(0.1f, 0.0f, 0.0f), VEC3_RIGHT).Cut());
  const LogRecord* skipped = log.Find("render.slice.bad_triangles");
  ASSERT_NE(skipped, nullptr);
  // The record names the object, so a broken mesh can be traced to its owner.
  EXPECT_NE(skipped->text.find("sheet"), std::string::npos);
  EXPECT_NE(log.Find("render.slice.open_mesh"), nullptr);
}

// Cuts a model held by a child of its object, and counts what it hears back.
class HolderSliceable final : public Sliceable {
 public:
  Ref<Object> model;
  int finished = 0;
  SliceParts last;

 protected:
  // Slice asks here what to cut. The plane passes through unchanged, but the target becomes the
  // model instead of the object that carries this component.
  SliceTry PrepareData(const Plane& worldPlane) override { return {worldPlane, model}; }
  void OnSliceFinished(const SliceParts& result) override {
    ++finished;
    last = result;
  }
};

TEST_F(SliceableTest, DerivedClassChoosesTheTargetAndHearsTheResult) {
  Object& anchor = scene.CreateObject("anchor");
  Object& model = scene.CreateObject("model", &anchor.GetTransform());
  model.AddComponent<MeshRenderer>(std::make_shared<Mesh>(SphereMesh(0.5f)), skin);
  auto& holder = anchor.AddComponent<HolderSliceable>();
  holder.model = Ref(model);
  scene.Frame(FRAME);

  const SliceParts parts = holder.Slice(Vec3(0.0f), VEC3_UP);
  ASSERT_TRUE(parts.Cut());
  // The hook has run by the time Slice returns, with the same parts the caller gets.
  EXPECT_EQ(holder.finished, 1);
  EXPECT_EQ(holder.last.above, parts.above);
  // Only the chosen target goes; the anchor that carries the component stays and can cut again.
  EXPECT_TRUE(model.DestroyRequested());
  EXPECT_FALSE(anchor.DestroyRequested());
  // With no cut material, the cut face takes the first one.
  EXPECT_EQ(
      Found(parts.above->GetComponent<MeshRenderer>(), "MeshRenderer on the cut").SharedMaterials(),
      (std::vector<std::shared_ptr<Material>>{skin, skin}));

  // A miss reports nothing.
  holder.model = parts.below;
  EXPECT_FALSE(holder.Slice({0, 10, 0}, VEC3_UP).Cut());
  EXPECT_EQ(holder.finished, 1);
}

}  // namespace
}  // namespace platform
