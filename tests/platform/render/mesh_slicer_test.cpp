/*
 * Cuts generated meshes with planes and compares the two parts with geometry that can be worked
 * out by hand. A test builds a source mesh, lets the slicer fill above and below, and requires the
 * outcome Cut before it measures the parts. The cap that closes a cut sits in the last sub-mesh of
 * each part, after the source's own sub-meshes. IsClosed checks how the triangles join, Volume and
 * Area check their size, and ExpectOnSide checks their place and facing. The remaining tests cover
 * planes that cut nothing, broken or open input, and reuse of one slicer.
 */
#include "platform/render/mesh_slicer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/render/primitives.h"
#include "tests/platform/render/mesh_edges.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

// Closed and consistently wound: with vertices welded by position, every edge is used exactly
// once in each direction, so every edge is shared by exactly two triangles.
::testing::AssertionResult IsClosed(const MeshData& mesh) {
  const auto edges = test::DirectedEdgeUses(mesh);
  for (const auto& [edge, count] : edges) {
    auto reverse = edges.find({edge.second, edge.first});
    // An edge without a partner is absent in the reverse direction and counts as 0, so the rim of
    // an open sheet fails here with 1 one way and 0 the other.
    const int back = reverse == edges.end() ? 0 : reverse->second;
    // Equal counts are not enough: two surfaces touching along an edge would use it twice each
    // way, which balances but joins four triangles.
    if (count != 1 || back != 1) {
      return ::testing::AssertionFailure()
             << "edge (" << std::get<0>(edge.first) << "," << std::get<1>(edge.first) << ","
             << std::get<2>(edge.first) << ")→(" << std::get<0>(edge.second) << ","
             << std::get<1>(edge.second) << "," << std::get<2>(edge.second) << ") used " << count
             << " times one way, " << back << " the other";
    }
  }
  return ::testing::AssertionSuccess();
}

// Positive when the triangles face outward.
double Volume(const MeshData& mesh) {
  // Each triangle forms a tetrahedron with the origin, of signed volume a · (b × c) / 6. On a
  // closed mesh the parts outside the surface cancel, so the sum is the enclosed volume wherever
  // the origin lies. Doubles keep the rounding of thousands of small terms well below the
  // tolerances used in the tests.
  double volume = 0.0;
  for (const auto& sub : mesh.subMeshes) {
    for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
      const glm::dvec3 a = mesh.positions[sub[t]];
      const glm::dvec3 b = mesh.positions[sub[t + 1]];
      const glm::dvec3 c = mesh.positions[sub[t + 2]];
      volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
  }
  return volume;
}

// Adds up half the length of the cross product of two sides, for one sub-mesh only. With a source
// of one sub-mesh, index 0 of a part is the kept surface and index 1 the cap. The index is not
// checked, so the sub-mesh must exist.
double Area(const MeshData& mesh, std::size_t subMesh) {
  double area = 0.0;
  const auto& sub = mesh.subMeshes[subMesh];
  for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
    const glm::dvec3 a = mesh.positions[sub[t]];
    const glm::dvec3 b = mesh.positions[sub[t + 1]];
    const glm::dvec3 c = mesh.positions[sub[t + 2]];
    area += glm::length(glm::cross(b - a, c - a)) / 2.0;
  }
  return area;
}

// Counts over all sub-meshes; the integer division drops a tail of one or two indices.
std::size_t Triangles(const MeshData& mesh) {
  std::size_t n = 0;
  for (const auto& sub : mesh.subMeshes) n += sub.size() / 3;
  return n;
}

