#include "platform/path/path_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {
namespace {

constexpr float CLIP_TOUCH = 1e-6f;

struct Profile {
  std::array<ProfilePoint, PathMeshDesc::MAX_SIDES + 1> storage;
  const ProfilePoint* points = nullptr;
  int count = 0;
  bool tube = false;
  bool unitNormals = true;
  bool colored = false;  // some point's colour is not white
};

void MakeProfile(const PathMeshDesc& desc, Profile& profile) {
  switch (desc.profile) {
    case PathMeshProfile::Tube: {
      const int sides = std::clamp(desc.sides, 3, PathMeshDesc::MAX_SIDES);
      // Counter-clockwise from the right, the seam's point repeated so the texture can wrap.
      for (int i = 0; i <= sides; ++i) {
        const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(sides);
        const Vec2 p = i == sides ? Vec2(1.0f, 0.0f) : Vec2(std::cos(angle), std::sin(angle));
        profile.storage[i] = {p, p, static_cast<float>(i) / static_cast<float>(sides)};
      }
      profile.points = profile.storage.data();
      profile.count = sides + 1;
      profile.tube = true;
      return;
    }
    case PathMeshProfile::Ribbon:
      // Right edge first, so the face looks along the normal.
      profile.storage[0] = {{1.0f, 0.0f}, {0.0f, 1.0f}, 1.0f};
      profile.storage[1] = {{-1.0f, 0.0f}, {0.0f, 1.0f}, 0.0f};
      profile.points = profile.storage.data();
      profile.count = 2;
      return;
    case PathMeshProfile::Custom:
      profile.points = desc.customProfile.data();
      profile.count = static_cast<int>(desc.customProfile.size());
      for (const ProfilePoint& p : desc.customProfile) {
        if (std::abs(glm::dot(p.normal, p.normal) - 1.0f) > 1e-4f) profile.unitNormals = false;
        if (p.color != Color::White()) profile.colored = true;
      }
      return;
  }
}

// True when the other channel carries the mesh on from this clip end, so no cap is needed.
bool Abuts(const PathMeshDesc& desc, std::size_t channel, float fraction) {
  const PathMeshChannel& other = desc.channels[1 - channel];
  const float from = Clamp01(other.clipFrom);
  const float to = Clamp01(other.clipTo);
  if (!other.enabled || from >= to) return false;
  return std::abs(from - fraction) < CLIP_TOUCH || std::abs(to - fraction) < CLIP_TOUCH;
}

struct Plan {
  bool active = false;
  float from = 0.0f;
  float to = 0.0f;
  int intervals = 0;
  int firstVertex = 0;
  int vertexCount = 0;
};

struct Ring {
  Vec3 centre;
  Vec3 tangent;
  Vec3 normal;
  Vec3 right;
  float scale;
  float cosTilt;
  float sinTilt;
  float v;
  Color color;
};

// Writes vertices in the mesh's space. A ring's frame is carried into that space once, so a
// vertex costs a few multiply-adds.
class Writer {
 public:
  Writer(MeshData& mesh, const Mat4& worldToLocal, bool unitProfileNormals, bool writeColors)
      : _mesh(mesh),
        _writeColors(writeColors),
        _matrix(worldToLocal),
        _basis(worldToLocal),
        _normalMatrix(glm::transpose(glm::inverse(glm::mat3(worldToLocal)))) {
    // With rotation and uniform scale only, unit normals stay unit and need no normalising.
    const float x = glm::dot(_normalMatrix[0], _normalMatrix[0]);
    const float y = glm::dot(_normalMatrix[1], _normalMatrix[1]);
    const float z = glm::dot(_normalMatrix[2], _normalMatrix[2]);
    const float tolerance = 1e-5f * x;
    _unitNormals = unitProfileNormals && std::abs(x - y) < tolerance &&
                   std::abs(x - z) < tolerance &&
                   std::abs(glm::dot(_normalMatrix[0], _normalMatrix[1])) < tolerance &&
                   std::abs(glm::dot(_normalMatrix[0], _normalMatrix[2])) < tolerance &&
                   std::abs(glm::dot(_normalMatrix[1], _normalMatrix[2])) < tolerance;
    if (x > 0.0f) _normalMatrix *= 1.0f / std::sqrt(x);
  }

