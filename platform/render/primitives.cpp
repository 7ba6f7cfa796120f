/*
 * Generates the vertices and indices of basic solids, and of a few props put together from them.
 * Round solids describe a profile of radius and height that Lathe turns around Y, while boxes and
 * planes lay out their own faces or grids. Triangles wind counter-clockwise seen from outside, and
 * a vertex's position, normal and UV are pushed together so that the three arrays stay aligned.
 * The props join such meshes with AppendMesh, whose sub-mesh index keeps their differently drawn
 * parts apart.
 */
#include "platform/render/primitives.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace platform {

namespace {

// One point of a profile revolved around Y: radius, height and the outward normal in the
// (radius, height) plane. Consecutive points at the same place make a hard edge.
struct ProfilePoint {
  float r;
  float y;
  Vec2 normal;
};

// Only ever grows the list. Growing can move the index lists, so call this before taking a
// reference to one of them.
MeshData& Ensure(MeshData& mesh, std::size_t subMesh) {
  if (mesh.subMeshes.size() <= subMesh) mesh.subMeshes.resize(subMesh + 1);
  return mesh;
}

void PushVertex(MeshData& mesh, const Vec3& p, const Vec3& n, const Vec2& uv) {
  mesh.positions.push_back(p);
  mesh.normals.push_back(n);
  mesh.uvs.push_back(uv);
}

// Revolves a profile ordered so that the outward side is on the right of its direction of travel
// in the (r, y) plane (bottom to top for a convex solid).
void Lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
  Ensure(mesh, 0);
  segments = std::max(segments, 3);
  // The V coordinate is the distance travelled along the profile, divided by its total below, so
  // the texture is not stretched where points lie far apart. The two points of a hard edge are no
  // distance apart and share a V.
  std::vector<float> v(profile.size(), 0.0f);
  for (std::size_t i = 1; i < profile.size(); ++i) {
    v[i] = v[i - 1] +
           glm::length(Vec2(profile[i].r - profile[i - 1].r, profile[i].y - profile[i - 1].y));
  }
  // A profile of no length would divide by zero. The profile must hold at least one point.
  const float total = v.back() > 0.0f ? v.back() : 1.0f;
  const auto ringStart = static_cast<std::uint32_t>(mesh.positions.size());
  // One vertex more than there are segments: the first and last share a place but need U 0 and U
  // 1, or the last segment would run the texture backwards.
  const auto ring = static_cast<std::uint32_t>(segments + 1);
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const ProfilePoint& p = profile[i];
    for (int j = 0; j <= segments; ++j) {
      // The modulo gives the last vertex exactly the angle of the first, so rounding cannot open a
      // crack at the seam.
      const float angle =
          2.0f * PI * static_cast<float>(j % segments) / static_cast<float>(segments);
      const float c = std::cos(angle);
      const float s = std::sin(angle);
      PushVertex(mesh, Vec3(p.r * c, p.y, p.r * s),
                 glm::normalize(Vec3(p.normal.x * c, p.normal.y, p.normal.x * s)),
                 Vec2(static_cast<float>(j) / static_cast<float>(segments), v[i] / total));
    }
  }
  auto& indices = mesh.subMeshes[0];
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    const ProfilePoint& lo = profile[i];
    const ProfilePoint& hi = profile[i + 1];
    if (lo.r == hi.r && lo.y == hi.y) continue;  // a hard edge, no surface between
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t a = ringStart + static_cast<std::uint32_t>(i) * ring + j;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + ring;
      const std::uint32_t d = c + 1;
      // On the axis a whole ring falls on one point, so one triangle of each quad has no area and
      // is left out. A cylinder of 32 segments gets 32 triangles for each cap and 64 for the wall,
      // 128 in all.
      if (lo.r > 0.0f) indices.insert(indices.end(), {a, c, b});
      if (hi.r > 0.0f) indices.insert(indices.end(), {b, c, d});
    }
  }
}

