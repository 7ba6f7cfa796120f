#pragma once

namespace platform {

class Registry;

// Makes the camera rig nameable in content files: VirtualCamera and ThirdPersonFollow. Values are
// written through their setters, so a loaded rig is clamped and cut to its targets as the same
// values set in code would be.
void RegisterCameraTypes(Registry& registry);

}  // namespace platform