// Every vertex of the part on its side of the plane; the cap's normals point out of the part
// and every cap triangle faces that way.
void ExpectOnSide(const MeshData& part, const Plane& plane, float side) {
  // side is 1 for the part above and -1 for the part below, so the product turns both cases into
  // one inequality. The slack admits vertices created on the plane, whose distance is only zero up
  // to rounding.
  for (const Vec3& p : part.positions) EXPECT_GE(plane.SignedDistance(p) * side, -1e-4f);
  const auto& cap = part.subMeshes.back();
  for (std::size_t t = 0; t + 2 < cap.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      const Vec3& n = part.normals[cap[t + k]];
      // The part above is closed from below, so its cap normals run against the plane normal and
      // the dot product is -1; for the part below it is +1. This relies on both normals having
      // unit length.
      EXPECT_NEAR(glm::dot(n, plane.normal), -side, 1e-5f);
      EXPECT_NEAR(plane.SignedDistance(part.positions[cap[t + k]]), 0.0f, 1e-4f);
    }
    const Vec3& a = part.positions[cap[t]];
    const Vec3 face = glm::cross(part.positions[cap[t + 1]] - a, part.positions[cap[t + 2]] - a);
    // face is not normalised: its length is twice the triangle's area. A cap triangle of no area
    // gives 0 and passes, hence "less or equal" with a little slack.
    EXPECT_LE(glm::dot(face, plane.normal) * side, 1e-7f);
  }
}

// A plane through the unit cube centred on the origin, with the volume expected on the side its
// normal points to and the area of the cut. The normal may have any length other than zero.
struct CubeCase {
  const char* name;
  Vec3 point;
  Vec3 normal;
  double aboveVolume;
  double capArea;
};

class CubeCut : public testing::TestWithParam<CubeCase> {};

TEST_P(CubeCut, HalvesAreClosedAndTheirVolumesAddUp) {
  const CubeCase& c = GetParam();
  const MeshData cube = BoxMesh(Vec3(1.0f));
  const Plane plane = Plane::FromPointNormal(c.point, c.normal);
  MeshData above;
  MeshData below;
  const SliceResult result = SliceMesh(cube, plane, above, below);
  ASSERT_EQ(result.outcome, SliceOutcome::Cut);
  EXPECT_EQ(result.capLoops, 1u);
  EXPECT_EQ(result.openChains, 0u);
  EXPECT_TRUE(IsClosed(above));
  EXPECT_TRUE(IsClosed(below));
  EXPECT_NEAR(Volume(above), c.aboveVolume, 1e-5);
  // The cube has volume 1, so whatever is not above must be below.
  EXPECT_NEAR(Volume(below), 1.0 - c.aboveVolume, 1e-5);
  // One sub-mesh comes from the cube and one is the cap. This must hold before Area reads index 1.
  ASSERT_EQ(above.subMeshes.size(), 2u);
  EXPECT_NEAR(Area(above, 1), c.capArea, 1e-5);
  EXPECT_NEAR(Area(below, 1), c.capArea, 1e-5);
  ExpectOnSide(above, plane, 1.0f);
  ExpectOnSide(below, plane, -1.0f);
  for (const MeshData* part : {&above, &below}) {
    EXPECT_EQ(part->normals.size(), part->positions.size());
    EXPECT_EQ(part->uvs.size(), part->positions.size());
  }
}

// The expected values follow from the cube reaching from -0.5 to 0.5. A level cut at 0.1 leaves
// 0.5 - 0.1 = 0.4 above, and flipping the normal swaps that for 0.6. The diagonal cut is a
// rectangle of 1 by √2, the corner cut an equilateral triangle of side √2. The tilted plane
// crosses only the four sides parallel to x, so its mean height gives 0.5 - 0.05 = 0.45, and its
// area is the unit square divided by the x part of the unit normal, 1 / √1.05 ≈ 0.9759.
INSTANTIATE_TEST_SUITE_P(
    Planes, CubeCut,
    testing::Values(
        CubeCase{"level_off_centre", {0, 0.1f, 0}, {0, 1, 0}, 0.4, 1.0},
        CubeCase{"level_flipped", {0, 0.1f, 0}, {0, -1, 0}, 0.6, 1.0},
        // Through two opposite vertical edges: four vertices lie on the plane.
        CubeCase{"diagonal_through_edges", {0, 0, 0}, {1, 0, -1}, 0.5, std::sqrt(2.0)},
        // Through three corners: a corner tetrahedron of volume 1/6.
        CubeCase{"corner", {0.5f, -0.5f, -0.5f}, {-1, -1, -1}, 1.0 / 6.0, std::sqrt(3.0) / 2.0},
        CubeCase{"tilted", {0.05f, 0, 0}, {1, 0.2f, 0.1f}, 0.45, 1.0 / 0.97590007}),
    named_cases::CaseName{});

