/*
 * Lays out a curved road scene and drives a swaying tube along it. DemoRoadCenter is the one path
 * that the road mesh, the props, the chest and the tube follow, and RoadTangent gives its
 * direction. BuildDemoScene creates the objects once and hands PointerTube the body mesh, together
 * with the hat, camera and trail that it moves. From then on PointerTube works frame by frame: it
 * advances along the path, reads the pointer, refills the shared body mesh through BuildTubeMesh
 * and poses the other three to match.
 */
#include "platform/app/demo_scene.h"

#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>
#include <memory>
#include <span>

#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_world.h"
#include "platform/render/sky.h"

namespace platform {

namespace {

constexpr float ROAD_HALF_WIDTH = 3.2f;
constexpr float KERB_WIDTH = 0.45f;
constexpr float KERB_HEIGHT = 0.18f;
constexpr float KERB_STRIPE = 1.6f;  // length of one kerb colour

// Candy colours, sRGB-ish values shown as they are.
constexpr Color PINK{1.0f, 0.45f, 0.62f};
constexpr Color CORAL{1.0f, 0.55f, 0.42f};
constexpr Color MINT{0.40f, 0.90f, 0.72f};
constexpr Color LILAC{0.70f, 0.56f, 1.0f};
constexpr Color LEMON{1.0f, 0.86f, 0.30f};
constexpr Color SKY_BLUE{0.38f, 0.74f, 1.0f};
constexpr Color ROAD{0.93f, 0.91f, 0.96f};
constexpr Color SLIME{0.36f, 0.92f, 0.45f};
constexpr Color SHIRT{0.30f, 0.55f, 1.0f};

// Asks for a new material on every call, so objects meant to share one must be given the same
// returned pointer, as the props below are.
std::shared_ptr<Material> Lit(const Color& color, float smoothness,
                              std::string_view shader = SHADER_LIT) {
  auto m = Material::Create(shader);
  m->SetBaseColor(color);
  m->SetFloat("_Smoothness", smoothness);
  return m;
}

// Takes the direction from two centre points one unit apart in z. That z difference keeps the
// vector from being zero, and the flat path keeps it level, so its cross product with up can be
// normalised too.
Vec3 RoadTangent(float z) {
  return glm::normalize(DemoRoadCenter(z + 0.5f) - DemoRoadCenter(z - 0.5f));
}

// Adds quad (a, b, c, d), given in order around its edge, as two triangles wound so that they
// face the way its vertex normals point.
void AddQuad(MeshData& mesh, std::size_t sub, std::uint32_t a, std::uint32_t b, std::uint32_t c,
             std::uint32_t d) {
  const Vec3 face =
      glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
  // The left and right kerbs are mirrored, so the same corner order faces opposite ways on them.
  // Comparing the face with the summed corner normals picks the winding, and callers only need to
  // list the corners around the edge.
  const Vec3 wanted = mesh.normals[a] + mesh.normals[b] + mesh.normals[c] + mesh.normals[d];
  auto& out = mesh.subMeshes[sub];
  if (glm::dot(face, wanted) >= 0.0f) {
    out.insert(out.end(), {a, b, c, a, c, d});
  } else {
    out.insert(out.end(), {a, c, b, a, d, c});
  }
}

// The road ribbon: sub-mesh 0 the surface, sub-mesh 1 the raised kerbs striped in two colours
// (vertex colours), sub-mesh 2 the sides under the surface. Each is a profile across the road
// (side, height, normal) swept along the centre line.
MeshData RoadMesh(const DemoSceneDesc& desc) {
  struct ProfilePoint {
    float side;
    float height;
    Vec2 normal;  // (side, up)
    std::size_t subMesh;
    bool kerbColour;
  };
  std::vector<ProfilePoint> profile;
  const int columns = std::max(desc.roadColumns, 1);
  // The kerb lies outside the surface: 3.2 + 0.45 puts its outer edge 3.65 from the centre line.
  const float kerbOut = ROAD_HALF_WIDTH + KERB_WIDTH;
  for (float sign : {-1.0f, 1.0f}) {
    // Outer wall down to the ground, kerb outer side, kerb top, kerb inner side.
    profile.push_back({sign * kerbOut, -0.9f, {sign, 0}, 2, false});
    profile.push_back({sign * kerbOut, 0.0f, {sign, 0}, 2, false});
    // Repeats the point before it with another sub-mesh and colour rule. The kerb corners below
    // are doubled as well, once per normal, so that the edges shade sharply instead of being
    // smoothed.
    profile.push_back({sign * kerbOut, 0.0f, {sign, 0}, 1, true});
    profile.push_back({sign * kerbOut, KERB_HEIGHT, {sign, 0}, 1, true});
    profile.push_back({sign * kerbOut, KERB_HEIGHT, {0, 1}, 1, true});
    profile.push_back({sign * ROAD_HALF_WIDTH, KERB_HEIGHT, {0, 1}, 1, true});
    profile.push_back({sign * ROAD_HALF_WIDTH, KERB_HEIGHT, {-sign, 0}, 1, true});
    profile.push_back({sign * ROAD_HALF_WIDTH, 0.0f, {-sign, 0}, 1, true});
  }
  const std::size_t surfaceStart = profile.size();
  // One more point than columns, since the points are the column edges: 8 columns give 9 points,
  // from -3.2 to 3.2 in steps of 0.8.
  for (int k = 0; k <= columns; ++k) {
    const float u = static_cast<float>(k) / static_cast<float>(columns);
    profile.push_back({Lerp(-ROAD_HALF_WIDTH, ROAD_HALF_WIDTH, u), 0.0f, {0, 1}, 0, false});
  }
  // Pairs of profile points joined by quads.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  // Each side pushed eight points above, so the sides start at 0 and 8. Adding or removing a
  // profile point there means changing these bases and pairs too.
  for (std::size_t base : {std::size_t{0}, std::size_t{8}}) {
    spans.emplace_back(base + 0, base + 1);
    spans.emplace_back(base + 2, base + 3);
    spans.emplace_back(base + 4, base + 5);
    spans.emplace_back(base + 6, base + 7);
  }
  for (std::size_t k = 0; k < static_cast<std::size_t>(columns); ++k) {
    spans.emplace_back(surfaceStart + k, surfaceStart + k + 1);
  }

  MeshData mesh;
  mesh.subMeshes.resize(3);
  // At least two rows, because the z step divides by rows - 1 and a quad needs a row at each end.
  const int rows = std::max(desc.roadRows, 2);
  const auto width = static_cast<std::uint32_t>(profile.size());
  for (int r = 0; r < rows; ++r) {
    // Starts 10 units behind the origin, so a road of length 160 runs from z = -10 to z = 150.
    const float z = desc.roadLength * static_cast<float>(r) / static_cast<float>(rows - 1) - 10.0f;
    const Vec3 c = DemoRoadCenter(z);
    const Vec3 side = glm::normalize(glm::cross(VEC3_UP, RoadTangent(z)));
    // The added 100 keeps the fmod argument positive for the rows behind the origin. At z = -10 it
    // is 90 mod 3.2 = 0.4, below 1.6, so the first row is pink.
    const bool stripe = std::fmod(z + 100.0f, 2.0f * KERB_STRIPE) < KERB_STRIPE;
    for (const ProfilePoint& p : profile) {
      mesh.positions.push_back(c + side * p.side + VEC3_UP * p.height);
      mesh.normals.push_back(glm::normalize(side * p.normal.x + VEC3_UP * p.normal.y));
      mesh.uvs.push_back(Vec2(p.side, z * 0.1f));
      Color colour = ROAD;
      if (p.kerbColour) colour = stripe ? PINK : Color::White();
      // The foot of the side wall is darker than its top, and the colour blends between the two
      // vertices.
      if (p.subMesh == 2)
        colour = p.height < 0.0f ? Color(0.80f, 0.66f, 0.82f) : Color(0.93f, 0.82f, 0.92f);
      mesh.colors.push_back(colour);
    }
  }
  for (int r = 0; r + 1 < rows; ++r) {
    const auto row = static_cast<std::uint32_t>(r) * width;
    for (const auto& [i, j] : spans) {
      const auto a = row + static_cast<std::uint32_t>(i);
      const auto b = row + static_cast<std::uint32_t>(j);
      // Vertices are stored row by row, so adding width reaches the same profile point in the next
      // row. The four go around the quad's edge, as AddQuad requires.
      AddQuad(mesh, profile[i].subMesh, a, b, b + width, a + width);
    }
  }
  return mesh;
}

// The slime: a tube from its root on the road to a head that sways after the pointer (or by
// itself when there is none), with a hat on top and a sparkly trail.
class PointerTube final : public Component {
 public:
  // Shares ownership of the mesh but only borrows the three raw pointers, so their objects must
  // outlive this component. Each of the three may be null, and its update is then skipped.
  PointerTube(std::shared_ptr<Mesh> mesh, float speed, Transform* hat, Transform* camera,
              ParticleSystem* trail)
      : _mesh(std::move(mesh)), _speed(speed), _hat(hat), _camera(camera), _trail(trail) {}

