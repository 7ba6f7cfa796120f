#pragma once

#include "platform/core/scene.h"

namespace platform {

// Joins the camera rig to the renderer's camera. Each frame, after the CameraBrain has placed
// its output, the main Camera takes the live virtual camera's field of view; a brain with no
// output yet is given the main camera's object. Made by the first Camera that is enabled, so a
// scene with a camera and a rig needs nothing else.
class CameraRigLink : public SceneSystem {
 public:
  // Sits right behind the brain (same order, made after it).
  explicit CameraRigLink(Scene& scene);
  SystemOrder Order() const override { return SystemOrder::Camera; }
  void LateFrame(float deltaSeconds) override;

 private:
  Scene& _scene;
};

}  // namespace platform
