/*
 * Keeps the per-scene state that a renderer asks for: which camera and light count as the main
 * ones, the sky, and the screen size.
 */
#include "platform/render/render_world.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace platform {

RenderWorld::RenderWorld(Scene& /*scene*/) {}

Vec2 RenderWorld::ScreenSize() const {
  return {static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)};
}

void RenderWorld::SetScreenSize(int width, int height) {
  _screenWidth = width < 1 ? 1 : width;
  _screenHeight = height < 1 ? 1 : height;
}

Camera* RenderWorld::MainCamera() const {
  // Components are appended as they register, so among several tagged cameras the one registered
  // earliest wins.
  for (Camera* camera : _cameras) {
    if (camera->Owner().CompareTag(MAIN_CAMERA_TAG)) return camera;
  }
  return _cameras.empty() ? nullptr : _cameras.front();
}

Light* RenderWorld::MainLight() const { return _lights.empty() ? nullptr : _lights.front(); }

void RenderWorld::SetSkyMaterial(std::shared_ptr<Material> sky) {
  // A null sky skips this check and is stored, which brings back the default gradient.
  if (sky && sky->Shader() != SHADER_SKY) {
    LogWarning("render.sky.not_sky",
               "sky material \"{}\" uses shader \"{}\": expected \"sky\"; keeping the old sky",
               sky->Name(), sky->Shader());
    return;
  }
  _sky = std::move(sky);
}

}  // namespace platform
