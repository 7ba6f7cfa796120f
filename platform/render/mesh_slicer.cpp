#include "platform/render/mesh_slicer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace platform {

namespace {

bool IsFinite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A strict total order on positions, so that equal points sort together and an edge's two ends
// are always taken in the same order, whichever triangle asks.
bool PositionLess(const Vec3& a, const Vec3& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

float Cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

// Which way a → b → c turns: positive counter-clockwise.
float Turn(const Vec2& a, const Vec2& b, const Vec2& c) { return Cross(b - a, c - b); }

// Inside or on the edges of the counter-clockwise (for orientation 1) triangle a, b, c.
bool InTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c, float orientation) {
  return Cross(b - a, p - a) * orientation >= 0.0f && Cross(c - b, p - b) * orientation >= 0.0f &&
         Cross(a - c, p - c) * orientation >= 0.0f;
}

// Segments p–q and r–s cross at a point inside both (touching ends do not count).
bool SegmentsCross(const Vec2& p, const Vec2& q, const Vec2& r, const Vec2& s) {
  const float d1 = Cross(q - p, r - p);
  const float d2 = Cross(q - p, s - p);
  const float d3 = Cross(s - r, p - r);
  const float d4 = Cross(s - r, q - r);
  return ((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)) &&
         ((d3 > 0.0f && d4 < 0.0f) || (d3 < 0.0f && d4 > 0.0f));
}

bool PointInLoop(const Vec2& p, const std::vector<Vec2>& flat, const std::uint32_t* loop,
                 std::size_t count) {
  bool inside = false;
  for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
    const Vec2& a = flat[loop[i]];
    const Vec2& b = flat[loop[j]];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

// A corner of a triangle being clipped: a kept input vertex or a point on a cut edge, already
// added to the output it is headed for.
struct Corner {
  std::uint32_t vertex;
  Vec3 position;
  bool onPlane;
};

void AddSegmentsOf(const Corner* polygon, std::size_t count, std::vector<Vec3>& segments) {
  for (std::size_t i = 0; i < count; ++i) {
    const Corner& a = polygon[i];
    const Corner& b = polygon[(i + 1) % count];
    if (a.onPlane && b.onPlane && a.position != b.position) {
      segments.push_back(a.position);
      segments.push_back(b.position);
    }
  }
}

void EmitFan(const Corner* polygon, std::size_t count, std::vector<std::uint32_t>& indices) {
  for (std::size_t i = 1; i + 1 < count; ++i) {
    indices.push_back(polygon[0].vertex);
    indices.push_back(polygon[i].vertex);
    indices.push_back(polygon[i + 1].vertex);
  }
}

std::size_t TriangleCount(const MeshData& mesh) {
  std::size_t indices = 0;
  for (const auto& sub : mesh.subMeshes) indices += sub.size();
  return indices / 3;
}

}  // namespace

Plane Plane::FromPointNormal(const Vec3& point, const Vec3& normal) {
  const float length = glm::length(normal);
  if (!(length > 0.0f) || !std::isfinite(length) || !IsFinite(point)) {
    return {Vec3(0.0f), 0.0f};
  }
  const Vec3 unit = normal / length;
  return {unit, glm::dot(unit, point)};
}

bool Plane::IsValid() const {
  const float length = glm::length(normal);
  return std::isfinite(distance) && std::isfinite(length) && std::abs(length - 1.0f) < 1e-3f;
}

SliceResult SliceMesh(const MeshData& mesh, const Plane& plane, MeshData& above, MeshData& below) {
  MeshSlicer slicer;
  return slicer.Slice(mesh, plane, above, below);
}

SliceResult MeshSlicer::Slice(const MeshData& mesh, const Plane& plane, MeshData& above,
                              MeshData& below) {
  SliceResult result;
  const std::size_t capSubMesh = mesh.subMeshes.size();
  for (MeshData* out : {&above, &below}) {
    out->Clear();
    out->subMeshes.resize(capSubMesh + 1);
  }
  if (!plane.IsValid()) {
    result.outcome = SliceOutcome::InvalidPlane;
    return result;
  }

  const std::size_t vertexCount = mesh.VertexCount();
  _distances.resize(vertexCount);
  _sides.resize(vertexCount);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    const Vec3& p = mesh.positions[i];
    const float d = IsFinite(p) ? plane.SignedDistance(p) : std::numeric_limits<float>::quiet_NaN();
    _distances[i] = d;
    _sides[i] = static_cast<std::int8_t>(d > _epsilon ? 1 : (d < -_epsilon ? -1 : 0));
  }
  _aboveMap.assign(vertexCount, -1);
  _belowMap.assign(vertexCount, -1);
  _aboveSegments.clear();
  _belowSegments.clear();

