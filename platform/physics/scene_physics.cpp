/*
 * Copies the layer collision settings into the scene's physics world, pair by pair.
 */
#include "platform/physics/scene_physics.h"

#include "platform/data/scene_loader.h"
#include "platform/physics/physics_world.h"

namespace platform {

void ApplySceneSettings(Scene& scene, const SceneSettings& settings) {
  PhysicsWorld& world = scene.System<PhysicsWorld>();
  for (int a = 0; a < Scene::MAX_LAYERS; ++a) {
    // Starting at a visits each pair once, a layer with itself included.
    for (int b = a; b < Scene::MAX_LAYERS; ++b) {
      world.SetLayersCollide(a, b, settings.LayersCollide(a, b));
    }
  }
}

}  // namespace platform
