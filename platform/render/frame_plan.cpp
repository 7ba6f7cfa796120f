/*
 * Turns the scene into one flat frame of draws. BuildFramePlan resets the plan, takes light, sky
 * and fog from the world, then walks the renderers: each is tested against the camera's frustum
 * and the fog, may swap to its coarser mesh, and leaves one item per drawable sub-mesh. The items
 * are then sorted and merged into batches three times over the same list: opaque, transparent,
 * shadow casters. All three append their matrices to one shared instance array and refer to it by
 * index, so the order of these passes matters. Particle systems are ordered last and on their own.
 */
#include "platform/render/frame_plan.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_world.h"
#include "platform/render/sky.h"

namespace platform {

namespace {

// The six planes that bound a clip volume, in world space when built from a world-to-clip matrix.
// It serves both the camera's view and the shadow map's box.
struct Frustum {
  Vec4 planes[6];

  // GL keeps a point when -w <= x, y, z <= w. Each bound is a sum or difference of matrix rows: x
  // >= -w becomes row3 + row0 >= 0. The normals therefore point inwards. glm stores columns first,
  // so a row is gathered across m[0] to m[3].
  explicit Frustum(const Mat4& m) {
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 + row2;
    planes[5] = row3 - row2;
    // With unit normals, a plane's dot product is a true distance in world units, which
    // SphereVisible compares with a radius.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }

  // Rejects a sphere only when it lies wholly behind one plane. Near a corner a sphere outside the
  // volume can still pass, which costs a needless draw but loses no visible object.
  bool SphereVisible(const Vec3& center, float radius) const {
    for (const Vec4& p : planes) {
      if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
    }
    return true;
  }
};

// Rank of a shader in the opaque order. Shaders not named here share rank 3, where the material id
// still keeps equal materials together.
std::uint32_t ShaderOrder(const Material& material) {
  const std::string& s = material.Shader();
  if (s == SHADER_LIT) return 0;
  if (s == SHADER_PICKUP) return 1;
  if (s == SHADER_SLIME) return 2;
  return 3;
}

// Starts from the defaults of FrameLight with a direction normalised here, and replaces them when
// the scene has a main light. The matrix and castsShadows are left for BuildFramePlan, which knows
// the camera.
FrameLight MakeLight(const RenderWorld& world) {
  FrameLight light;
  light.direction = glm::normalize(Vec3(0.35f, -0.85f, 0.45f));
  if (const Light* sun = world.MainLight()) {
    light.direction = sun->GetTransform().Forward();
    light.color = sun->color;
    light.intensity = sun->intensity;
    light.ambientSky = sun->ambientSky;
    light.ambientGround = sun->ambientGround;
    light.shadowStrength = sun->shadowStrength;
  }
  return light;
}

// An orthographic box around the near part of the view, snapped to whole shadow texels so that
// shadow edges do not crawl as the camera moves.
Mat4 ShadowViewProjection(const Vec3& lightDirection, const Vec3& cameraPosition,
                          const Vec3& cameraForward, float distance) {
  // Half the box's side. With distance 45 the box is 45 wide, its centre 22.5 in front of the
  // camera, and a texel covers 45 / 1024, about 0.044 units.
  const float radius = distance * 0.5f;
  Vec3 center = cameraPosition + cameraForward * radius;
  // A light shining almost straight up or down is nearly parallel to the up axis, which then
  // cannot fix the roll; the forward axis takes its place.
  const Quat rotation =
      LookRotation(lightDirection, std::abs(lightDirection.y) > 0.99f ? VEC3_FORWARD : VEC3_UP);
  const Quat inverse = glm::inverse(rotation);
  Vec3 local = inverse * center;
  const float texel = 2.0f * radius / static_cast<float>(SHADOW_MAP_SIZE);
  // Rounds down in the light's own axes, where texels line up with x and y. At a texel of 0.044, x
  // = 1.0 lies 22.76 texels along and moves to 22 texels, about 0.967.
  local.x = std::floor(local.x / texel) * texel;
  local.y = std::floor(local.y / texel) * texel;
  center = rotation * local;
  // The eye stands three radii back and the depth range is six, so the box's centre falls in the
  // middle of the depth range and casters well towards the light still fit.
  const Vec3 eye = center - lightDirection * (radius * 3.0f);
  const Mat4 view = glm::mat4_cast(inverse) * glm::translate(Mat4(1.0f), -eye);
  const Mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 6.0f);
  return projection * view;
}

// A caster's material alpha in whole steps; an object faded below half a step casts nothing.
float ShadowOpacity(const Material& material) {
  // Clamped first, so the result stays within 0 to 1. Alpha 0.52 gives 8.32 steps, rounded to 8,
  // hence 0.5; alpha 0.03 gives 0.48 steps, hence 0.
  const float alpha = std::clamp(material.BaseColor().a, 0.0f, 1.0f);
  return std::round(alpha * SHADOW_OPACITY_STEPS) / static_cast<float>(SHADOW_OPACITY_STEPS);
}

}  // namespace

// The plan keeps plain pointers to meshes, materials and particle systems, so these must outlive
// its use.
void BuildFramePlan(const RenderWorld& world, float time, FramePlan& plan) {
  // Clearing keeps each vector's capacity, which is what lets a warmed-up plan be rebuilt without
  // allocating.
  plan.instances.clear();
  plan.opaque.clear();
  plan.transparent.clear();
  plan.shadowCasters.clear();
  plan.particles.clear();
  plan.items.clear();
  plan.matrices.clear();
  plan.particleOrder.clear();
  plan.particleCount = 0;
  plan.visibleRenderers = 0;
  plan.culledRenderers = 0;
  plan.triangles = 0;
  plan.time = time;

  const Camera* camera = world.MainCamera();
  plan.hasCamera = camera != nullptr;
  // Sky, light and fog are set before the return below, so a frame without a camera still has a
  // colour to clear to.
  plan.sky = world.SkyMaterial().get();
  plan.light = MakeLight(world);
  plan.fogColor = plan.sky ? plan.sky->GetColor("_HorizonColor") : DEFAULT_SKY_HORIZON;
  plan.fogStart = world.Fog().enabled ? world.Fog().start : 0.0f;
  plan.fogEnd = world.Fog().enabled ? world.Fog().end : 0.0f;
  if (!camera) return;

  plan.view = camera->ViewMatrix();
  plan.projection = camera->ProjectionMatrix();
  plan.viewProjection = plan.projection * plan.view;
  plan.cameraPosition = camera->GetTransform().Position();
  plan.cameraForward = camera->GetTransform().Forward();
  float shadowDistance = 45.0f;
  if (const Light* sun = world.MainLight()) shadowDistance = sun->shadowDistance;
  plan.light.castsShadows = plan.light.shadowStrength > 0.0f && shadowDistance > 0.0f;
  if (plan.light.castsShadows) {
    plan.light.shadowViewProjection = ShadowViewProjection(
        plan.light.direction, plan.cameraPosition, plan.cameraForward, shadowDistance);
  }

  const Frustum frustum(plan.viewProjection);
  // Whatever lies wholly beyond the end of the fog would be drawn in the fog colour over a sky
  // of the same colour: it is culled like anything past the far plane.
  const float fogCull = plan.fogEnd > 0.0f ? plan.fogEnd : std::numeric_limits<float>::max();
  // With shadows off this is built from the identity matrix of a fresh FrameLight; its result is
  // not consulted then, as castsShadows is tested first.
  const Frustum shadowBox(plan.light.shadowViewProjection);
  for (const MeshRenderer* renderer : world.Renderers()) {
    const Mesh* mesh = renderer->GetMesh().get();
    if (!mesh || mesh->Data().positions.empty() || renderer->SharedMaterials().empty()) continue;
    const Mat4& model = renderer->GetTransform().LocalToWorld();
    const Bounds& bounds = mesh->LocalBounds();
    const Vec3 center(model * Vec4(bounds.Center(), 1.0f));
    // The matrix's first three columns are the scaled axes. Taking the longest keeps the sphere
    // large enough under uneven scale: extents (1, 2, 2) have length 3, and a largest scale of 2
    // gives radius 6.
    const float scale = std::max(
        {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float radius = glm::length(bounds.Extents()) * scale;
    if (!frustum.SphereVisible(center, radius) ||
        glm::distance(center, plan.cameraPosition) - radius > fogCull) {
      ++plan.culledRenderers;
      continue;
    }
    // Only what stands inside the shadow map's box can cast into it.
    const bool casts = renderer->CastShadows() && plan.light.castsShadows &&
                       shadowBox.SphereVisible(center, radius);
    ++plan.visibleRenderers;
    // Culling above used the full mesh's bounds; only the geometry drawn changes here, so the
    // sub-meshes must be read after this swap.
    if (const Mesh* lod = renderer->LodMesh().get();
        lod && !lod->Data().positions.empty() &&
        glm::distance(center, plan.cameraPosition) > renderer->LodDistance()) {
      mesh = lod;
    }
    // One matrix per renderer, shared by its sub-meshes through this index.
    const auto matrix = static_cast<std::uint32_t>(plan.matrices.size());
    plan.matrices.push_back(model);
    const float depth = glm::dot(center - plan.cameraPosition, plan.cameraForward);
    const auto& subMeshes = mesh->Data().subMeshes;
    for (std::uint32_t s = 0; s < subMeshes.size(); ++s) {
      if (subMeshes[s].empty()) continue;
      const Material* material = renderer->MaterialFor(s);
      if (!material) continue;
      plan.items.push_back({0, depth, mesh, material, s, matrix, casts, ShadowOpacity(*material)});
    }
  }

  // Opaque: grouped by shader, then material, then mesh, so equal runs become one instanced draw.
  auto opaqueEnd =
      std::partition(plan.items.begin(), plan.items.end(),
                     [](const FramePlan::Item& i) { return !i.material->IsTransparent(); });
  // Sorting must put equal mesh, sub-mesh and material side by side, because the loop below merges
  // neighbours only.
  std::sort(plan.items.begin(), opaqueEnd, [](const FramePlan::Item& a, const FramePlan::Item& b) {
    const std::uint32_t sa = ShaderOrder(*a.material), sb = ShaderOrder(*b.material);
    if (sa != sb) return sa < sb;
    if (a.material->Id() != b.material->Id()) return a.material->Id() < b.material->Id();
    if (a.mesh->Id() != b.mesh->Id()) return a.mesh->Id() < b.mesh->Id();
    return a.subMesh < b.subMesh;
  });
  // Far to near by the depth of each object's bounds centre, so that nearer surfaces blend over
  // farther ones.
  std::sort(opaqueEnd, plan.items.end(),
            [](const FramePlan::Item& a, const FramePlan::Item& b) { return a.depth > b.depth; });

  for (auto it = plan.items.begin(); it != opaqueEnd; ++it) {
    plan.triangles += it->mesh->Data().subMeshes[it->subMesh].size() / 3;
    DrawBatch* last = plan.opaque.empty() ? nullptr : &plan.opaque.back();
    if (!last || last->mesh != it->mesh || last->subMesh != it->subMesh ||
        last->material != it->material) {
      // A batch opens empty at the current end of the instance array; the matrices pushed next
      // become its run. The pointer is taken again because push_back may move the batches.
      plan.opaque.push_back({it->mesh, it->subMesh, it->material,
                             static_cast<std::uint32_t>(plan.instances.size()), 0});
      last = &plan.opaque.back();
    }
    plan.instances.push_back(plan.matrices[it->matrix]);
    ++last->count;
  }
  for (auto it = opaqueEnd; it != plan.items.end(); ++it) {
    plan.triangles += it->mesh->Data().subMeshes[it->subMesh].size() / 3;
    // One draw per item: merging equal materials here could break the depth order.
    plan.transparent.push_back({it->mesh, it->subMesh, it->material,
                                static_cast<std::uint32_t>(plan.instances.size()), 1});
    plan.instances.push_back(plan.matrices[it->matrix]);
  }

  // Shadow casters need only the geometry and how faded they are: batched by mesh, sub-mesh and
  // opacity alone.
  if (plan.light.castsShadows) {
    // This reorders the items and ends the opaque and transparent split, so it has to come after
    // both loops above have read them.
    auto castersEnd = std::partition(
        plan.items.begin(), plan.items.end(),
        [](const FramePlan::Item& i) { return i.castShadows && i.shadowOpacity > 0.0f; });
    std::sort(plan.items.begin(), castersEnd,
              [](const FramePlan::Item& a, const FramePlan::Item& b) {
                if (a.mesh->Id() != b.mesh->Id()) return a.mesh->Id() < b.mesh->Id();
                if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
                if (a.shadowOpacity != b.shadowOpacity) return a.shadowOpacity > b.shadowOpacity;
                return a.matrix < b.matrix;
              });
    for (auto it = plan.items.begin(); it != castersEnd; ++it) {
      DrawBatch* last = plan.shadowCasters.empty() ? nullptr : &plan.shadowCasters.back();
      // One instance per object, even when several of its sub-meshes share the batch.
      if (!last || last->mesh != it->mesh || last->subMesh != it->subMesh ||
          last->shadowOpacity != it->shadowOpacity) {
        plan.shadowCasters.push_back({it->mesh, it->subMesh, nullptr,
                                      static_cast<std::uint32_t>(plan.instances.size()), 0,
                                      it->shadowOpacity});
        last = &plan.shadowCasters.back();
      }
      plan.instances.push_back(plan.matrices[it->matrix]);
      ++last->count;
    }
  }

  for (const ParticleSystem* system : world.ParticleSystems()) {
    if (system->ParticleCount() == 0) continue;
    // Systems are ordered by the depth of their own position; the order of particles inside a
    // system is left as it is.
    const float depth =
        glm::dot(system->GetTransform().Position() - plan.cameraPosition, plan.cameraForward);
    plan.particleOrder.emplace_back(depth, system);
    plan.particleCount += static_cast<std::uint32_t>(system->ParticleCount());
  }
  std::sort(plan.particleOrder.begin(), plan.particleOrder.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, system] : plan.particleOrder) plan.particles.push_back(system);
}

}  // namespace platform
