#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"

namespace platform {

class Material;
class Mesh;
class ParticleSystem;
class RenderWorld;

// Texels along each side of the sun's shadow map.
inline constexpr int SHADOW_MAP_SIZE = 1024;

// One draw: `count` instances of one sub-mesh with one material, whose model matrices are
// FramePlan::instances[first .. first + count).
struct DrawBatch {
  const Mesh* mesh = nullptr;
  std::uint32_t subMesh = 0;
  const Material* material = nullptr;  // nullptr in the shadow pass
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  // Shadow pass only: how much of its shadow the caster casts, 0 to 1 in SHADOW_OPACITY_STEPS
  // steps (its material's alpha), so that a fading object's shadow fades with it.
  float shadowOpacity = 1.0f;
};

// A fading caster's shadow opacity is rounded to this many steps: casters fading together
// still share one draw.
inline constexpr int SHADOW_OPACITY_STEPS = 16;

// The sun as the frame sees it (a default one when the scene has no light).
struct FrameLight {
  Vec3 direction{0.3f, -0.8f, 0.5f};  // unit, the way the light travels
  Color color{1.0f, 0.96f, 0.90f};
  float intensity = 0.72f;
  Color ambientSky{0.56f, 0.58f, 0.70f};
  Color ambientGround{0.44f, 0.38f, 0.42f};
  float shadowStrength = 0.7f;
  Mat4 shadowViewProjection{1.0f};  // world → light clip space
  bool castsShadows = true;
};

// Everything a back end draws in one frame, built from the scene on the CPU by BuildFramePlan:
// culled, batched by mesh + sub-mesh + material, transparent draws sorted far to near. Back ends
// differ only in how they submit it, so the null back end's counts are the GL back end's.
struct FramePlan {
  bool hasCamera = false;
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Mat4 viewProjection{1.0f};
  Vec3 cameraPosition{0.0f};
  Vec3 cameraForward{0.0f, 0.0f, 1.0f};
  float time = 0.0f;

  FrameLight light;
  const Material* sky = nullptr;  // nullptr: the default gradient
  Color fogColor;
  float fogStart = 0.0f;
  float fogEnd = 0.0f;  // 0: no fog

  std::vector<Mat4> instances;
  std::vector<DrawBatch> opaque;
  std::vector<DrawBatch> transparent;  // one instance each, far to near
  std::vector<DrawBatch> shadowCasters;
  std::vector<const ParticleSystem*> particles;  // far to near
  std::uint32_t particleCount = 0;

  std::uint32_t visibleRenderers = 0;
  std::uint32_t culledRenderers = 0;
  std::uint64_t triangles = 0;

  // Working storage kept between frames so that building does not allocate once warm.
  struct Item {
    std::uint64_t key;
    float depth;
    const Mesh* mesh;
    const Material* material;
    std::uint32_t subMesh;
    std::uint32_t matrix;  // index into `matrices`
    bool castShadows;
    float shadowOpacity;  // rounded to SHADOW_OPACITY_STEPS; 0 casts nothing
  };
  std::vector<Item> items;
  std::vector<Mat4> matrices;
  std::vector<std::pair<float, const ParticleSystem*>> particleOrder;
};

// Fills `plan` from the world as its main camera sees it (no camera: an empty plan with
// hasCamera false). Reuses the plan's storage.
void BuildFramePlan(const RenderWorld& world, float time, FramePlan& plan);

}  // namespace platform
