/*
 * Recomputes a mesh's bounds and raises its version together in MarkChanged, which SetData calls
 * and in-place edits must call themselves.
 */
#include "platform/render/mesh.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<std::uint64_t> g_lastMeshId{0};
}  // namespace

Bounds Bounds::Of(const std::vector<Vec3>& points) {
  if (points.empty()) return {};
  // Starts from a real point: a zero box would pull the origin into the bounds of points lying
  // elsewhere.
  Bounds b{points.front(), points.front()};
  for (const Vec3& p : points) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

Mesh::Mesh() : _id(++g_lastMeshId) {}

Mesh::Mesh(MeshData data) : Mesh() { SetData(std::move(data)); }

void Mesh::SetData(MeshData data) {
  _data = std::move(data);
  MarkChanged();
}

void Mesh::MarkChanged() {
  _bounds = Bounds::Of(_data.positions);
  ++_version;
}

std::size_t Mesh::TriangleCount() const {
  std::size_t indices = 0;
  for (const auto& sub : _data.subMeshes) indices += sub.size();
  return indices / 3;
}

}  // namespace platform