  void RingVertices(std::size_t first, const Ring& ring, const Profile& profile) {
    const Vec3 centre = Vec3(_matrix * Vec4(ring.centre, 1.0f));
    const Vec3 right = _basis * (ring.right * ring.scale);
    const Vec3 up = _basis * (ring.normal * ring.scale);
    const Vec3 normalRight = _normalMatrix * (ring.right * ring.cosTilt);
    const Vec3 normalUp = _normalMatrix * (ring.normal * ring.cosTilt);
    const Vec3 normalAlong = _normalMatrix * (ring.tangent * ring.sinTilt);
    // Component by component over plain floats, which the compiler can vectorise.
    float* positions = &_mesh.positions[first].x;
    float* normals = &_mesh.normals[first].x;
    float* uvs = &_mesh.uvs[first].x;
    Color* colors = _mesh.colors.data() + first;
    const ProfilePoint* points = profile.points;
    const int count = profile.count;
    for (int i = 0; i < count; ++i) {
      const float x = points[i].position.x;
      const float y = points[i].position.y;
      const float nx = points[i].normal.x;
      const float ny = points[i].normal.y;
      positions[3 * i + 0] = centre.x + right.x * x + up.x * y;
      positions[3 * i + 1] = centre.y + right.y * x + up.y * y;
      positions[3 * i + 2] = centre.z + right.z * x + up.z * y;
      normals[3 * i + 0] = normalRight.x * nx + normalUp.x * ny + normalAlong.x;
      normals[3 * i + 1] = normalRight.y * nx + normalUp.y * ny + normalAlong.y;
      normals[3 * i + 2] = normalRight.z * nx + normalUp.z * ny + normalAlong.z;
      uvs[2 * i + 0] = points[i].u;
      uvs[2 * i + 1] = ring.v;
    }
    if (profile.colored) {
      for (int i = 0; i < count; ++i) colors[i] = ring.color * points[i].color;
    } else if (_writeColors) {
      for (int i = 0; i < count; ++i) colors[i] = ring.color;
    }
    if (!_unitNormals) {
      Vec3* written = _mesh.normals.data() + first;
      const Vec3 fallback = glm::normalize(_normalMatrix * ring.tangent);
      for (int i = 0; i < count; ++i) {
        const float length = glm::length(written[i]);
        written[i] = length > 1e-12f ? written[i] / length : fallback;
      }
    }
  }

  // A disc over a ring: its centre vertex, then the ring again with the disc's normal.
  void DiscVertices(std::size_t first, const Ring& ring, const Profile& profile, float side) {
    const Vec3 normal = glm::normalize(_normalMatrix * (ring.tangent * side));
    const Vec3 centre = Vec3(_matrix * Vec4(ring.centre, 1.0f));
    const Vec3 right = _basis * (ring.right * ring.scale);
    const Vec3 up = _basis * (ring.normal * ring.scale);
    Vertex(first, centre, normal, Vec2(0.5f), ring.color);
    for (int i = 0; i < profile.count; ++i) {
      const ProfilePoint& p = profile.points[i];
      Vertex(first + 1 + static_cast<std::size_t>(i),
             centre + right * p.position.x + up * p.position.y, normal,
             Vec2(0.5f + 0.5f * p.position.x, 0.5f + 0.5f * p.position.y), ring.color);
    }
  }

 private:
  void Vertex(std::size_t index, const Vec3& position, const Vec3& normal, const Vec2& uv,
              const Color& color) {
    _mesh.positions[index] = position;
    _mesh.normals[index] = normal;
    _mesh.uvs[index] = uv;
    _mesh.colors[index] = color;
  }