TEST(MeshSlicer, SphereCutOffCentreMatchesTheClosedForms) {
  constexpr float RADIUS = 1.0f;
  const MeshData sphere = SphereMesh(RADIUS, 64, 48);
  // Measured on the mesh, not taken from the formula: flat facets enclose a little less than the
  // true ball. Comparing shares of the total further down cancels most of that loss.
  const double total = Volume(sphere);
  constexpr float OFFSET = 0.37f;
  const Vec3 normal = glm::normalize(Vec3(0.3f, 1.0f, -0.2f));
  const Plane plane = Plane::FromPointNormal(normal * OFFSET, normal);
  MeshData above;
  MeshData below;
  const SliceResult result = SliceMesh(sphere, plane, above, below);
  ASSERT_EQ(result.outcome, SliceOutcome::Cut);
  EXPECT_EQ(result.capLoops, 1u);
  EXPECT_TRUE(IsClosed(above));
  EXPECT_TRUE(IsClosed(below));
  EXPECT_NEAR(Volume(above) + Volume(below), total, 1e-4);

  // The spherical cap above the plane, of height h = r − d.
  const double h = RADIUS - OFFSET;
  // With h = 0.63 this is about 0.985 against 4.189 for the whole ball, so roughly 23.5% of the
  // volume must end up above.
  const double capVolume = PI * h * h * (3.0 * RADIUS - h) / 3.0;
  const double sphereVolume = 4.0 / 3.0 * PI * RADIUS * RADIUS * RADIUS;
  EXPECT_NEAR(Volume(above) / total, capVolume / sphereVolume, 2e-3);
  const double discArea = PI * (RADIUS * RADIUS - OFFSET * OFFSET);
  EXPECT_NEAR(Area(above, 1) / discArea, 1.0, 5e-3);
  EXPECT_NEAR(Area(below, 1) / discArea, 1.0, 5e-3);
  // The curved zone above the plane, 2πrh.
  EXPECT_NEAR(Area(above, 0) / (2.0 * PI * RADIUS * h), 1.0, 5e-3);
  ExpectOnSide(above, plane, 1.0f);
  ExpectOnSide(below, plane, -1.0f);
}

TEST(MeshSlicer, PlaneMissingTheMeshLeavesItWholeOnOneSide) {
  const MeshData sphere = SphereMesh(0.5f, 16, 8);
  MeshData above;
  MeshData below;
  SliceResult result = SliceMesh(sphere, Plane::FromPointNormal({0, 2, 0}, VEC3_UP), above, below);
  EXPECT_EQ(result.outcome, SliceOutcome::AllBelow);
  EXPECT_EQ(Triangles(above), 0u);
  EXPECT_EQ(Triangles(below), Triangles(sphere));
  EXPECT_EQ(result.capLoops, 0u);
  EXPECT_TRUE(IsClosed(below));

  // The same output meshes are passed again without being cleared. The part below, full after the
  // first call, must now be empty, so a slice has to replace what its outputs held.
  result = SliceMesh(sphere, Plane::FromPointNormal({0, -2, 0}, VEC3_UP), above, below);
  EXPECT_EQ(result.outcome, SliceOutcome::AllAbove);
  EXPECT_EQ(Triangles(above), Triangles(sphere));
  EXPECT_EQ(Triangles(below), 0u);
}

TEST(MeshSlicer, PlaneAlongAFaceCutsNothing) {
  const MeshData cube = BoxMesh(Vec3(1.0f));
  MeshData above;
  MeshData below;
  // The top face lies in the plane: it stays the top of the cube, and no cap is added.
  SliceResult result = SliceMesh(cube, Plane::FromPointNormal({0, 0.5f, 0}, VEC3_UP), above, below);
  EXPECT_EQ(result.outcome, SliceOutcome::AllBelow);
  // Six faces of two triangles each. The cap sub-mesh is still there, but empty, so code that
  // reads the last sub-mesh as the cap works here too.
  EXPECT_EQ(Triangles(below), 12u);
  EXPECT_TRUE(below.subMeshes.back().empty());
  EXPECT_TRUE(IsClosed(below));
  EXPECT_NEAR(Volume(below), 1.0, 1e-6);

  // Turning the normal round puts the cube on the positive side of the same plane, so the outcome
  // flips while the triangle count stays.
  result = SliceMesh(cube, Plane::FromPointNormal({0, 0.5f, 0}, -VEC3_UP), above, below);
  EXPECT_EQ(result.outcome, SliceOutcome::AllAbove);
  EXPECT_EQ(Triangles(above), 12u);
}