  for (std::size_t s = 0; s < capSubMesh; ++s) {
    const auto& indices = mesh.subMeshes[s];
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
      const std::uint32_t corners[3] = {indices[t], indices[t + 1], indices[t + 2]};
      bool usable =
          corners[0] != corners[1] && corners[1] != corners[2] && corners[0] != corners[2];
      for (std::uint32_t c : corners) {
        usable = usable && c < vertexCount && !std::isnan(_distances[c]);
      }
      if (!usable) {
        ++result.skippedTriangles;
        continue;
      }
      ClipTriangle(mesh, plane, corners, s, above, below);
    }
    result.skippedTriangles += (indices.size() % 3 != 0) ? 1 : 0;
  }

  const std::size_t aboveTriangles = TriangleCount(above);
  const std::size_t belowTriangles = TriangleCount(below);
  if (aboveTriangles == 0 && belowTriangles == 0) {
    result.outcome = SliceOutcome::Empty;
    return result;
  }
  if (belowTriangles == 0 || aboveTriangles == 0) {
    // A mesh that only touches the plane needs no cap: whatever lies in the plane is its own face.
    result.outcome = belowTriangles == 0 ? SliceOutcome::AllAbove : SliceOutcome::AllBelow;
    return result;
  }
  result.outcome = SliceOutcome::Cut;
  Cap(-plane.normal, _aboveSegments, capSubMesh, above, result);
  SliceResult belowCaps;
  Cap(plane.normal, _belowSegments, capSubMesh, below, belowCaps);
  // Both sides see the same loops on a closed mesh; report the larger count of either.
  result.capLoops = std::max(result.capLoops, belowCaps.capLoops);
  result.openChains = std::max(result.openChains, belowCaps.openChains);
  return result;
}

std::uint32_t MeshSlicer::KeptVertex(const MeshData& mesh, std::uint32_t index, MeshData& out,
                                     std::vector<std::int64_t>& map) {
  if (map[index] >= 0) return static_cast<std::uint32_t>(map[index]);
  const auto added = static_cast<std::uint32_t>(out.positions.size());
  out.positions.push_back(mesh.positions[index]);
  out.normals.push_back(mesh.normals.size() == mesh.positions.size() ? mesh.normals[index]
                                                                     : Vec3(0.0f));
  out.uvs.push_back(mesh.uvs.size() == mesh.positions.size() ? mesh.uvs[index] : Vec2(0.0f));
  if (mesh.colors.size() == mesh.positions.size()) out.colors.push_back(mesh.colors[index]);
  map[index] = added;
  return added;
}

std::uint32_t MeshSlicer::CutVertex(const MeshData& mesh, std::uint32_t a, std::uint32_t b,
                                    MeshData& out) {
  // Interpolate from the same end whichever triangle shares this edge, so that both get the very
  // same point and the halves stay closed.
  if (PositionLess(mesh.positions[b], mesh.positions[a])) std::swap(a, b);
  const float da = _distances[a];
  const float db = _distances[b];
  const float t = Clamp01(da / (da - db));
  const auto added = static_cast<std::uint32_t>(out.positions.size());
  out.positions.push_back(Lerp(mesh.positions[a], mesh.positions[b], t));
  Vec3 normal(0.0f);
  if (mesh.normals.size() == mesh.positions.size()) {
    normal = Lerp(mesh.normals[a], mesh.normals[b], t);
    const float length = glm::length(normal);
    if (length > 1e-12f) normal /= length;
  }
  out.normals.push_back(normal);
  out.uvs.push_back(mesh.uvs.size() == mesh.positions.size()
                        ? mesh.uvs[a] + (mesh.uvs[b] - mesh.uvs[a]) * t
                        : Vec2(0.0f));
  if (mesh.colors.size() == mesh.positions.size()) {
    const Color& ca = mesh.colors[a];
    const Color& cb = mesh.colors[b];
    out.colors.push_back(
        {Lerp(ca.r, cb.r, t), Lerp(ca.g, cb.g, t), Lerp(ca.b, cb.b, t), Lerp(ca.a, cb.a, t)});
  }
  return added;
}