  MeshData& _mesh;
  bool _writeColors;
  Mat4 _matrix;
  glm::mat3 _basis;
  glm::mat3 _normalMatrix;
  bool _unitNormals = false;
};

Ring RingAt(const PathCurve& curve, const PathMeshDesc& desc, const Profile& profile,
            double fraction, CurveCursor& cursor) {
  const PathSample s = SampleCurve(curve, fraction, &cursor);
  Ring ring;
  ring.centre = s.position;
  ring.tangent = s.tangent;
  ring.normal = s.normal;
  ring.right = glm::cross(s.normal, s.tangent);
  ring.scale = desc.radius * (desc.usePointSizes ? s.size : 1.0f);
  ring.cosTilt = 1.0f;
  ring.sinTilt = 0.0f;
  if (profile.tube && desc.usePointSizes) {
    // A tube that widens along the path leans its normals back against the growth.
    const float slope = desc.radius * s.sizeSlope;
    const float norm = 1.0f / std::sqrt(1.0f + slope * slope);
    ring.cosTilt = norm;
    ring.sinTilt = -slope * norm;
  }
  ring.v = FractionToDistance(curve, fraction) * desc.vPerUnit;
  ring.color = desc.usePointColors ? s.color : Color::White();
  return ring;
}

// How one segment's turning spreads along it, from the angles between the chords of the curve's
// arc-length table: rings placed at equal steps of it turn by equal angles, so a bend that
// tightens within a segment gets its rings where it is tight.
class SegmentTurning {
 public:
  static constexpr int CELLS = PathCurve::SAMPLES_PER_SEGMENT;

  SegmentTurning() = default;
  SegmentTurning(const PathCurve& curve, std::size_t segment) {
    const std::size_t first = segment * CELLS;
    const std::size_t samples = curve.samplePositions.size();
    if (curve.length <= 1e-6f || first + CELLS >= samples || curve.distances.size() != samples) {
      return;
    }
    // The turn at a table sample: the chord between the unit directions either side of it.
    const auto turnAt = [&](std::size_t k) {
      if (k == 0 || k + 1 >= samples) return 0.0f;
      const Vec3 in = curve.samplePositions[k] - curve.samplePositions[k - 1];
      const Vec3 out = curve.samplePositions[k + 1] - curve.samplePositions[k];
      const float inLength = glm::length(in);
      const float outLength = glm::length(out);
      if (inLength <= 1e-6f || outLength <= 1e-6f) return 0.0f;
      return glm::length(out / outLength - in / inLength);
    };
    float previous = turnAt(first);
    _cumulative[0] = 0.0f;
    for (int c = 0; c < CELLS; ++c) {
      const float next = turnAt(first + static_cast<std::size_t>(c) + 1);
      _cumulative[c + 1] = _cumulative[c] + 0.5f * (previous + next);
      previous = next;
    }
    for (int j = 0; j <= CELLS; ++j) {
      _fractions[j] = static_cast<double>(curve.distances[first + static_cast<std::size_t>(j)]) /
                      static_cast<double>(curve.length);
    }
    _usable = _cumulative[CELLS] > 1e-5f;
  }

  // False for a straight segment (or a curve of no length): rings then go evenly by length.
  bool Usable() const { return _usable; }
  float Total() const { return _cumulative[CELLS]; }

  // Turning from the segment's start up to `fraction` of the whole curve.
  float TurnAt(double fraction) const {
    int j = 0;
    while (j + 1 < CELLS && _fractions[j + 1] < fraction) ++j;
    const double span = _fractions[j + 1] - _fractions[j];
    const double t = span > 0.0 ? std::clamp((fraction - _fractions[j]) / span, 0.0, 1.0) : 0.0;
    return _cumulative[j] + static_cast<float>(t) * (_cumulative[j + 1] - _cumulative[j]);
  }

  // The fraction of the whole curve at which the turning reaches `turn`.
  double FractionAt(float turn) const {
    int j = 0;
    while (j + 1 < CELLS && _cumulative[j + 1] < turn) ++j;
    const float span = _cumulative[j + 1] - _cumulative[j];
    const float t = span > 0.0f ? std::clamp((turn - _cumulative[j]) / span, 0.0f, 1.0f) : 0.0f;
    return _fractions[j] + static_cast<double>(t) * (_fractions[j + 1] - _fractions[j]);
  }

