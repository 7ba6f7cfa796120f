#pragma once

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "platform/core/mesh_data.h"

namespace platform::test {

// A vertex position rounded to 1e-4, so that vertices at one place weld.
using EdgeVertex = std::tuple<long, long, long>;
inline EdgeVertex Quantise(const Vec3& p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// How often each directed edge (welded by position) is used by the mesh's triangles. A closed,
// consistently wound mesh uses every edge as often one way as the other.
inline std::map<std::pair<EdgeVertex, EdgeVertex>, int> DirectedEdgeUses(const MeshData& mesh) {
  std::map<std::pair<EdgeVertex, EdgeVertex>, int> edges;
  for (const auto& sub : mesh.subMeshes) {
    for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
      for (int k = 0; k < 3; ++k) {
        const EdgeVertex a = Quantise(mesh.positions[sub[t + k]]);
        const EdgeVertex b = Quantise(mesh.positions[sub[t + (k + 1) % 3]]);
        if (a != b) ++edges[{a, b}];
      }
    }
  }
  return edges;
}

}  // namespace platform::test
