/*
 * Cuts an object's mesh in two along a world-space plane and puts two new objects in its place.
 * Slice asks PrepareData which object and plane to use, brings the plane into that object's own
 * space, lets the slicer fill two meshes and hands each to MakePiece. Up to the point where the
 * slicer reports a cut nothing in the scene has changed, so the early exits before it just return
 * empty parts. The source object is destroyed last, after OnSliceFinished has seen the pieces.
 */
#include "platform/render/sliceable.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

namespace {

// The plane in the object's own space. Normals go by the inverse transpose, so that the cut stays
// right under a non-uniform scale.
Plane ToLocal(const Transform& transform, const Plane& worldPlane) {
  // The plane's point nearest the world origin; this needs a unit normal with the distance
  // measured along it.
  const Vec3 worldPoint = worldPlane.normal * worldPlane.distance;
  const Vec3 localPoint = transform.InverseTransformPoint(worldPoint);
  const glm::mat3 linear(transform.LocalToWorld());
  // Local to world is the matrix here, so world to local is its inverse, and the inverse transpose
  // of that is the plain transpose. With a scale of (2, 1, 1) the direction (1, 1, 0) becomes (2,
  // 1, 0).
  return Plane::FromPointNormal(localPoint, glm::transpose(linear) * worldPlane.normal);
}

Object& MakePiece(Object& original, const char* suffix, MeshData data,
                  std::vector<std::shared_ptr<Material>> materials, Transform* parent) {
  Scene& scene = original.GetScene();
  const Transform& from = original.GetTransform();
  Object& piece = scene.CreateObject(original.Name() + suffix, from.Parent());
  piece.SetTag(original.Tag());
  piece.SetLayer(original.Layer());
  Transform& to = piece.GetTransform();
  // The local pose is copied while the piece still shares the original's parent, where the same
  // numbers mean the same place. Only then may it move to another parent, keeping its world pose.
  to.SetLocalPose(from.LocalPosition(), from.LocalRotation());
  to.SetLocalScale(from.LocalScale());
  if (parent != from.Parent()) to.SetParent(parent, true);
  piece.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(data)), std::move(materials));
  return piece;
}

}  // namespace

SliceTry Sliceable::PrepareData(const Plane& worldPlane) { return {worldPlane, Ref(Owner())}; }

SliceParts Sliceable::Slice(const Vec3& worldPoint, const Vec3& worldNormal, Transform* parent) {
  const Plane worldPlane = Plane::FromPointNormal(worldPoint, worldNormal);
  if (!worldPlane.IsValid()) {
    LogWarning("render.slice.bad_plane", "{}: slice plane normal ({}, {}, {}) is not a direction",
               Owner().Name(), worldNormal.x, worldNormal.y, worldNormal.z);
    return {};
  }
  // An override may name another object or plane, so from here on the code uses the job and not
  // Owner().
  const SliceTry job = PrepareData(worldPlane);
  Object* target = job.target.Get();
  // Destroy takes effect at the end of the frame, so an object already sliced this frame is still
  // found here; without this test it would leave a second pair of pieces.
  if (!target || target->DestroyRequested()) return {};
  auto* renderer = target->GetComponent<MeshRenderer>();
  if (!renderer || !renderer->GetMesh()) {
    LogWarning("render.slice.no_mesh", "{}: nothing to slice, the object has no mesh renderer",
               target->Name());
    return {};
  }

  const MeshData& mesh = renderer->GetMesh()->Data();
  MeshData above;
  MeshData below;
  const SliceResult result =
      _slicer.Slice(mesh, ToLocal(target->GetTransform(), job.worldPlane), above, below);
  if (result.skippedTriangles > 0) {
    LogWarning("render.slice.bad_triangles",
               "{}: {} triangles of the mesh skipped (index out of range, corner used twice or "
               "position not finite)",
               target->Name(), result.skippedTriangles);
  }
  if (result.outcome != SliceOutcome::Cut) return {};
  if (result.openChains > 0) {
    LogWarning("render.slice.open_mesh",
               "{}: the mesh is not closed where it was cut; {} gaps of the cut face left open",
               target->Name(), result.openChains);
  }

  // The slot after the mesh's own sub-meshes belongs to the cut face.
  const std::size_t subMeshCount = mesh.subMeshes.size();
  const auto& shared = renderer->SharedMaterials();
  std::vector<std::shared_ptr<Material>> materials(subMeshCount + 1);
  for (std::size_t i = 0; i < subMeshCount && !shared.empty(); ++i) {
    // A material list shorter than the sub-meshes repeats its last entry: two materials on three
    // sub-meshes give 0, 1, 1. With no materials the slots stay null.
    materials[i] = shared[std::min(i, shared.size() - 1)];
  }
  materials[subMeshCount] = _cutMaterial ? _cutMaterial : (shared.empty() ? nullptr : shared[0]);

  Transform* destination = parent ? parent : target->GetTransform().Parent();
  SliceParts parts;
  // The first piece copies the material list and the second takes it over, so this order matters.
  parts.above = Ref(MakePiece(*target, " (above)", std::move(above), materials, destination));
  parts.below =
      Ref(MakePiece(*target, " (below)", std::move(below), std::move(materials), destination));
  OnSliceFinished(parts);
  target->GetScene().Destroy(*target);
  return parts;
}

}  // namespace platform