 private:
  std::array<float, CELLS + 1> _cumulative{};
  std::array<double, CELLS + 1> _fractions{};
  bool _usable = false;
};

// Calls `visit(fraction, isLast)` for each ring of the stretch [from, to] after the one at
// `from`: each segment's share of it is cut into as many intervals as the segment's turning
// asks for, so straight stretches get few rings and bends many, and within a segment the rings
// fall at equal steps of its turning. Rings fall on the points between segments, and the last is
// at `to` exactly.
template <class Visit>
void ForEachRing(const PathCurve& curve, const PathMeshDesc& desc, float from, float to,
                 Visit&& visit) {
  const std::size_t segments = curve.SegmentCount();
  const int most = std::max(desc.ringsPerSegment, 1);
  const float turnPerRing = std::max(desc.ringTurnDegrees, 0.0f) * DEG_TO_RAD;
  double start = SegmentStartFraction(curve, 0);
  for (std::size_t i = 0; i < segments; ++i) {
    const double end = i + 1 == segments ? 1.0 : SegmentStartFraction(curve, i + 1);
    // A sliver left by rounding between `to` and a segment's end goes to that segment.
    constexpr double SLIVER = 1e-6;
    const double a = std::max<double>(from, start);
    const double b = to - end < SLIVER ? static_cast<double>(to) : end;
    if (b - a > SLIVER || (b > a && b == static_cast<double>(to))) {
      const int rings =
          turnPerRing > 0.0f
              ? std::clamp(static_cast<int>(std::ceil(curve.turns[i] / turnPerRing)), 1, most)
              : most;
      const SegmentTurning turning =
          rings > 1 && turnPerRing > 0.0f ? SegmentTurning(curve, i) : SegmentTurning{};
      if (turning.Usable()) {
        const float turnA = turning.TurnAt(a);
        const float turnB = turning.TurnAt(b);
        const int intervals = std::max(
            1, static_cast<int>(std::ceil(
                   (turnB - turnA) / turning.Total() * static_cast<float>(rings) - 1e-3f)));
        for (int k = 1; k <= intervals; ++k) {
          const bool last = k == intervals && b == static_cast<double>(to);
          const float turn =
              turnA + (turnB - turnA) * static_cast<float>(k) / static_cast<float>(intervals);
          visit(k == intervals ? b : std::clamp(turning.FractionAt(turn), a, b), last);
        }
      } else {
        const int intervals =
            std::max(1, static_cast<int>(std::ceil((b - a) / (end - start) * rings - 1e-3)));
        for (int k = 1; k <= intervals; ++k) {
          const bool last = k == intervals && b == static_cast<double>(to);
          visit(k == intervals ? b : a + (b - a) * k / intervals, last);
        }
      }
      if (b == static_cast<double>(to)) return;
    }
    start = end;
  }
}

// One ring of a round cap, at `angle` (0 at the tube's end ring, pi/2 at the pole), on the
// `side` (+1 end, -1 start) of the end ring.
Ring CapRing(const Ring& end, float angle, float side, float vPerUnit) {
  Ring ring = end;
  const float along = end.scale * std::sin(angle);
  ring.centre = end.centre + end.tangent * (side * along);
  ring.scale = end.scale * std::cos(angle);
  ring.cosTilt = std::cos(angle);
  ring.sinTilt = side * std::sin(angle);
  ring.v = end.v + side * along * vPerUnit;
  return ring;
}

}  // namespace

std::vector<ProfilePoint> RoadProfile(const RoadProfileDesc& desc) {
  const float outer = 1.0f + std::max(desc.kerbWidth, 0.0f);
  const float h = std::max(desc.kerbHeight, 0.0f);
  const Color k = desc.kerbColor;
  const Color s = desc.surfaceColor;
  const Vec2 up{0.0f, 1.0f};
  const Vec2 right{1.0f, 0.0f};
  const Vec2 left{-1.0f, 0.0f};
  // Right to left, each flat face its own pair of points; u runs across the whole width.
  const auto u = [outer](float x) { return 0.5f - 0.5f * x / outer; };
  return {
      {{outer, 0.0f}, right, u(outer), k}, {{outer, h}, right, u(outer), k},      // outer wall
      {{outer, h}, up, u(outer), k},       {{1.0f, h}, up, u(1.0f), k},           // kerb top
      {{1.0f, h}, left, u(1.0f), k},       {{1.0f, 0.0f}, left, u(1.0f), k},      // inner wall
      {{1.0f, 0.0f}, up, u(1.0f), s},      {{-1.0f, 0.0f}, up, u(-1.0f), s},      // surface
      {{-1.0f, 0.0f}, right, u(-1.0f), k}, {{-1.0f, h}, right, u(-1.0f), k},      // inner wall
      {{-1.0f, h}, up, u(-1.0f), k},       {{-outer, h}, up, u(-outer), k},       // kerb top
      {{-outer, h}, left, u(-outer), k},   {{-outer, 0.0f}, left, u(-outer), k},  // outer wall
  };
}

