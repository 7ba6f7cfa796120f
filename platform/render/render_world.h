#pragma once

#include <memory>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"

namespace platform {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

// Distance fog towards the sky's horizon colour, in world units from the camera.
struct FogSettings {
  bool enabled = true;
  float start = 35.0f;
  float end = 140.0f;
};

// What a renderer needs to know of one scene: its running mesh renderers, cameras, lights and
// particle systems (each registers itself while enabled), the sky, the fog and the size in
// pixels of the screen it is drawn on.
class RenderWorld : public SceneSystem {
 public:
  static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";
  static constexpr int DEFAULT_SCREEN_WIDTH = 540;
  static constexpr int DEFAULT_SCREEN_HEIGHT = 960;

  explicit RenderWorld(Scene& scene);
  static RenderWorld& Of(Scene& scene) { return scene.System<RenderWorld>(); }

  // Pixels of the drawable (not window points on a high-DPI screen). Set by the window loop and
  // the off-screen path before each frame.
  int ScreenWidth() const { return _screenWidth; }
  int ScreenHeight() const { return _screenHeight; }
  Vec2 ScreenSize() const;
  // Sizes below 1 pixel are raised to 1 so that projections stay finite.
  void SetScreenSize(int width, int height);

  // The first running camera whose object is tagged "MainCamera", else the first running one.
  Camera* MainCamera() const;
  // The first running light, or nullptr (the renderer then uses a default sun).
  Light* MainLight() const;

  // A "sky" material; nullptr draws the default pastel gradient.
  const std::shared_ptr<Material>& SkyMaterial() const { return _sky; }
  void SetSkyMaterial(std::shared_ptr<Material> sky);

  FogSettings& Fog() { return _fog; }
  const FogSettings& Fog() const { return _fog; }

  const std::vector<MeshRenderer*>& Renderers() const { return _renderers; }
  const std::vector<Camera*>& Cameras() const { return _cameras; }
  const std::vector<Light*>& Lights() const { return _lights; }
  const std::vector<ParticleSystem*>& ParticleSystems() const { return _particles; }

 private:
  // Called by the components themselves from OnEnabled / OnDisabled.
  void Register(MeshRenderer& renderer) { _renderers.push_back(&renderer); }
  void Unregister(MeshRenderer& renderer) { Remove(_renderers, &renderer); }
  void Register(Camera& camera) { _cameras.push_back(&camera); }
  void Unregister(Camera& camera) { Remove(_cameras, &camera); }
  void Register(Light& light) { _lights.push_back(&light); }
  void Unregister(Light& light) { Remove(_lights, &light); }
  void Register(ParticleSystem& system) { _particles.push_back(&system); }
  void Unregister(ParticleSystem& system) { Remove(_particles, &system); }

  template <class T>
  static void Remove(std::vector<T*>& list, T* item) {
    std::erase(list, item);
  }

  std::vector<MeshRenderer*> _renderers;
  std::vector<Camera*> _cameras;
  std::vector<Light*> _lights;
  std::vector<ParticleSystem*> _particles;
  std::shared_ptr<Material> _sky;
  FogSettings _fog;
  int _screenWidth = DEFAULT_SCREEN_WIDTH;
  int _screenHeight = DEFAULT_SCREEN_HEIGHT;

  friend class Camera;
  friend class Light;
  friend class MeshRenderer;
  friend class ParticleSystem;
};

}  // namespace platform