TEST(MeshSlicer, InvalidPlaneCutsNothing) {
  const MeshData cube = BoxMesh(Vec3(1.0f));
  MeshData above;
  MeshData below;
  // None of these can be scaled to a finite unit vector: the first has no length, the others
  // contain NaN or infinity. Neither part receives triangles, not even a copy of the source.
  for (const Vec3& normal : {Vec3(0.0f), Vec3(NAN, 1.0f, 0.0f), Vec3(INFINITY, 0.0f, 0.0f)}) {
    const SliceResult result =
        SliceMesh(cube, Plane::FromPointNormal(Vec3(0.0f), normal), above, below);
    EXPECT_EQ(result.outcome, SliceOutcome::InvalidPlane);
    EXPECT_EQ(Triangles(above) + Triangles(below), 0u);
  }
}

TEST(MeshSlicer, TorusCutThroughItsHoleGivesTwoLoopsPerSide) {
  constexpr float MAJOR = 1.0f;
  constexpr float MINOR = 0.3f;
  const MeshData torus = TorusMesh(MAJOR, MINOR, 64, 48);
  const double total = Volume(torus);
  MeshData above;
  MeshData below;
  // Upright, through the axis: two separate discs.
  const Plane upright = Plane::FromPointNormal(Vec3(0.0f), {1.0f, 0.0f, 0.1f});
  SliceResult result = SliceMesh(torus, upright, above, below);
  ASSERT_EQ(result.outcome, SliceOutcome::Cut);
  EXPECT_EQ(result.capLoops, 2u);
  EXPECT_TRUE(IsClosed(above));
  EXPECT_TRUE(IsClosed(below));
  // The plane holds the centre of the torus, and the shape is symmetric about that point, so each
  // side gets half.
  EXPECT_NEAR(Volume(above) / total, 0.5, 1e-3);
  EXPECT_NEAR(Volume(below) / total, 0.5, 1e-3);
  ExpectOnSide(above, upright, 1.0f);

  // Flat, through the middle: a ring, one loop inside the other, filled around the hole.
  const Plane flat = Plane::FromPointNormal({0, 0.05f, 0}, VEC3_UP);
  result = SliceMesh(torus, flat, above, below);
  ASSERT_EQ(result.outcome, SliceOutcome::Cut);
  EXPECT_EQ(result.capLoops, 2u);
  EXPECT_TRUE(IsClosed(above));
  EXPECT_TRUE(IsClosed(below));
  EXPECT_NEAR(Volume(above) + Volume(below), total, 1e-4);
  // At height 0.05 the tube of radius 0.3 is cut to a half width of √(0.09 - 0.0025) ≈ 0.296,
  // which makes a ring of about 3.717. Filling the hole as well would give about 5.275, far
  // outside the 1% allowed.
  const double halfChord = std::sqrt(MINOR * MINOR - 0.05 * 0.05);
  const double ring = PI * (std::pow(MAJOR + halfChord, 2) - std::pow(MAJOR - halfChord, 2));
  EXPECT_NEAR(Area(above, 1) / ring, 1.0, 1e-2);
  EXPECT_NEAR(Area(below, 1) / ring, 1.0, 1e-2);
  ExpectOnSide(above, flat, 1.0f);
  ExpectOnSide(below, flat, -1.0f);
}

