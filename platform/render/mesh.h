#pragma once

#include <cstdint>

#include "platform/core/life.h"
#include "platform/core/mesh_data.h"

namespace platform {

// An axis-aligned box in some frame (local to a mesh, or world).
struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};

  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
  static Bounds Of(const std::vector<Vec3>& points);
};

// Mesh data that a renderer can draw. The renderer uploads it the first time it sees it and
// again whenever Version() changes; while the data fits the GPU buffers it already has, it
// rewrites them in place instead of making new ones (and grows them with room to spare), so a
// mesh rebuilt each frame (the body, a path tube) costs no GPU allocation once settled.
class Mesh : public Tracked {
 public:
  Mesh();
  explicit Mesh(MeshData data);

  const MeshData& Data() const { return _data; }
  void SetData(MeshData data);
  // For rebuilds in place: edit the data, then call MarkChanged().
  MeshData& EditData() { return _data; }
  void MarkChanged();

  // Unique among every mesh made by this process; a renderer's cache key.
  std::uint64_t Id() const { return _id; }
  std::uint32_t Version() const { return _version; }
  const Bounds& LocalBounds() const { return _bounds; }
  std::size_t SubMeshCount() const { return _data.subMeshes.size(); }
  std::size_t TriangleCount() const;

 private:
  MeshData _data;
  Bounds _bounds;
  std::uint64_t _id;
  std::uint32_t _version = 1;
};

}  // namespace platform
