#pragma once

#include "platform/data/registry.h"

namespace platform {

// Makes Path, PathFollower, PathProjector and PathMesh writable in content files:
//   {"type": "Path", "settings": {"interpolation": "Smooth", "closed": false},
//    "points": [{"position": [0, 0, 0], "size": 1, "color": "#FFFFFF", "normal": [0, 1, 0]}]}
//   {"type": "PathFollower", "path": "Road", "followSpeed": 0, "endBehaviour": "Stop"}
//   {"type": "PathMesh", "path": "", "desc": {"profile": "Tube", "sides": 16, "radius": 0.5,
//    "channels": [{"clipFrom": 0, "clipTo": 0.7, "materialIndex": 0}, {...}]}}
//   "desc": {"radius": 3, "road": {"kerbWidth": 0.12, "kerbColor": "#FF5A8C"}}: a road's
//    cross-section (surface between two kerbs) instead of "profile" and "customProfile"
// Points are in the object's own space, so a template's path moves with the object.
void RegisterPathTypes(Registry& registry);

}  // namespace platform