void MeshSlicer::ClipTriangle(const MeshData& mesh, const Plane& plane,
                              const std::uint32_t corners[3], std::size_t subMesh, MeshData& above,
                              MeshData& below) {
  const std::int8_t s[3] = {_sides[corners[0]], _sides[corners[1]], _sides[corners[2]]};
  const int lowest = std::min({s[0], s[1], s[2]});
  const int highest = std::max({s[0], s[1], s[2]});

  // Most triangles: wholly on one side, clear of the plane.
  if (lowest == highest && lowest != 0) {
    MeshData& out = lowest > 0 ? above : below;
    auto& map = lowest > 0 ? _aboveMap : _belowMap;
    auto& indices = out.subMeshes[subMesh];
    for (int k = 0; k < 3; ++k) indices.push_back(KeptVertex(mesh, corners[k], out, map));
    return;
  }
  // Wholly on one side, touching the plane.
  if (lowest >= 0 || highest <= 0) {
    bool toAbove = lowest >= 0;
    if (lowest == 0 && highest == 0) {
      // In the plane: it is the face of the side it turns away from.
      const Vec3& p0 = mesh.positions[corners[0]];
      const Vec3 faceNormal =
          glm::cross(mesh.positions[corners[1]] - p0, mesh.positions[corners[2]] - p0);
      toAbove = glm::dot(faceNormal, plane.normal) < 0.0f;
    }
    MeshData& out = toAbove ? above : below;
    auto& map = toAbove ? _aboveMap : _belowMap;
    Corner polygon[3];
    for (int k = 0; k < 3; ++k) {
      polygon[k] = {KeptVertex(mesh, corners[k], out, map), mesh.positions[corners[k]], s[k] == 0};
    }
    EmitFan(polygon, 3, out.subMeshes[subMesh]);
    AddSegmentsOf(polygon, 3, toAbove ? _aboveSegments : _belowSegments);
    return;
  }

  // Crossing: walk the corners in winding order, keeping each side's own corners and putting a
  // new corner where an edge crosses.
  for (const int side : {1, -1}) {
    MeshData& out = side > 0 ? above : below;
    auto& map = side > 0 ? _aboveMap : _belowMap;
    Corner polygon[4];
    std::size_t count = 0;
    for (int k = 0; k < 3; ++k) {
      const int next = (k + 1) % 3;
      if (s[k] * side >= 0) {
        polygon[count++] = {KeptVertex(mesh, corners[k], out, map), mesh.positions[corners[k]],
                            s[k] == 0};
      }
      if (s[k] * s[next] < 0) {
        const std::uint32_t v = CutVertex(mesh, corners[k], corners[next], out);
        polygon[count++] = {v, out.positions[v], true};
      }
    }
    EmitFan(polygon, count, out.subMeshes[subMesh]);
    AddSegmentsOf(polygon, count, side > 0 ? _aboveSegments : _belowSegments);
  }
}

