#pragma once

#include "platform/data/registry.h"

namespace platform {

// Makes the renderer's components and the "slimeline-material" format writable in content files:
//   {"type": "MeshRenderer", "mesh": {"primitive": "roundedBox", "size": [1, 1, 1],
//    "radius": 0.1}, "materials": ["materials/candy"], "castShadows": true}
//   {"type": "Camera", "fieldOfView": 60, "near": 0.3, "far": 400}   (tag its object MainCamera)
//   {"type": "Light", "color": "#FFF4E6", "intensity": 0.7, "shadowStrength": 0.7}
//   {"type": "ParticleSystem", "emissionRate": 20, "startLifetime": 1, "burstCount": 30}
//   {"type": "PathMeshRenderer"}   (draws the PathMesh of its object through its MeshRenderer)
//   {"type": "SkySetter", "material": "materials/sky"}
// A mesh is built once for each distinct description, and every renderer that describes it the
// same way shares it; a primitive's parameters and their ranges are listed in content/README.md.
void RegisterRenderTypes(Registry& registry);

}  // namespace platform