// An upright prism over a five-pointed star (concave), from y = 0 to y = 1.
MeshData StarPrism() {
  MeshData mesh;
  mesh.subMeshes.resize(1);
  auto& indices = mesh.subMeshes[0];
  std::vector<Vec2> outline;
  for (int i = 0; i < 10; ++i) {
    const float angle = 2.0f * PI * static_cast<float>(i) / 10.0f;
    // Tips at radius 1 alternate with notches at 0.4, one every 36 degrees. The notches make the
    // outline concave, so a fill that assumes a convex loop would spill out of it.
    const float r = i % 2 == 0 ? 1.0f : 0.4f;
    outline.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  // Appends to all three arrays at once, so they stay equally long, and returns the new index.
  // Corners are never reused between faces, since each face needs its own normal; IsClosed still
  // joins them because it compares positions.
  const auto vertex = [&](Vec3 p, Vec3 n) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.emplace_back(0.0f);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
  };
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = outline[i];
    // The modulo joins the last point to the first and so closes the outline.
    const Vec2 b = outline[(i + 1) % n];
    // The edge direction turned by a quarter, which points outward because the outline runs
    // counter-clockwise.
    const Vec3 normal = glm::normalize(Vec3(b.y - a.y, 0.0f, -(b.x - a.x)));
    // Counter-clockwise seen from +y in (x, z) means clockwise seen from outside: wind so that
    // the faces look outward.
    const auto a0 = vertex({a.x, 0, a.y}, normal);
    const auto b0 = vertex({b.x, 0, b.y}, normal);
    const auto b1 = vertex({b.x, 1, b.y}, normal);
    const auto a1 = vertex({a.x, 1, a.y}, normal);
    indices.insert(indices.end(), {a0, a1, b1, a0, b1, b0});
  }
  // Each end is a fan around its centre. This works despite the notches because the whole outline
  // can be seen from the centre, so the fan triangles do not overlap. The two ends list a and b in
  // opposite order, which makes one face up and the other down.
  const auto top = vertex({0, 1, 0}, VEC3_UP);
  const auto bottom = vertex({0, 0, 0}, -VEC3_UP);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = outline[i];
    const Vec2 b = outline[(i + 1) % n];
    const auto ta = vertex({a.x, 1, a.y}, VEC3_UP);
    const auto tb = vertex({b.x, 1, b.y}, VEC3_UP);
    indices.insert(indices.end(), {top, tb, ta});
    const auto ba = vertex({a.x, 0, a.y}, -VEC3_UP);
    const auto bb = vertex({b.x, 0, b.y}, -VEC3_UP);
    indices.insert(indices.end(), {bottom, ba, bb});
  }
  return mesh;
}

TEST(MeshSlicer, ConcaveLoopIsFilledExactly) {
  const MeshData star = StarPrism();
  ASSERT_TRUE(IsClosed(star));
  const double starVolume = Volume(star);
  // IsClosed accepts a mesh that is turned inside out, as its winding is still consistent. The
  // sign of the volume is what rules that out.
  ASSERT_GT(starVolume, 0.0);
  MeshData above;
  MeshData below;
  const Plane plane = Plane::FromPointNormal({0, 0.3f, 0}, VEC3_UP);
  ASSERT_EQ(SliceMesh(star, plane, above, below).outcome, SliceOutcome::Cut);
  EXPECT_TRUE(IsClosed(above));
  EXPECT_TRUE(IsClosed(below));
  // The prism's volume is its height (1) times the star's area: the cap must be exactly the star.
  EXPECT_NEAR(Area(above, 1), starVolume, 1e-5);
  EXPECT_NEAR(Area(below, 1), starVolume, 1e-5);
  // The cut at 0.3 leaves 0.7 of the height above.
  EXPECT_NEAR(Volume(above), 0.7 * starVolume, 1e-5);
  ExpectOnSide(above, plane, 1.0f);
  ExpectOnSide(below, plane, -1.0f);
}

// A solid ball with two hollows, one of which holds a small loose ball.
MeshData HollowBall() {
  const auto sphere = [](float radius) { return SphereMesh(radius, 64, 48); };
  const auto inverted = [](MeshData mesh) {
    for (auto& sub : mesh.subMeshes) {
      // Swapping two corners reverses a triangle, so the surface faces into the hollow and Volume
      // subtracts what it encloses. The normals are negated to match. The mesh is taken by value,
      // so the swap works on a copy.
      for (std::size_t t = 0; t + 2 < sub.size(); t += 3) std::swap(sub[t + 1], sub[t + 2]);
    }
    for (Vec3& n : mesh.normals) n = -n;
    return mesh;
  };
  MeshData mesh;
  AppendMesh(mesh, sphere(1.0f), Mat4(1.0f));
  // The hollows reach 0.3 around centres near x = 0.5 and x = -0.5, so they touch neither each
  // other nor the outer surface. The ball of radius 0.15 floats in the first hollow, sharing its
  // centre.
  AppendMesh(mesh, inverted(sphere(0.3f)), glm::translate(Mat4(1.0f), Vec3(0.5f, 0, 0)));
  AppendMesh(mesh, inverted(sphere(0.3f)), glm::translate(Mat4(1.0f), Vec3(-0.5f, 0, 0.1f)));
  AppendMesh(mesh, sphere(0.15f), glm::translate(Mat4(1.0f), Vec3(0.5f, 0, 0)));
  return mesh;
}