// An arc of a circle of radius `radius` centred at (0, cy) from angle a0 to a1 (radians, 0 at
// +r, π/2 at +y), as smooth profile points.
void Arc(std::vector<ProfilePoint>& out, float radius, float cy, float a0, float a1, int steps) {
  for (int k = 0; k <= steps; ++k) {
    const float a = Lerp(a0, a1, static_cast<float>(k) / static_cast<float>(steps));
    const Vec2 n(std::cos(a), std::sin(a));
    // Rounding can put the cosine at ±π/2 slightly below zero. Clamping makes the pole's radius
    // exactly 0, which Lathe tests for. `steps` must be at least 1, as the callers ensure.
    out.push_back({std::max(0.0f, radius * n.x), cy + radius * n.y, n});
  }
  out.front().r = std::max(0.0f, out.front().r);
}

// `u` and `v` are half edges, from the centre to the sides, and cross(u, v) must point outwards:
// it gives both the normal and the winding. The four vertices belong to this face alone, which
// keeps the box's edges hard.
void AddFace(MeshData& mesh, const Vec3& center, const Vec3& u, const Vec3& v) {
  Ensure(mesh, 0);
  const Vec3 n = glm::normalize(glm::cross(u, v));
  const auto base = static_cast<std::uint32_t>(mesh.positions.size());
  PushVertex(mesh, center - u - v, n, {0.0f, 0.0f});
  PushVertex(mesh, center + u - v, n, {1.0f, 0.0f});
  PushVertex(mesh, center + u + v, n, {1.0f, 1.0f});
  PushVertex(mesh, center - u + v, n, {0.0f, 1.0f});
  mesh.subMeshes[0].insert(mesh.subMeshes[0].end(),
                           {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

// Each pair of half edges is ordered so that its cross product points along the face's centre: y ×
// z is +x, and z × y is −x. That makes 24 vertices and 12 triangles.
MeshData BoxMesh(const Vec3& size) {
  MeshData mesh;
  const Vec3 h = size * 0.5f;
  const Vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
  AddFace(mesh, x, y, z);
  AddFace(mesh, -x, z, y);
  AddFace(mesh, y, z, x);
  AddFace(mesh, -y, x, z);
  AddFace(mesh, z, x, y);
  AddFace(mesh, -z, y, x);
  return mesh;
}

// Lays a grid over each face of the full box, then pulls every grid point to `radius` from the
// nearest point of an inner box that is smaller by `radius` on each side. Flat areas stay where
// they are, while edges become quarter cylinders and corners parts of a sphere.
MeshData RoundedBoxMesh(const Vec3& size, float radius, int segments) {
  const Vec3 h = size * 0.5f;
  // A radius above the smallest half extent would make `inner` negative and turn the clamp range
  // below inside out.
  radius = Clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  segments = std::max(segments, 1);
  const Vec3 inner = h - Vec3(radius);
  // Grid coordinates along one axis whose flat part reaches `in`: the rounded band, the flat
  // middle, the other band.
  auto axis = [&](float in) {
    // For half extent 0.6, radius 0.06 and 2 segments, `in` is 0.54 and the coordinates are about
    // -0.6, -0.582, -0.54, 0.54, 0.582 and 0.6.
    std::vector<float> c;
    for (int k = 0; k <= segments; ++k) {
      c.push_back(-in - radius * std::cos(static_cast<float>(k) / static_cast<float>(segments) *
                                          PI * 0.5f));
    }
    if (in > 0.0f) {
      for (int k = segments; k >= 0; --k) c.push_back(-c[static_cast<std::size_t>(k)]);
    } else {
      // With no flat middle both bands meet at 0. Starting one step later keeps that coordinate
      // from appearing twice, which would add a strip of no width.
      for (int k = segments - 1; k >= 0; --k) c.push_back(-c[static_cast<std::size_t>(k)]);
    }
    return c;
  };
  const std::vector<float> cx = axis(inner.x);
  const std::vector<float> cy = axis(inner.y);
  const std::vector<float> cz = axis(inner.z);
  MeshData mesh;
  Ensure(mesh, 0);
  // One grid per face: axis `a` and `b` span it, `n` is the face axis with sign `s`.
  auto face = [&](int n, float s, int a, int b) {
    const std::vector<float>* coords[3] = {&cx, &cy, &cz};
    const std::vector<float>& ca = *coords[a];
    const std::vector<float>& cb = *coords[b];
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    for (std::size_t i = 0; i < ca.size(); ++i) {
      for (std::size_t j = 0; j < cb.size(); ++j) {
        Vec3 p(0.0f);
        p[n] = s * h[n];
        p[a] = ca[i];
        p[b] = cb[j];
        // On the flat part only the face axis differs from the inner box, so `dir` is the face
        // normal times the radius and the point does not move. At the grid's border two or three
        // axes differ, and the neighbouring face computes the same point and normal, so the
        // shading runs on smoothly across the edge.
        const Vec3 clamped = glm::clamp(p, -inner, inner);
        Vec3 dir = p - clamped;
        const float len = glm::length(dir);
        Vec3 normal(0.0f);
        normal[n] = s;
        // With a radius of 0 there is no direction to normalize: the point stays on the box and
        // keeps the face normal set above.
        if (len > 1e-6f) {
          normal = dir / len;
          p = clamped + normal * radius;
        }
        PushVertex(mesh, p, normal,
                   Vec2(static_cast<float>(i) / static_cast<float>(ca.size() - 1),
                        static_cast<float>(j) / static_cast<float>(cb.size() - 1)));
      }
    }
    const auto rows = static_cast<std::uint32_t>(cb.size());
    // Axis a then b, and cross(a, b) must point along s·n.
    Vec3 ea(0.0f), eb(0.0f), en(0.0f);
    ea[a] = 1.0f;
    eb[b] = 1.0f;
    en[n] = s;
    // The calls below pass the axes in cyclic order, so cross(a, b) is the positive face axis and
    // only the negative faces flip.
    const bool flip = glm::dot(glm::cross(ea, eb), en) < 0.0f;
    auto& indices = mesh.subMeshes[0];
    for (std::uint32_t i = 0; i + 1 < ca.size(); ++i) {
      for (std::uint32_t j = 0; j + 1 < rows; ++j) {
        const std::uint32_t p00 = base + i * rows + j;
        const std::uint32_t p10 = p00 + rows;
        const std::uint32_t p01 = p00 + 1;
        const std::uint32_t p11 = p10 + 1;
        if (flip) {
          indices.insert(indices.end(), {p00, p01, p11, p00, p11, p10});
        } else {
          indices.insert(indices.end(), {p00, p10, p11, p00, p11, p01});
        }
      }
    }
  };
  face(0, 1.0f, 1, 2);
  face(0, -1.0f, 1, 2);
  face(1, 1.0f, 2, 0);
  face(1, -1.0f, 2, 0);
  face(2, 1.0f, 0, 1);
  face(2, -1.0f, 0, 1);
  return mesh;
}

// Half a circle from the bottom pole to the top one. At least 2 rings are needed: a single step
// would join the poles along the axis and leave no surface.
MeshData SphereMesh(float radius, int segments, int rings) {
  std::vector<ProfilePoint> profile;
  Arc(profile, radius, 0.0f, -PI * 0.5f, PI * 0.5f, std::max(rings, 2));
  MeshData mesh;
  Lathe(mesh, profile, segments);
  return mesh;
}

// Centred on the origin. The rim points appear twice, once with the cap's normal and once with the
// wall's.
MeshData CylinderMesh(float radius, float height, int segments) {
  const float y0 = -height * 0.5f;
  const float y1 = height * 0.5f;
  const std::vector<ProfilePoint> profile = {{0.0f, y0, {0, -1}},  {radius, y0, {0, -1}},
                                             {radius, y0, {1, 0}}, {radius, y1, {1, 0}},
                                             {radius, y1, {0, 1}}, {0.0f, y1, {0, 1}}};
  MeshData mesh;
  Lathe(mesh, profile, segments);
  return mesh;
}

MeshData CapsuleMesh(float radius, float height, int segments, int rings) {
  // Half the length of the straight wall. Radius 0.5 and height 2 give 0.5, so the caps are
  // centred at ±0.5 and the tips lie at ±1. A height below two radii gives 0, and the result is a
  // sphere taller than asked.
  const float half = std::max(0.0f, height * 0.5f - radius);
  std::vector<ProfilePoint> profile;
  Arc(profile, radius, -half, -PI * 0.5f, 0.0f, std::max(rings, 1));
  // No wall points are needed: Lathe joins the end of the lower arc to the start of this one, both
  // with a horizontal normal.
  Arc(profile, radius, half, 0.0f, PI * 0.5f, std::max(rings, 1));
  MeshData mesh;
  Lathe(mesh, profile, segments);
  return mesh;
}

MeshData ConeMesh(float radius, float height, int segments) {
  // Perpendicular to the side, which runs along (-radius, height). Radius 1 and height 2 give
  // about (0.894, 0.447). The base lies at y = 0, not centred as in the cylinder.
  const Vec2 slant = glm::normalize(Vec2(height, radius));
  const std::vector<ProfilePoint> profile = {
      {0.0f, 0.0f, {0, -1}}, {radius, 0.0f, {0, -1}}, {radius, 0.0f, slant}, {0.0f, height, slant}};
  MeshData mesh;
  Lathe(mesh, profile, segments);
  return mesh;
}

// Lies in the XZ plane around the origin, facing up, with U along +X and V along +Z. It has
// (subdivisions + 1)² vertices.
MeshData PlaneMesh(float width, float depth, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  MeshData mesh;
  Ensure(mesh, 0);
  const auto n = static_cast<std::uint32_t>(subdivisions);
  for (std::uint32_t i = 0; i <= n; ++i) {
    for (std::uint32_t j = 0; j <= n; ++j) {
      const float u = static_cast<float>(i) / static_cast<float>(n);
      const float v = static_cast<float>(j) / static_cast<float>(n);
      PushVertex(mesh, Vec3((u - 0.5f) * width, 0.0f, (v - 0.5f) * depth), VEC3_UP, Vec2(u, v));
    }
  }
  auto& indices = mesh.subMeshes[0];
  for (std::uint32_t i = 0; i < n; ++i) {
    for (std::uint32_t j = 0; j < n; ++j) {
      const std::uint32_t a = i * (n + 1) + j;
      const std::uint32_t b = a + n + 1;  // +x
      // cross(+z, +x) is +y.
      indices.insert(indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
  }
  return mesh;
}

// The profile is a closed circle whose last point repeats the first, for V 1. `majorRadius` must
// exceed `minorRadius`, since Lathe draws only where the radius is above 0.
MeshData TorusMesh(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
  std::vector<ProfilePoint> profile;
  minorSegments = std::max(minorSegments, 3);
  for (int k = 0; k <= minorSegments; ++k) {
    // Counter-clockwise in (r, y) from the outer equator: outward stays on the right.
    const float a =
        2.0f * PI * static_cast<float>(k % minorSegments) / static_cast<float>(minorSegments);
    const Vec2 n(std::cos(a), std::sin(a));
    profile.push_back({majorRadius + minorRadius * n.x, minorRadius * n.y, n});
  }
  MeshData mesh;
  Lathe(mesh, profile, majorSegments);
  return mesh;
}

// Puts every sub-mesh of `source` into the single sub-mesh `subMesh` of `target`. The two must be
// different objects, because the copy loop runs to the source's size while the target grows. The
// transform must be invertible for the normals.
void AppendMesh(MeshData& target, const MeshData& source, const Mat4& transform,
                std::size_t subMesh) {
  Ensure(target, subMesh);
  const auto base = static_cast<std::uint32_t>(target.positions.size());
  // The inverse transpose keeps normals perpendicular under uneven scaling. Stretching X by 2
  // turns a normal along (1, 1, 0) into one along (0.5, 1, 0), as the surface direction (1, -1, 0)
  // becomes (2, -1, 0).
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // A mirroring transform reverses the winding, so two indices of each triangle are swapped below
  // to keep it facing outwards.
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  // Keep the optional arrays aligned with the positions once either side has them.
  const bool withColors = !target.colors.empty() || !source.colors.empty();
  if (withColors) target.colors.resize(target.positions.size(), Color::White());
  for (std::size_t i = 0; i < source.positions.size(); ++i) {
    target.positions.push_back(Vec3(transform * Vec4(source.positions[i], 1.0f)));
    target.normals.push_back(
        i < source.normals.size() ? glm::normalize(normalMatrix * source.normals[i]) : VEC3_UP);
    target.uvs.push_back(i < source.uvs.size() ? source.uvs[i] : Vec2(0.0f));
    if (withColors) {
      target.colors.push_back(i < source.colors.size() ? source.colors[i] : Color::White());
    }
  }
  auto& indices = target.subMeshes[subMesh];
  for (const auto& sub : source.subMeshes) {
    for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
      if (mirrored) {
        indices.insert(indices.end(), {base + sub[t], base + sub[t + 2], base + sub[t + 1]});
      } else {
        indices.insert(indices.end(), {base + sub[t], base + sub[t + 1], base + sub[t + 2]});
      }
    }
  }
}

// Gives each triangle three vertices of its own with the triangle's normal, so no shading is
// blended across edges. Sub-mesh numbers are kept, even for one left empty; vertex colours are not
// carried over.
MeshData FlatShaded(const MeshData& source) {
  MeshData mesh;
  mesh.subMeshes.resize(source.subMeshes.size());
  for (std::size_t s = 0; s < source.subMeshes.size(); ++s) {
    const auto& sub = source.subMeshes[s];
    for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
      const Vec3& a = source.positions[sub[t]];
      const Vec3& b = source.positions[sub[t + 1]];
      const Vec3& c = source.positions[sub[t + 2]];
      const Vec3 cross = glm::cross(b - a, c - a);
      // A triangle without area has no normal, and normalizing its zero vector would give NaN.
      if (glm::length(cross) < 1e-12f) continue;
      const Vec3 n = glm::normalize(cross);
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t index = sub[t + static_cast<std::size_t>(k)];
        mesh.subMeshes[s].push_back(static_cast<std::uint32_t>(mesh.positions.size()));
        PushVertex(mesh, source.positions[index], n,
                   index < source.uvs.size() ? source.uvs[index] : Vec2(0.0f));
      }
    }
  }
  return mesh;
}

// The base stands on y = 0. The lid is modelled with its hinge line at the origin, so it has to be
// placed at `lidHinge`, and turning it about its own X axis swings it open. In both, sub-mesh 0 is
// the body and 1 the metal.
ChestMeshes ChestMesh() {
  ChestMeshes chest;
  const float width = 1.2f, depth = 0.8f, baseHeight = 0.6f, lidHeight = 0.35f;
  const Mat4 id(1.0f);
  AppendMesh(chest.base, RoundedBoxMesh(Vec3(width, baseHeight, depth), 0.06f, 2),
             glm::translate(id, Vec3(0, baseHeight * 0.5f, 0)), 0);
  // Two metal bands around the base and a lock plate on the front (−Z faces the viewer).
  for (float x : {-0.35f, 0.35f}) {
    // Slightly larger than the body, so the bands stand 0.02 proud at front and back and do not
    // share a surface with it.
    AppendMesh(chest.base, BoxMesh(Vec3(0.12f, baseHeight + 0.02f, depth + 0.04f)),
               glm::translate(id, Vec3(x, baseHeight * 0.5f, 0)), 1);
  }
  AppendMesh(chest.base, RoundedBoxMesh(Vec3(0.22f, 0.26f, 0.08f), 0.03f, 2),
             glm::translate(id, Vec3(0, baseHeight - 0.12f, -depth * 0.5f - 0.02f)), 1);
  // The lid hangs from its hinge at the back top edge: its body lies towards −Z from there.
  chest.lidHinge = Vec3(0.0f, baseHeight, depth * 0.5f);
  const Mat4 lidCenter = glm::translate(id, Vec3(0, lidHeight * 0.5f, -depth * 0.5f));
  AppendMesh(chest.lid, RoundedBoxMesh(Vec3(width + 0.04f, lidHeight, depth + 0.04f), 0.12f, 3),
             lidCenter, 0);
  for (float x : {-0.35f, 0.35f}) {
    AppendMesh(chest.lid, BoxMesh(Vec3(0.12f, lidHeight + 0.02f, depth + 0.08f)),
               glm::translate(lidCenter, Vec3(x, 0.0f, 0.0f)), 1);
  }
  return chest;
}

// Cylinders are centred, so each is raised into place: the brim fills y 0 to 0.05 and the crown
// 0.05 to 0.55. The band, in sub-mesh 1, is 0.012 wider in radius than the crown, which keeps it
// visible.
MeshData HatMesh() {
  MeshData hat;
  const Mat4 id(1.0f);
  AppendMesh(hat, CylinderMesh(0.42f, 0.05f, 32), glm::translate(id, Vec3(0, 0.025f, 0)), 0);
  AppendMesh(hat, CylinderMesh(0.25f, 0.5f, 32), glm::translate(id, Vec3(0, 0.3f, 0)), 0);
  AppendMesh(hat, CylinderMesh(0.262f, 0.1f, 32), glm::translate(id, Vec3(0, 0.11f, 0)), 1);
  return hat;
}

// The normals in the profile are only placeholders, replaced by FlatShaded. Eight segments give 48
// triangles, hence 144 vertices, and the two triangles of a side facet lie in one plane and so
// look like a single cut.
MeshData GemMesh() {
  // A brilliant cut: a flat table on top, a short crown, the girdle, a deep pavilion to a point.
  const std::vector<ProfilePoint> profile = {{0.0f, -0.34f, {1, 0}}, {0.3f, 0.0f, {1, 0}},
                                             {0.3f, 0.05f, {1, 0}},  {0.18f, 0.18f, {1, 0}},
                                             {0.18f, 0.18f, {0, 1}}, {0.0f, 0.18f, {0, 1}}};
  MeshData lathe;
  Lathe(lathe, profile, 8);
  return FlatShaded(lathe);
}

// The top face is a separate plane at y = 0 in sub-mesh 0, so it can be drawn differently from the
// body in sub-mesh 1.
MeshData FinishStageMesh() {
  MeshData mesh;
  AppendMesh(mesh, PlaneMesh(1.0f, 2.0f, 1), Mat4(1.0f), 0);
  // The body stops a hair below the top face, so the two never fight over the same depth.
  constexpr float GAP = 0.001f;
  // The body is 0.999 high and centred at -0.5005, so it reaches from -1 up to -0.001.
  const Mat4 below = glm::translate(Mat4(1.0f), Vec3(0.0f, -0.5f - GAP * 0.5f, 0.0f));
  AppendMesh(mesh, BoxMesh(Vec3(1.0f, 1.0f - GAP, 2.0f)), below, 1);
  return mesh;
}

}  // namespace platform