bool MeshSlicer::BuildLoops(const std::vector<Vec3>& rawSegments, SliceResult& result) {
  _points.assign(rawSegments.begin(), rawSegments.end());
  std::sort(_points.begin(), _points.end(), PositionLess);
  _points.erase(std::unique(_points.begin(), _points.end()), _points.end());
  // Points closer than epsilon are one: cut edges of a sliver may land an ulp apart.
  _weld.resize(_points.size());
  for (std::size_t i = 0; i < _points.size(); ++i) {
    _weld[i] = static_cast<std::uint32_t>(i);
    for (std::size_t j = i; j-- > 0 && _points[i].x - _points[j].x <= _epsilon;) {
      if (glm::length(_points[i] - _points[j]) <= _epsilon) {
        _weld[i] = _weld[j];
        break;
      }
    }
  }
  const auto pointId = [&](const Vec3& p) {
    return _weld[static_cast<std::size_t>(
        std::lower_bound(_points.begin(), _points.end(), p, PositionLess) - _points.begin())];
  };

  // The cap runs along each cut edge the other way from the triangles beside it.
  _segments.clear();
  for (std::size_t i = 0; i + 1 < rawSegments.size(); i += 2) {
    const std::uint32_t from = pointId(rawSegments[i + 1]);
    const std::uint32_t to = pointId(rawSegments[i]);
    if (from != to) _segments.push_back({from, to, false});
  }
  const auto segmentLess = [](const Segment& a, const Segment& b) {
    return a.from != b.from ? a.from < b.from : a.to < b.to;
  };
  std::sort(_segments.begin(), _segments.end(), segmentLess);

  // An edge in the plane between two triangles of the same side is no boundary: drop both uses.
  for (Segment& segment : _segments) {
    if (segment.used) continue;
    auto it = std::lower_bound(_segments.begin(), _segments.end(),
                               Segment{segment.to, segment.from, false}, segmentLess);
    for (; it != _segments.end() && it->from == segment.to && it->to == segment.from; ++it) {
      if (!it->used) {
        it->used = true;
        segment.used = true;
        break;
      }
    }
  }

  // Open chains first, from their heads (no cut edge runs into them), so that each counts once;
  // whatever is left runs in loops.
  _incoming.assign(_points.size(), 0);
  for (const Segment& segment : _segments) {
    if (!segment.used) ++_incoming[segment.to];
  }
  _loopPoints.clear();
  _loops.clear();
  for (int pass = 0; pass < 2; ++pass) {
    for (Segment& start : _segments) {
      if (start.used || (pass == 0 && _incoming[start.from] != 0)) continue;
      const std::size_t first = _loopPoints.size();
      start.used = true;
      _loopPoints.push_back(start.from);
      std::uint32_t at = start.to;
      bool closed = false;
      while (true) {
        if (at == start.from) {
          closed = true;
          break;
        }
        auto it = std::lower_bound(_segments.begin(), _segments.end(), Segment{at, 0, false},
                                   segmentLess);
        while (it != _segments.end() && it->from == at && it->used) ++it;
        if (it == _segments.end() || it->from != at) break;
        it->used = true;
        _loopPoints.push_back(at);
        at = it->to;
      }
      const std::size_t count = _loopPoints.size() - first;
      if (!closed) {
        ++result.openChains;
        _loopPoints.resize(first);
      } else if (count < 3) {
        _loopPoints.resize(first);
      } else {
        _loops.push_back({first, count, 0.0f, -1});
      }
    }
  }
  return !_loops.empty();
}

std::uint32_t MeshSlicer::CapVertex(std::uint32_t point, const Vec3& capNormal, MeshData& out) {
  if (_capVertices[point] >= 0) return static_cast<std::uint32_t>(_capVertices[point]);
  const auto added = static_cast<std::uint32_t>(out.positions.size());
  out.positions.push_back(_points[point]);
  out.normals.push_back(capNormal);
  out.uvs.push_back(_flat[point]);
  if (!out.colors.empty()) out.colors.push_back(Color::White());
  _capVertices[point] = added;
  return added;
}