TEST(MeshSlicer, FillsAroundSeveralHolesAndAnIslandInOne) {
  const MeshData ball = HollowBall();
  const double total = Volume(ball);
  constexpr double HEIGHT = 0.02;
  const Plane plane = Plane::FromPointNormal({0, HEIGHT, 0}, VEC3_UP);
  MeshData above;
  MeshData below;
  const SliceResult result = SliceMesh(ball, plane, above, below);
  ASSERT_EQ(result.outcome, SliceOutcome::Cut);
  // All centres lie at y = 0 and the smallest radius is 0.15, so a plane at 0.02 meets all four
  // surfaces: the outer one, two hollows and the loose ball.
  EXPECT_EQ(result.capLoops, 4u);
  EXPECT_TRUE(IsClosed(above));
  EXPECT_TRUE(IsClosed(below));
  EXPECT_NEAR(Volume(above) + Volume(below), total, 1e-4);
  const auto disc = [](double r) { return PI * (r * r - HEIGHT * HEIGHT); };
  // Hollows take area away and the island gives some back: π · (0.9996 - 2 · 0.0896 + 0.0221) ≈
  // 2.647.
  const double expected = disc(1.0) - 2.0 * disc(0.3) + disc(0.15);
  EXPECT_NEAR(Area(above, 1) / expected, 1.0, 5e-3);
  EXPECT_NEAR(Area(below, 1) / expected, 1.0, 5e-3);
  ExpectOnSide(above, plane, 1.0f);
  ExpectOnSide(below, plane, -1.0f);
}

TEST(MeshSlicer, KeepsSubMeshesAndInterpolatesAttributes) {
  // Two boxes side by side in sub-meshes 0 and 1, coloured and mapped by height.
  MeshData mesh;
  AppendMesh(mesh, BoxMesh(Vec3(1.0f)), glm::translate(Mat4(1.0f), Vec3(-1, 0, 0)), 0);
  AppendMesh(mesh, BoxMesh(Vec3(1.0f)), glm::translate(Mat4(1.0f), Vec3(1, 0, 0)), 1);
  // Cleared first so that the loop leaves exactly one colour per vertex, whatever AppendMesh put
  // there.
  mesh.colors.clear();
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    // Maps the height from -0.5..0.5 to 0..1. A vertex made by the cut at 0.25 must therefore
    // carry 0.75, which only correct interpolation along the cut edge gives.
    const float y = mesh.positions[i].y + 0.5f;
    mesh.colors.push_back({y, 0.0f, 1.0f - y, 1.0f});
    mesh.uvs[i] = {0.0f, y};
  }
  MeshData above;
  MeshData below;
  const Plane plane = Plane::FromPointNormal({0, 0.25f, 0}, VEC3_UP);
  const SliceResult result = SliceMesh(mesh, plane, above, below);
  ASSERT_EQ(result.outcome, SliceOutcome::Cut);
  EXPECT_EQ(result.capLoops, 2u);
  for (const MeshData* part : {&above, &below}) {
    ASSERT_EQ(part->subMeshes.size(), 3u);
    ASSERT_EQ(part->colors.size(), part->positions.size());
    EXPECT_TRUE(IsClosed(*part));
    for (std::size_t s = 0; s < 2; ++s) {
      ASSERT_FALSE(part->subMeshes[s].empty());
      for (std::uint32_t i : part->subMeshes[s]) {
        // The boxes span x from -1.5 to -0.5 and from 0.5 to 1.5, so the sign of x tells which
        // box, and so which sub-mesh, a vertex came from.
        EXPECT_EQ(part->positions[i].x < 0.0f, s == 0) << "sub-mesh " << s;
        // Side faces carry the height in their colour and UV; the cut keeps it so.
        if (std::abs(part->normals[i].y) < 0.5f) {
          EXPECT_NEAR(part->colors[i].r, part->positions[i].y + 0.5f, 1e-5f);
          EXPECT_NEAR(part->uvs[i].y, part->positions[i].y + 0.5f, 1e-5f);
        }
      }
    }
    // The cap of both boxes, in its own sub-mesh.
    EXPECT_NEAR(Area(*part, 2), 2.0, 1e-5);
  }
}

