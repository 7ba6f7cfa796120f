#pragma once

#include "platform/data/registry.h"

namespace platform {

// Makes Path, PathFollower, PathProjector and PathMesh writable in content files:
//   {"type": "Path", "settings": {"interpolation": "Smooth", "closed": false},
//    "points": [{"position": [0, 0, 0], "size": 1, "color": "#FFFFFF", "normal": [0, 1, 0]}]}
//   {"type": "PathFollower", "path": "Road", "followSpeed": 0, "endBehaviour": "Stop"}
//   {"type": "PathMesh", "path": "", "desc": {"profile": "Tube", "sides": 16, "radius": 0.5,
//    "channels": [{"clipFrom": 0, "clipTo": 0.7, "materialIndex": 0}, {...}]}}
//   {"type": "PathMesh", "desc": {"radius": 3}, "roadProfile": {"kerbColor": "#FF6F91"}}
// Points are in the object's own space, so a template's path moves with the object.
void RegisterPathTypes(Registry& registry);

}  // namespace platform
