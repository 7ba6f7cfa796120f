#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"

namespace platform {

// Triangle mesh data on the CPU, as procedural builders, the path mesh and the slicer produce it
// and the renderer uploads it. Every vertex array has the same length (colours and UVs may be
// left empty: white, zero). Each sub-mesh is a triangle list drawn with its own material index.
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;
  std::vector<std::vector<std::uint32_t>> subMeshes;

  std::size_t VertexCount() const { return positions.size(); }
  // Empties the arrays but keeps their capacity, so that a rebuild does not allocate.
  void Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    for (auto& indices : subMeshes) indices.clear();
  }
};

}  // namespace platform