TEST(MeshSlicer, SkipsBrokenTrianglesAndSurvivesSlivers) {
  MeshData cube = BoxMesh(Vec3(1.0f));
  auto& indices = cube.subMeshes[0];
  indices.insert(indices.end(), {0, 0, 1});     // a corner used twice
  indices.insert(indices.end(), {0, 1, 9999});  // out of range
  // A sliver across the plane: three distinct points along one of the cube's upright edges.
  const auto base = static_cast<std::uint32_t>(cube.positions.size());
  for (float y : {-0.5f, 0.0f, 0.5f}) {
    cube.positions.push_back({0.5f, y, 0.5f});
    cube.normals.push_back(VEC3_FORWARD);
    cube.uvs.emplace_back(0.0f);
  }
  indices.insert(indices.end(), {base, base + 1, base + 2});
  // Adding a sub-mesh may move the others in memory and leave the reference indices dangling, so
  // this has to follow its last use.
  cube.subMeshes.push_back({0, 1});  // a stray tail
  MeshData above;
  MeshData below;
  const SliceResult result =
      SliceMesh(cube, Plane::FromPointNormal(Vec3(0.0f), {0.0f, 1.0f, 0.3f}), above, below);
  ASSERT_EQ(result.outcome, SliceOutcome::Cut);
  EXPECT_EQ(result.skippedTriangles, 3u);
  EXPECT_EQ(result.capLoops, 1u);
  EXPECT_EQ(result.openChains, 0u);
  // The sliver has no area and adds nothing to Volume, so the cube still counts as 1, and a plane
  // through its centre halves it.
  EXPECT_NEAR(Volume(above) + Volume(below), 1.0, 1e-5);
  EXPECT_NEAR(Volume(above), 0.5, 1e-5);
}

TEST(MeshSlicer, OpenMeshIsCutButNotCapped) {
  // A plane mesh is a single sheet: its cut is an open chain that cannot be filled.
  const MeshData sheet = PlaneMesh(1.0f, 1.0f, 4);
  MeshData above;
  MeshData below;
  const SliceResult result =
      SliceMesh(sheet, Plane::FromPointNormal({0.1f, 0, 0}, VEC3_RIGHT), above, below);
  ASSERT_EQ(result.outcome, SliceOutcome::Cut);
  EXPECT_EQ(result.capLoops, 0u);
  EXPECT_EQ(result.openChains, 1u);
  EXPECT_TRUE(above.subMeshes.back().empty());
  EXPECT_NEAR(Area(above, 0) + Area(below, 0), 1.0, 1e-5);
  // The sheet spans x from -0.5 to 0.5, so a cut at 0.1 leaves a strip 0.4 wide above.
  EXPECT_NEAR(Area(above, 0), 0.4, 1e-5);
}

TEST(MeshSlicer, ReusedSlicerGivesTheSameResult) {
  MeshSlicer slicer;
  const MeshData sphere = SphereMesh(0.5f, 24, 16);
  const Plane plane = Plane::FromPointNormal({0, 0.1f, 0}, {0.2f, 1.0f, 0.0f});
  MeshData above;
  MeshData below;
  // Slicing a different mesh first fills the slicer's working state; anything left over would show
  // in the sphere's result.
  slicer.Slice(BoxMesh(Vec3(2.0f)), plane, above, below);
  slicer.Slice(sphere, plane, above, below);
  // A copy, because the next Slice overwrites above.
  const MeshData firstAbove = above;
  slicer.Slice(sphere, plane, above, below);
  // Compared exactly, without tolerance: equal input must give the same vertices in the same
  // order, whether a box or a sphere was sliced before.
  EXPECT_EQ(above.positions, firstAbove.positions);
  EXPECT_EQ(above.subMeshes, firstAbove.subMeshes);
  EXPECT_TRUE(IsClosed(above));
  EXPECT_TRUE(IsClosed(below));
}

}  // namespace
}  // namespace platform