void MeshSlicer::Cap(const Vec3& capNormal, const std::vector<Vec3>& rawSegments,
                     std::size_t capSubMesh, MeshData& out, SliceResult& result) {
  if (!BuildLoops(rawSegments, result)) return;
  result.capLoops += _loops.size();

  // A frame in the plane with axisU × axisV = capNormal: loops that the cap fills run
  // counter-clockwise in it, holes clockwise.
  const Vec3 helper = std::abs(capNormal.y) < 0.9f ? VEC3_UP : VEC3_RIGHT;
  const Vec3 axisU = glm::normalize(glm::cross(helper, capNormal));
  const Vec3 axisV = glm::cross(capNormal, axisU);
  _flat.resize(_points.size());
  for (std::size_t i = 0; i < _points.size(); ++i) {
    _flat[i] = {glm::dot(_points[i], axisU), glm::dot(_points[i], axisV)};
  }
  _capVertices.assign(_points.size(), -1);

  for (Loop& loop : _loops) {
    double area = 0.0;
    const std::uint32_t* ids = &_loopPoints[loop.first];
    for (std::size_t i = 0, j = loop.count - 1; i < loop.count; j = i++) {
      area += static_cast<double>(Cross(_flat[ids[j]], _flat[ids[i]]));
    }
    loop.area = static_cast<float>(area * 0.5);
  }
  // Each hole goes into the smallest outer loop around it.
  for (Loop& hole : _loops) {
    if (hole.area >= 0.0f) continue;
    const Vec2& probe = _flat[_loopPoints[hole.first]];
    float bestArea = std::numeric_limits<float>::infinity();
    for (std::size_t o = 0; o < _loops.size(); ++o) {
      const Loop& outer = _loops[o];
      if (outer.area < 0.0f || outer.area >= bestArea) continue;
      if (PointInLoop(probe, _flat, &_loopPoints[outer.first], outer.count)) {
        bestArea = outer.area;
        hole.outer = static_cast<int>(o);
      }
    }
  }

  for (std::size_t o = 0; o < _loops.size(); ++o) {
    const Loop& loop = _loops[o];
    _polygon.assign(_loopPoints.begin() + static_cast<std::ptrdiff_t>(loop.first),
                    _loopPoints.begin() + static_cast<std::ptrdiff_t>(loop.first + loop.count));
    if (loop.area < 0.0f) {
      // A hole in nothing means a mesh turned inside out here: fill it the way it runs, so the
      // cap matches its neighbours' winding.
      if (loop.outer < 0) EarClip(-1.0f, capNormal, capSubMesh, out);
      continue;
    }
    _holes.clear();
    for (std::size_t h = 0; h < _loops.size(); ++h) {
      if (_loops[h].outer == static_cast<int>(o)) _holes.push_back(h);
    }
    // Rightmost holes first, so that later bridges see the earlier ones as part of the outline.
    const auto rightmost = [&](std::size_t h) {
      float maxU = -std::numeric_limits<float>::infinity();
      for (std::size_t i = 0; i < _loops[h].count; ++i) {
        maxU = std::max(maxU, _flat[_loopPoints[_loops[h].first + i]].x);
      }
      return maxU;
    };
    std::sort(_holes.begin(), _holes.end(),
              [&](std::size_t a, std::size_t b) { return rightmost(a) > rightmost(b); });
    for (std::size_t h : _holes) BridgeHole(_loops[h]);
    EarClip(1.0f, capNormal, capSubMesh, out);
  }
}

void MeshSlicer::BridgeHole(const Loop& hole) {
  const std::uint32_t* ids = &_loopPoints[hole.first];
  std::size_t m = 0;
  for (std::size_t i = 1; i < hole.count; ++i) {
    if (_flat[ids[i]].x > _flat[ids[m]].x) m = i;
  }
  const Vec2 from = _flat[ids[m]];

  // The nearest outline corner that the hole's rightmost point sees without crossing an edge of
  // the outline or of the hole, entering the corner from inside its angle.
  const std::size_t n = _polygon.size();
  std::size_t best = n;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (std::size_t k = 0; k < n; ++k) {
    const Vec2 to = _flat[_polygon[k]];
    const float distance = glm::dot(to - from, to - from);
    if (distance >= bestDistance) continue;
    const Vec2 a = _flat[_polygon[(k + n - 1) % n]];
    const Vec2 b = _flat[_polygon[(k + 1) % n]];
    const Vec2 d = from - to;
    const bool convex = Turn(a, to, b) >= 0.0f;
    const bool leftOfIn = Cross(to - a, d) > 0.0f;
    const bool leftOfOut = Cross(b - to, d) > 0.0f;
    if (convex ? !(leftOfIn && leftOfOut) : !(leftOfIn || leftOfOut)) continue;
    bool blocked = false;
    for (std::size_t e = 0; e < n && !blocked; ++e) {
      blocked = SegmentsCross(from, to, _flat[_polygon[e]], _flat[_polygon[(e + 1) % n]]);
    }
    for (std::size_t e = 0; e < hole.count && !blocked; ++e) {
      blocked = SegmentsCross(from, to, _flat[ids[e]], _flat[ids[(e + 1) % hole.count]]);
    }
    if (blocked) continue;
    best = k;
    bestDistance = distance;
  }
  if (best == n) best = 0;  // nothing visible (touching loops): bridge anyway, fill stays closed

  // outline[..best], hole from m round to m, back to outline[best], outline[best+1..]
  _spliced.clear();
  _spliced.insert(_spliced.end(), _polygon.begin(),
                  _polygon.begin() + static_cast<std::ptrdiff_t>(best + 1));
  for (std::size_t i = 0; i <= hole.count; ++i) _spliced.push_back(ids[(m + i) % hole.count]);
  _spliced.insert(_spliced.end(), _polygon.begin() + static_cast<std::ptrdiff_t>(best),
                  _polygon.end());
  _polygon.swap(_spliced);
}