 protected:
  // The body mesh is created empty, so it gets its first shape here.
  void OnFirstFrame() override { Rebuild(); }
  void OnFrame() override { Rebuild(); }

 private:
  void Rebuild() {
    Scene& scene = GetScene();
    const float time = scene.GetClock().Time();
    _distance += _speed * scene.GetClock().DeltaTime();
    // Wraps back to the start of the path. At the default speed of 3 a full lap takes 40 seconds,
    // and the turning point lies 30 units short of the default road's end at z = 150.
    if (_distance > 120.0f) _distance = 0.0f;
    // The idle motion swings between 0.1 and 1.7, and stays in use when there is no input system
    // or no pointer.
    float sway = std::sin(time * 1.3f) * 0.8f + 0.9f;
    float lift = 0.0f;
    if (const Input* input = scene.FindSystem<Input>(); input && input->Pointer().present) {
      const Vec2 screen = RenderWorld::Of(scene).ScreenSize();
      // Across the screen's width the sway goes from -2.5 to 2.5. Down its height the lift goes
      // from 0.75 to -0.75, which makes the body between 3.35 and 1.85 tall.
      sway = (input->Pointer().position.x / screen.x - 0.5f) * 5.0f;
      lift = (0.5f - input->Pointer().position.y / screen.y) * 1.5f;
    }
    // Closes a fifth of the remaining gap per frame, so the body eases towards a jump of the
    // pointer: from 0 with a target of 2.5 it moves to 0.5, 0.9, then 1.22.
    _sway = Lerp(_sway, sway, 0.2f);
    const Vec3 root = DemoRoadCenter(_distance);
    const Vec3 forward = RoadTangent(_distance);
    const Vec3 side = glm::normalize(glm::cross(VEC3_UP, forward));
    const float height = 2.6f + lift;
    _centers.clear();
    _radii.clear();
    constexpr int POINTS = 24;
    for (int i = 0; i < POINTS; ++i) {
      const float f = static_cast<float>(i) / (POINTS - 1);
      // The middle leads, the head lags a little: a soft, jelly-like bend.
      const float bend = _sway * (f * f * (3.0f - 2.0f * f));
      // The factor f pins the root in place and lets the ripple grow to 0.05 at the head.
      // Subtracting f * 4 delays the upper points, so the ripple travels up the body.
      const float wobble = std::sin(time * 6.0f - f * 4.0f) * 0.05f * f;
      _centers.push_back(root + side * (bend + wobble) + VEC3_UP * (f * height + 0.05f));
      // Tapers from 0.55 at the root to 0.43 at the head, with a slight bulge at mid-height.
      _radii.push_back(0.55f - 0.12f * f + 0.05f * std::sin(f * PI));
    }
    // Refills the mesh that the body's MeshRenderer was also given, so no new mesh is handed over.
    // MarkChanged comes after the arrays are complete.
    BuildTubeMesh(_mesh->EditData(), _centers, _radii, 20);
    _mesh->MarkChanged();
    if (_hat) {
      const Vec3 top = _centers.back();
      // Measures the lean over the last two segments, which is steadier than one. The hat's origin
      // then goes 0.28 along it from the last centre, inside the rounded head of radius 0.43.
      const Vec3 axis = glm::normalize(_centers.back() - _centers[_centers.size() - 3]);
      _hat->SetPose(top + axis * 0.28f, glm::rotation(VEC3_UP, axis) * Euler(0, 20, 0));
    }
    if (_trail) _trail->GetTransform().SetPosition(root + VEC3_UP * 0.15f - forward * 0.4f);
    if (_camera) {
      // Behind and above the body, looking a little ahead of it.
      const Vec3 eye = root - forward * 7.0f + VEC3_UP * 4.6f + side * (_sway * 0.25f);
      const Vec3 target = root + forward * 6.0f + VEC3_UP * 1.6f;
      _camera->SetPose(eye, LookRotation(target - eye));
    }
  }

