#pragma once

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace platform {

// Procedural meshes, centred on the origin unless stated, with unit outward normals and UVs.
// Winding: for every triangle (a, b, c), cross(b − a, c − a) points out of the surface; the
// renderer treats that side as the front. All but the plane are closed surfaces.
// Segment counts below 3 (rings below 2) are raised to the minimum.

MeshData BoxMesh(const Vec3& size = Vec3(1.0f));
// A box whose edges and corners are rounded with `radius` (clamped to half the smallest side),
// `segments` steps per rounded edge.
MeshData RoundedBoxMesh(const Vec3& size, float radius, int segments = 4);
MeshData SphereMesh(float radius = 0.5f, int segments = 24, int rings = 16);
// Along Y, from −height/2 to +height/2, with flat caps.
MeshData CylinderMesh(float radius = 0.5f, float height = 1.0f, int segments = 24);
// Along Y; `height` is the whole length including both hemispheres (at least 2 × radius).
MeshData CapsuleMesh(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
// Base disc at y = 0, apex at y = height.
MeshData ConeMesh(float radius = 0.5f, float height = 1.0f, int segments = 24);
// In the XZ plane facing +Y, `subdivisions` quads along each side.
MeshData PlaneMesh(float width = 1.0f, float depth = 1.0f, int subdivisions = 1);
// Around Y, in the XZ plane.
MeshData TorusMesh(float majorRadius = 0.5f, float minorRadius = 0.15f, int majorSegments = 32,
                   int minorSegments = 16);

// Adds `source` to `target`, transformed by `transform`, with all of its triangles in sub-mesh
// `subMesh` of the target (the sub-mesh list grows as needed).
void AppendMesh(MeshData& target, const MeshData& source, const Mat4& transform,
                std::size_t subMesh = 0);
// The same triangles with one vertex per corner and face normals: a cut-gem look.
MeshData FlatShaded(const MeshData& source);

// A treasure chest, 1.2 wide, 0.8 deep, about 1 tall, standing on y = 0. Sub-mesh 0 is the wood,
// sub-mesh 1 the metal trim. The lid's origin is its hinge (the back top edge of the base), so
// turning its object about X opens it; put the lid object at `lidHinge` under the base's.
struct ChestMeshes {
  MeshData base;
  MeshData lid;
  Vec3 lidHinge{0.0f};
};
ChestMeshes ChestMesh();
// A little top hat standing on y = 0, about 0.6 tall: sub-mesh 0 the felt, 1 the band.
MeshData HatMesh();
// One step of a finish ramp: 1 wide (x −0.5 to 0.5), 2 long (z −1 to 1), 1 deep below its top
// face at y = 0, so that a block's scale is its width, thickness and half its length. Sub-mesh 0
// is the top face, sub-mesh 1 the sides and the bottom.
MeshData FinishStageMesh();
// A cut gem about 0.6 across, centred on the origin, flat shaded.
MeshData GemMesh();

}  // namespace platform
