#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace platform {

// The points p with dot(normal, p) == distance. "Above" is the side the normal points to.
struct Plane {
  Vec3 normal{0.0f, 1.0f, 0.0f};  // unit length
  float distance = 0.0f;

  // Normalises `normal`; a zero or non-finite normal gives a plane with a zero normal, which
  // IsValid() rejects.
  static Plane FromPointNormal(const Vec3& point, const Vec3& normal);
  bool IsValid() const;
  float SignedDistance(const Vec3& point) const { return glm::dot(normal, point) - distance; }
};

enum class SliceOutcome : std::uint8_t {
  Cut,           // both sides hold triangles
  AllAbove,      // nothing below the plane: `above` holds the whole mesh, `below` is empty
  AllBelow,      // the mirror case
  Empty,         // the mesh has no usable triangle
  InvalidPlane,  // zero or non-finite normal: both outputs empty
};

struct SliceResult {
  SliceOutcome outcome = SliceOutcome::Empty;
  // Closed loops of the cut, each filled on both sides (outer loops and holes both count).
  std::size_t capLoops = 0;
  // Chains of cut edges that did not close (the mesh had holes there); left unfilled.
  std::size_t openChains = 0;
  // Triangles skipped: an index out of range, a corner used twice, a position not finite, or a
  // sub-mesh's stray indices after its last whole triangle (counted as one).
  std::size_t skippedTriangles = 0;
};

// Cuts triangle meshes by a plane into the part above and the part below it. Triangles that cross
// the plane are split, with positions, normals, UVs and colours interpolated along the cut edges;
// triangles lying in the plane go to the side their face turns away from. Each output keeps the
// input's sub-meshes and gains one more, last, for the cut face: the cut's loops filled (concave
// ones and ones with holes too), facing out of the part (−normal above, +normal below), with UVs
// planar in mesh units. A closed input gives two closed outputs.
//
// The slicer keeps its scratch buffers, and the outputs keep their capacity, so cutting meshes of
// a similar size again allocates nothing.
class MeshSlicer {
 public:
  // Vertices closer to the plane than this (in mesh units) count as on it.
  static constexpr float DEFAULT_EPSILON = 1e-5f;

  MeshSlicer() = default;
  explicit MeshSlicer(float epsilon) { SetEpsilon(epsilon); }

  float Epsilon() const { return _epsilon; }
  // Negative or NaN: 0 (only points exactly on the plane count as on it).
  void SetEpsilon(float epsilon) { _epsilon = epsilon > 0.0f ? epsilon : 0.0f; }

  // `above` and `below` are cleared first (their capacity kept); they may not alias `mesh`.
  SliceResult Slice(const MeshData& mesh, const Plane& plane, MeshData& above, MeshData& below);

 private:
  struct Segment {
    std::uint32_t from;  // indices into _points
    std::uint32_t to;
    bool used;
  };
  struct Loop {
    std::size_t first;  // into _loopPoints
    std::size_t count;
    float area;  // in the cap's frame: positive for outer loops, negative for holes
    int outer;   // for a hole: the outer loop it lies in; −1 for an outer loop or a stray hole
  };

  void ClipTriangle(const MeshData& mesh, const Plane& plane, const std::uint32_t corners[3],
                    std::size_t subMesh, MeshData& above, MeshData& below);
  std::uint32_t CutVertex(const MeshData& mesh, std::uint32_t a, std::uint32_t b, MeshData& out);
  std::uint32_t KeptVertex(const MeshData& mesh, std::uint32_t index, MeshData& out,
                           std::vector<std::int64_t>& map);
  void Cap(const Vec3& capNormal, const std::vector<Vec3>& rawSegments, std::size_t capSubMesh,
           MeshData& out, SliceResult& result);
  bool BuildLoops(const std::vector<Vec3>& rawSegments, SliceResult& result);
  void BridgeHole(const Loop& hole);
  void EarClip(float orientation, const Vec3& capNormal, std::size_t capSubMesh, MeshData& out);
  std::uint32_t CapVertex(std::uint32_t point, const Vec3& capNormal, MeshData& out);

  float _epsilon = DEFAULT_EPSILON;
  std::vector<float> _distances;
  std::vector<std::int8_t> _sides;
  std::vector<std::int64_t> _aboveMap;  // input vertex → output vertex, −1 when not yet added
  std::vector<std::int64_t> _belowMap;
  // Cut edges of each side, as pairs of points in that side's winding.
  std::vector<Vec3> _aboveSegments;
  std::vector<Vec3> _belowSegments;
  // Cap building.
  std::vector<Vec3> _points;         // unique segment end points, sorted
  std::vector<std::uint32_t> _weld;  // point → the first point within epsilon of it
  std::vector<Segment> _segments;
  std::vector<std::uint32_t> _incoming;    // point → cut edges that end there
  std::vector<std::uint32_t> _loopPoints;  // every loop's points, back to back
  std::vector<Loop> _loops;
  std::vector<Vec2> _flat;                 // _points in the cap's frame
  std::vector<std::int64_t> _capVertices;  // point → output vertex of the cap, −1 when not yet
  std::vector<std::uint32_t> _polygon;     // the polygon being filled (point indices)
  std::vector<std::uint32_t> _spliced;
  std::vector<std::size_t> _holes;
  std::vector<std::uint32_t> _prev;  // ear clipping's ring
  std::vector<std::uint32_t> _next;
  std::vector<std::uint8_t> _reflex;
};

// One-off form of MeshSlicer::Slice.
SliceResult SliceMesh(const MeshData& mesh, const Plane& plane, MeshData& above, MeshData& below);

}  // namespace platform