void MeshSlicer::EarClip(float orientation, const Vec3& capNormal, std::size_t capSubMesh,
                         MeshData& out) {
  auto& indices = out.subMeshes[capSubMesh];
  const auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(CapVertex(_polygon[a], capNormal, out));
    indices.push_back(CapVertex(_polygon[b], capNormal, out));
    indices.push_back(CapVertex(_polygon[c], capNormal, out));
  };
  const auto n = static_cast<std::uint32_t>(_polygon.size());
  if (n < 3) return;
  _prev.resize(n);
  _next.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    _prev[i] = (i + n - 1) % n;
    _next[i] = (i + 1) % n;
  }
  // Only a corner that does not turn the fill's way can lie inside an ear; a convex fill (the
  // usual cut through a rounded model) has none, so its ears need no search at all.
  const auto turnsBack = [&](std::uint32_t v) {
    return Turn(_flat[_polygon[_prev[v]]], _flat[_polygon[v]], _flat[_polygon[_next[v]]]) *
               orientation <=
           0.0f;
  };
  _reflex.resize(n);
  std::uint32_t reflexCount = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    _reflex[i] = turnsBack(i) ? 1 : 0;
    reflexCount += _reflex[i];
  }
  const auto refresh = [&](std::uint32_t v) {
    const std::uint8_t now = turnsBack(v) ? 1 : 0;
    reflexCount = reflexCount - _reflex[v] + now;
    _reflex[v] = now;
  };
  const auto isEar = [&](std::uint32_t v) {
    if (_reflex[v]) return false;
    if (reflexCount == 0) return true;
    const std::uint32_t a = _prev[v];
    const std::uint32_t c = _next[v];
    const Vec2& pa = _flat[_polygon[a]];
    const Vec2& pb = _flat[_polygon[v]];
    const Vec2& pc = _flat[_polygon[c]];
    for (std::uint32_t k = _next[c]; k != a; k = _next[k]) {
      if (!_reflex[k]) continue;
      const Vec2& p = _flat[_polygon[k]];
      if (p == pa || p == pb || p == pc) continue;
      if (InTriangle(p, pa, pb, pc, orientation)) return false;
    }
    return true;
  };

  std::uint32_t remaining = n;
  std::uint32_t v = 0;
  std::uint32_t misses = 0;
  while (remaining > 3) {
    // With no ear left (collinear or touching points), clip anyway: the triangles may be thin,
    // but every cut edge keeps its partner and the part stays closed.
    if (isEar(v) || misses >= remaining) {
      emit(_prev[v], v, _next[v]);
      const std::uint32_t a = _prev[v];
      const std::uint32_t c = _next[v];
      _next[a] = c;
      _prev[c] = a;
      reflexCount -= _reflex[v];
      _reflex[v] = 0;
      refresh(a);
      refresh(c);
      --remaining;
      v = a;
      misses = 0;
    } else {
      v = _next[v];
      ++misses;
    }
  }
  emit(_prev[v], v, _next[v]);
}

}  // namespace platform