void BuildPathMesh(const PathCurve& curve, const PathMeshDesc& desc, const Mat4& worldToLocal,
                   MeshData& mesh, PathMeshLayout& layout) {
  Profile profile;
  MakeProfile(desc, profile);
  const int p = profile.count;
  const int segments = static_cast<int>(curve.SegmentCount());
  const int roundCapRings = std::max(2, std::clamp(desc.sides, 3, PathMeshDesc::MAX_SIDES) / 4);

  PathMeshLayout next;
  next.valid = true;
  next.pointColors = desc.usePointColors;
  next.profileColors = profile.colored;
  next.profilePoints = p;
  std::array<Plan, 2> plans;
  int vertexCount = 0;
  for (std::size_t c = 0; c < 2; ++c) {
    const PathMeshChannel& channel = desc.channels[c];
    Plan& plan = plans[c];
    PathMeshLayout::Channel& shape = next.channels[c];
    shape.materialIndex = std::max(channel.materialIndex, 0);
    next.subMeshCount = std::max(next.subMeshCount, shape.materialIndex + 1);
    plan.from = Clamp01(channel.clipFrom);
    plan.to = Clamp01(channel.clipTo);
    plan.active = channel.enabled && plan.from < plan.to && segments > 0 && p >= 2;
    if (!plan.active) continue;
    plan.intervals = 0;
    ForEachRing(curve, desc, plan.from, plan.to, [&plan](double, bool) { ++plan.intervals; });
    const bool capStart = profile.tube && !Abuts(desc, c, plan.from);
    const bool capEnd = profile.tube && !Abuts(desc, c, plan.to);
    const PathCapStyle startStyle =
        desc.flatStart && plan.from <= 0.0f ? PathCapStyle::Flat : desc.caps;
    shape.startCapRings = capStart && startStyle == PathCapStyle::Round ? roundCapRings : 0;
    shape.flatStart = capStart && startStyle == PathCapStyle::Flat;
    shape.endCapRings = capEnd && desc.caps == PathCapStyle::Round ? roundCapRings : 0;
    shape.flatEnd = capEnd && desc.caps == PathCapStyle::Flat;
    shape.rings = plan.intervals + 1 + shape.startCapRings + shape.endCapRings;
    plan.firstVertex = vertexCount;
    plan.vertexCount =
        shape.rings * p + (shape.flatStart ? p + 1 : 0) + (shape.flatEnd ? p + 1 : 0);
    vertexCount += plan.vertexCount;
  }

  // Room for the largest layout this curve and profile can take, whichever clip ranges come (two
  // whole-path channels at most), so that moving a clip end never reallocates.
  const std::size_t maxRings = 2 * static_cast<std::size_t>(segments) *
                                   static_cast<std::size_t>(std::max(desc.ringsPerSegment, 1)) +
                               4 + 4 * static_cast<std::size_t>(roundCapRings);
  const std::size_t maxVertices =
      maxRings * static_cast<std::size_t>(p) + 4 * static_cast<std::size_t>(p + 1);
  const std::size_t maxIndices = maxRings * static_cast<std::size_t>(std::max(p - 1, 0)) * 6 +
                                 4 * static_cast<std::size_t>(p) * 3;
  mesh.positions.reserve(maxVertices);
  mesh.normals.reserve(maxVertices);
  mesh.uvs.reserve(maxVertices);
  mesh.colors.reserve(maxVertices);

  const auto count = static_cast<std::size_t>(vertexCount);
  mesh.positions.resize(count);
  mesh.normals.resize(count);
  mesh.uvs.resize(count);
  mesh.colors.resize(count);
  const bool keepIndices =
      layout == next && mesh.subMeshes.size() == static_cast<std::size_t>(next.subMeshCount);
  if (!keepIndices) {
    mesh.subMeshes.resize(static_cast<std::size_t>(next.subMeshCount));
    for (auto& indices : mesh.subMeshes) indices.clear();
    for (std::size_t c = 0; c < 2; ++c) {
      if (!plans[c].active) continue;
      mesh.subMeshes[static_cast<std::size_t>(next.channels[c].materialIndex)].reserve(maxIndices);
    }
  }

  // White vertices from a build of the same layout are still white.
  Writer writer(mesh, worldToLocal, profile.unitNormals, !keepIndices || desc.usePointColors);
  for (std::size_t c = 0; c < 2; ++c) {
    const Plan& plan = plans[c];
    if (!plan.active) continue;
    const PathMeshLayout::Channel& shape = next.channels[c];
    auto vertex = static_cast<std::size_t>(plan.firstVertex);
    // The clip ends exactly where their fractions say; the rings between at the table's spacing.
    CurveCursor cursor;
    const Ring first = RingAt(curve, desc, profile, plan.from, cursor);
    for (int r = shape.startCapRings; r >= 1; --r) {
      const float angle =
          0.5f * PI * static_cast<float>(r) / static_cast<float>(shape.startCapRings);
      writer.RingVertices(vertex, CapRing(first, angle, -1.0f, desc.vPerUnit), profile);
      vertex += static_cast<std::size_t>(p);
    }
    writer.RingVertices(vertex, first, profile);
    vertex += static_cast<std::size_t>(p);
    Ring last = first;
    ForEachRing(curve, desc, plan.from, plan.to, [&](double fraction, bool end) {
      cursor.refine = end;
      last = RingAt(curve, desc, profile, fraction, cursor);
      writer.RingVertices(vertex, last, profile);
      vertex += static_cast<std::size_t>(p);
    });
    for (int r = 1; r <= shape.endCapRings; ++r) {
      const float angle = 0.5f * PI * static_cast<float>(r) / static_cast<float>(shape.endCapRings);
      writer.RingVertices(vertex, CapRing(last, angle, 1.0f, desc.vPerUnit), profile);
      vertex += static_cast<std::size_t>(p);
    }
    const std::size_t startDisc = vertex;
    if (shape.flatStart) {
      writer.DiscVertices(vertex, first, profile, -1.0f);
      vertex += static_cast<std::size_t>(p + 1);
    }
    const std::size_t endDisc = vertex;
    if (shape.flatEnd) writer.DiscVertices(vertex, last, profile, 1.0f);

    if (keepIndices) continue;
    auto& indices = mesh.subMeshes[static_cast<std::size_t>(shape.materialIndex)];
    const auto base = static_cast<std::uint32_t>(plan.firstVertex);
    const auto stride = static_cast<std::uint32_t>(p);
    for (int r = 0; r + 1 < shape.rings; ++r) {
      const std::uint32_t ring = base + static_cast<std::uint32_t>(r) * stride;
      for (std::uint32_t i = 0; i + 1 < stride; ++i) {
        const std::uint32_t a = ring + i;
        const std::uint32_t b = a + 1;
        const std::uint32_t cc = a + stride;
        const std::uint32_t d = cc + 1;
        indices.insert(indices.end(), {a, b, cc, b, d, cc});
      }
    }
    if (shape.flatStart) {
      const auto centre = static_cast<std::uint32_t>(startDisc);
      for (std::uint32_t i = 0; i + 1 < stride; ++i) {
        indices.insert(indices.end(), {centre, centre + 2 + i, centre + 1 + i});
      }
    }
    if (shape.flatEnd) {
      const auto centre = static_cast<std::uint32_t>(endDisc);
      for (std::uint32_t i = 0; i + 1 < stride; ++i) {
        indices.insert(indices.end(), {centre, centre + 1 + i, centre + 2 + i});
      }
    }
  }
  layout = next;
}

}  // namespace platform
