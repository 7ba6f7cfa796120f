#pragma once

namespace platform {

class Scene;
struct SceneSettings;

// Gives the scene's physics world the scene file's layer collision matrix: every pair of layers
// collides exactly when the settings say so (pairs the file leaves out collide). Call it after
// LoadScene, before the first physics step.
void ApplySceneSettings(Scene& scene, const SceneSettings& settings);

}  // namespace platform