  std::shared_ptr<Mesh> _mesh;
  float _speed;
  Transform* _hat;
  Transform* _camera;
  ParticleSystem* _trail;
  float _distance = 6.0f;
  float _sway = 0.0f;
  std::vector<Vec3> _centers;
  std::vector<float> _radii;
};

// A xorshift step that advances the caller's state, so results depend on the order of calls. The
// state must not be zero, which would stay zero forever. The top 24 bits divided by 2^24 fit a
// float exactly and give a value from 0 up to but not including 1.
float Hash01(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

bool IsDemoName(std::string_view name) { return name == "render"; }

// Sums a wide and a short wave, so x stays within 7 units of zero. Changing the curve moves the
// road and what stands on it together.
Vec3 DemoRoadCenter(float z) {
  return {5.0f * std::sin(z * 0.035f) + 2.0f * std::sin(z * 0.09f + 1.0f), 0.0f, z};
}

// Writes the flat bottom cap first, then a ring per centre, then the rings of the rounded head.
// With 24 centres and 20 sides that is 1 + 21 + 30 * 21 = 652 vertices. Too few centres or radii
// end the call right after the clearing.
void BuildTubeMesh(MeshData& mesh, const std::vector<Vec3>& centers,
                   const std::vector<float>& radii, int sides) {
  mesh.Clear();
  if (mesh.subMeshes.empty()) mesh.subMeshes.resize(1);
  if (centers.size() < 2 || radii.size() < centers.size()) return;
  sides = std::max(sides, 3);
  constexpr int CAP_RINGS = 6;
  // The first vertex of a ring is repeated at its end, so that u can run from 0 to 1 without a
  // jump back at the seam.
  const auto ring = static_cast<std::uint32_t>(sides + 1);
  auto& indices = mesh.subMeshes[0];
  // Parallel transport keeps the rings from twisting along the bends.
  Vec3 tangent = glm::normalize(centers[1] - centers[0]);
  // Any vector not parallel to the tangent would do to find a perpendicular. Near the z axis the
  // cross product with forward would almost vanish, so right is used there.
  Vec3 normal = std::abs(tangent.z) < 0.9f ? glm::normalize(glm::cross(tangent, VEC3_FORWARD))
                                           : glm::normalize(glm::cross(tangent, VEC3_RIGHT));
  auto pushRing = [&](const Vec3& c, float r, const Vec3& t, const Vec3& n, float along,
                      float capAngle) {
    const Vec3 b = glm::cross(n, t);
    for (int j = 0; j <= sides; ++j) {
      // The modulo gives the seam's last vertex exactly the position of the first, so rounding
      // cannot open a crack.
      const float a = 2.0f * PI * static_cast<float>(j % sides) / static_cast<float>(sides);
      const Vec3 radial = n * std::cos(a) + b * std::sin(a);
      mesh.positions.push_back(c + radial * r);
      // A cap angle of 0 leaves the normal pointing straight outward, and a quarter turn points it
      // along the tube.
      mesh.normals.push_back(glm::normalize(radial * std::cos(capAngle) + t * std::sin(capAngle)));
      mesh.uvs.push_back(Vec2(static_cast<float>(j) / static_cast<float>(sides), along));
    }
  };
  // Bottom cap: a fan around the first centre, facing back along the tube.
  mesh.positions.push_back(centers[0]);
  mesh.normals.push_back(-tangent);
  mesh.uvs.push_back(Vec2(0.5f, 0.0f));
  pushRing(centers[0], radii[0], tangent, normal, 0.0f, 0.0f);
  // Makes the cap flat by turning its ring normals backwards. This must happen before the body
  // rings are added, or their normals would be overwritten too.
  for (auto& n : std::span(mesh.normals).subspan(1)) n = -tangent;
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
    indices.insert(indices.end(), {0u, 1u + j, 2u + j});
  }
  // The body starts with its own copy of the first ring, because these vertices need outward
  // normals where the cap's point backwards.
  const auto bodyStart = static_cast<std::uint32_t>(mesh.positions.size());
  std::size_t rings = 0;
  for (std::size_t i = 0; i < centers.size(); ++i) {
    const Vec3 next = i + 1 < centers.size() ? centers[i + 1] : centers[i];
    const Vec3 prev = i > 0 ? centers[i - 1] : centers[i];
    // Uses the neighbours on both sides, or one at the ends. If they coincide there is no
    // direction to take, so the previous tangent is kept.
    const Vec3 t = glm::length(next - prev) > 1e-6f ? glm::normalize(next - prev) : tangent;
    // Removes the part of the old normal that lies along the new tangent, which carries the ring's
    // orientation over with the least turn.
    normal = glm::normalize(normal - t * glm::dot(normal, t));
    tangent = t;
    pushRing(centers[i], radii[i], tangent, normal, static_cast<float>(i), 0.0f);
    ++rings;
  }
  // A round head: rings closing in over a quarter circle.
  for (int k = 1; k <= CAP_RINGS; ++k) {
    const float angle = static_cast<float>(k) / CAP_RINGS * PI * 0.5f;
    const float r = radii[centers.size() - 1];
    // The rings advance by the sine and shrink by the cosine: at k = 3, or 45 degrees, both are
    // 0.71 of the radius. The last radius is set to 0 outright because the float cosine of a
    // quarter turn is not exactly zero.
    pushRing(centers.back() + tangent * (std::sin(angle) * r),
             k == CAP_RINGS ? 0.0f : std::cos(angle) * r, tangent, normal,
             static_cast<float>(centers.size()) + static_cast<float>(k) / CAP_RINGS, angle);
    ++rings;
  }
  for (std::uint32_t i = 0; i + 1 < rings; ++i) {
    // The last ring is a single point, so the second triangle of its quads would have no area and
    // is left out.
    const bool apex = i + 2 == rings;
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
      const std::uint32_t a = bodyStart + i * ring + j;
      const std::uint32_t b = a + 1, c = a + ring, d = c + 1;
      indices.insert(indices.end(), {a, c, b});
      if (!apex) indices.insert(indices.end(), {b, c, d});
    }
  }
}

void BuildDemoScene(Scene& scene, const DemoSceneDesc& desc) {
  Scene::Batch batch(scene);
  RenderWorld& world = RenderWorld::Of(scene);
  world.SetSkyMaterial(MakeSkyMaterial(Color(0.35f, 0.62f, 1.0f), Color(1.0f, 0.82f, 0.90f),
                                       Color(0.96f, 0.74f, 0.86f)));
  // Fog is complete at 110, before the camera's far plane at 150, so distant objects fade out
  // before they are cut off.
  world.Fog() = FogSettings{.enabled = true, .start = 25.0f, .end = 110.0f};

  Object& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetRotation(LookRotation(glm::normalize(Vec3(0.45f, -0.8f, 0.35f))));
  Light& light = sun.AddComponent<Light>();
  light.shadowDistance = 40.0f;

  Object& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag(RenderWorld::MAIN_CAMERA_TAG);
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.SetFieldOfView(55.0f);
  camera.SetClipPlanes(0.3f, 150.0f);

  Object& road = scene.CreateObject("Road");
  auto roadMesh = std::make_shared<Mesh>(RoadMesh(desc));
  // Materials go by sub-mesh: surface, kerbs, sides. They are white because RoadMesh puts the
  // colours in the vertices.
  auto& roadRenderer = road.AddComponent<MeshRenderer>(
      roadMesh,
      std::vector<std::shared_ptr<Material>>{Lit(Color::White(), 0.25f), Lit(Color::White(), 0.55f),
                                             Lit(Color::White(), 0.1f)});
  roadRenderer.SetCastShadows(false);

  Object& ground = scene.CreateObject("Ground");
  ground.GetTransform().SetPosition(Vec3(0.0f, -2.5f, desc.roadLength * 0.5f));
  auto& groundRenderer = ground.AddComponent<MeshRenderer>(
      // Unlit: nothing shades a flat meadow far below the road, so it skips the lighting cost.
      std::make_shared<Mesh>(PlaneMesh(600.0f, 600.0f, 1)),
      Lit(Color(0.55f, 0.88f, 0.76f), 0.0f, SHADER_UNLIT));
  groundRenderer.SetCastShadows(false);

  // Shared meshes and materials: the renderer draws each pair as one instanced batch.
  // Phone-game budgets: a few hundred triangles per prop near the camera, a quarter of that
  // beyond LOD_DISTANCE.
  constexpr float LOD_DISTANCE = 30.0f;
  struct Prop {
    std::shared_ptr<Mesh> near;
    std::shared_ptr<Mesh> far;
  };
  auto prop = [](MeshData near, MeshData far) {
    return Prop{std::make_shared<Mesh>(std::move(near)), std::make_shared<Mesh>(std::move(far))};
  };
  const Prop barrierMesh = prop(RoundedBoxMesh(Vec3(2.6f, 0.9f, 0.7f), 0.3f, 2),
                                RoundedBoxMesh(Vec3(2.6f, 0.9f, 0.7f), 0.3f, 1));
  const Prop pillarMesh = prop(CapsuleMesh(0.35f, 2.2f, 16, 4), CapsuleMesh(0.35f, 2.2f, 8, 2));
  const Prop gemMesh = prop(GemMesh(), GemMesh());
  const Prop ballMesh = prop(SphereMesh(0.6f, 16, 10), SphereMesh(0.6f, 8, 5));
  const Prop coneMesh = prop(ConeMesh(0.45f, 1.1f, 16), ConeMesh(0.45f, 1.1f, 8));
  const Prop ringMesh = prop(TorusMesh(0.9f, 0.22f, 20, 8), TorusMesh(0.9f, 0.22f, 10, 4));
  auto place = [&](Object& o, const Prop& p, std::shared_ptr<Material> material) {
    o.AddComponent<MeshRenderer>(p.near, std::move(material)).SetLod(p.far, LOD_DISTANCE);
  };
  const std::shared_ptr<Material> candy[] = {Lit(PINK, 0.7f), Lit(CORAL, 0.7f), Lit(LILAC, 0.7f),
                                             Lit(SKY_BLUE, 0.7f)};
  auto gemMaterial = Lit(Color(0.35f, 0.95f, 0.95f), 0.9f, SHADER_PICKUP);
  gemMaterial->SetColor("_EmissionColor", Color(0.05f, 0.18f, 0.2f));
  auto lemonMaterial = Lit(LEMON, 0.8f);
  auto mintMaterial = Lit(MINT, 0.6f);

  // Hash01 would return only zeros from a zero state, so seed 0 is replaced by 1.
  std::uint32_t random = desc.seed ? desc.seed : 1u;
  const int count = std::max(desc.obstacleCount, 0);
  for (int i = 0; i < count; ++i) {
    // Spaces the props evenly: with the default 160 units and 14 props they stand 10 apart, from z
    // = 12 to z = 142.
    const float z = 12.0f + (desc.roadLength - 20.0f) * static_cast<float>(i) /
                                static_cast<float>(std::max(count, 1));
    const Vec3 c = DemoRoadCenter(z);
    const Vec3 forward = RoadTangent(z);
    const Vec3 side = glm::normalize(glm::cross(VEC3_UP, forward));
    const Quat facing = LookRotation(forward);
    // Drawn for every prop, even where the case ignores it, and lies between -1.5 and 1.5. Adding
    // or removing a draw in one case shifts the random placement of the props after it.
    const float lane = (Hash01(random) - 0.5f) * 3.0f;
    Object& o = scene.CreateObject("Prop");
    switch (i % 6) {
      case 0:
      case 3: {  // a barrier bar across one side, on two posts
        // Props 0 and 12 go to the negative side, and 3, 6 and 9 to the positive one.
        const float x = (i % 12 == 0 ? -1.0f : 1.0f) * 1.2f;
        o.GetTransform().SetPose(c + side * x + VEC3_UP * 0.45f, facing);
        place(o, barrierMesh, candy[(i / 3) % 4]);
        break;
      }
      case 1: {  // a bobbing pickup gem
        o.GetTransform().SetPose(c + side * lane + VEC3_UP * 0.9f,
                                 facing * Euler(0.0f, Hash01(random) * 90.0f, 0.0f));
        place(o, gemMesh, gemMaterial);
        break;
      }
      case 2: {  // a candy pillar at the kerb
        const float s = Hash01(random) < 0.5f ? -1.0f : 1.0f;
        // Stands 4.4 from the centre line, clear of the kerb's outer edge at 3.65.
        o.GetTransform().SetPose(c + side * (s * (ROAD_HALF_WIDTH + 1.2f)) + VEC3_UP * 1.1f,
                                 facing);
        place(o, pillarMesh, candy[(i + 1) % 4]);
        break;
      }
      case 4: {  // a ball and a cone
        o.GetTransform().SetPose(c + side * lane + VEC3_UP * 0.6f, facing);
        place(o, ballMesh, lemonMaterial);
        Object& cone = scene.CreateObject("Cone", &o.GetTransform());
        // Being a child of the ball, the cone is placed relative to it: -0.6 cancels the ball's
        // lift, and x takes the opposite sign to the lane.
        cone.GetTransform().SetLocalPosition(Vec3(lane > 0 ? -1.6f : 1.6f, -0.6f, 0.5f));
        place(cone, coneMesh, candy[i % 4]);
        break;
      }
      default: {  // a hoop standing over the road
        o.GetTransform().SetPose(c + VEC3_UP * 1.4f + side * lane * 0.3f, facing);
        o.GetTransform().SetLocalScale(Vec3(1.4f));
        place(o, ringMesh, mintMaterial);
        break;
      }
    }
  }

  // A treasure chest at the end of the road.
  const ChestMeshes chest = ChestMesh();
  Object& chestObject = scene.CreateObject("Chest");
  const float chestZ = desc.roadLength - 14.0f;
  // Four units before the end of the road, turned to face back along it.
  chestObject.GetTransform().SetPose(DemoRoadCenter(chestZ), LookRotation(-RoadTangent(chestZ)));
  chestObject.GetTransform().SetLocalScale(Vec3(1.6f));
  auto wood = Lit(Color(0.85f, 0.45f, 0.30f), 0.3f);
  auto gold = Lit(Color(1.0f, 0.80f, 0.25f), 0.9f);
  gold->SetColor("_EmissionColor", Color(0.15f, 0.10f, 0.0f));
  chestObject.AddComponent<MeshRenderer>(std::make_shared<Mesh>(chest.base),
                                         std::vector<std::shared_ptr<Material>>{wood, gold});
  Object& lid = scene.CreateObject("Lid", &chestObject.GetTransform());
  // The lid's origin is placed at the hinge, so this rotation swings it open there. As a child it
  // also takes on the chest's scale.
  lid.GetTransform().SetLocalPose(chest.lidHinge, Euler(-35.0f, 0.0f, 0.0f));
  lid.AddComponent<MeshRenderer>(std::make_shared<Mesh>(chest.lid),
                                 std::vector<std::shared_ptr<Material>>{wood, gold});

  // The slime, its shirt-coloured hat and its trail.
  Object& hat = scene.CreateObject("Hat");
  hat.GetTransform().SetLocalScale(Vec3(0.9f));
  hat.AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(HatMesh()),
      std::vector<std::shared_ptr<Material>>{Lit(SHIRT, 0.4f), Lit(LEMON, 0.6f)});
  Object& trailObject = scene.CreateObject("Trail");
  trailObject.GetTransform().SetRotation(LookRotation(VEC3_UP));
  // At the defaults 40 particles a second living 1.6 seconds make about 64 at once, well within
  // the limit of 120. The gravity vector points up, so they rise.
  ParticleSystemDesc trailDesc{.emissionRate = desc.trailRate,
                               .maxParticles = std::max(desc.particleMax, 1),
                               .startLifetime = 1.6f,
                               .startSpeed = 0.6f,
                               .startSize = 0.45f,
                               .startSizeJitter = 0.4f,
                               .endSizeFactor = 0.1f,
                               .gravity = Vec3(0.0f, 1.0f, 0.0f),
                               .gravityModifier = 0.4f,
                               .shapeRadius = 0.5f,
                               .coneAngle = 60.0f,
                               .seed = desc.seed};
  // Opacity starts and ends at zero, so particles neither pop in nor vanish abruptly.
  trailDesc.colorOverLife =
      Gradient({{0.0f, Color(0.45f, 0.95f, 0.6f)}, {1.0f, Color(1.0f, 0.6f, 0.85f)}},
               {{0.0f, 0.0f}, {0.12f, 0.95f}, {1.0f, 0.0f}});
  auto& trail = trailObject.AddComponent<ParticleSystem>(trailDesc);

  auto slimeMaterial = Lit(SLIME, 0.85f, SHADER_SLIME);
  slimeMaterial->SetColor("_RimColor", Color(0.85f, 1.0f, 0.9f, 0.7f));
  Object& body = scene.CreateObject("Slime");
  auto bodyMesh = std::make_shared<Mesh>();
  body.AddComponent<MeshRenderer>(bodyMesh, slimeMaterial);
  // Added last, since it needs the hat, camera and trail to exist, and given the same mesh as the
  // renderer above.
  body.AddComponent<PointerTube>(bodyMesh, desc.runnerSpeed, &hat.GetTransform(),
                                 &cameraObject.GetTransform(), &trail);
}

}  // namespace platform
