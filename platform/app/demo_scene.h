#pragma once

#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"
#include "platform/core/scene.h"

namespace platform {

// The render demo: a curved candy road under a gradient sky, lit and shadowed toy obstacles and
// pickups, and a slime tube that sways after the pointer. Also the level-sized scene that the
// render benchmark draws.
struct DemoSceneDesc {
  float roadLength = 160.0f;  // world units along +Z
  int roadRows = 320;         // cross-sections; triangles ≈ rows × 2 × (columns)
  int roadColumns = 8;        // quads across the road surface
  int obstacleCount = 14;     // barriers, pickups and props along the road
  int particleMax = 120;      // the trail's particle budget
  float trailRate = 40.0f;    // trail particles per second (each lives 1.6 s)
  float runnerSpeed = 3.0f;   // units per second along the road; 0: stands still
  std::uint32_t seed = 7;
};

// The demo scenes by name ("render"); false when the name is unknown.
bool IsDemoName(std::string_view name);
// Builds the demo into an empty scene: camera (tagged main), sun, sky, road, props, tube.
void BuildDemoScene(Scene& scene, const DemoSceneDesc& desc = {});

// The road's centre line at distance z: a gentle S-curve in x, flat in y.
Vec3 DemoRoadCenter(float z);

// A closed tube through `centers` with per-point radii, `sides` around, rounded at the top end and
// capped at the bottom. Rebuilds `mesh` in place: once its arrays have grown, no allocation.
void BuildTubeMesh(MeshData& mesh, const std::vector<Vec3>& centers,
                   const std::vector<float>& radii, int sides);

}  // namespace platform
