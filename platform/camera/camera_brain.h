#pragma once

#include <vector>

#include "platform/camera/virtual_camera.h"
#include "platform/core/life.h"
#include "platform/core/scene.h"

namespace platform {

// Drives the main camera from the virtual cameras. In its LateFrame (after the physics steps,
// OnFrame, routines and tweens have moved things; SystemOrder::Camera) it updates every
// enabled VirtualCamera, picks the live one (highest priority, then the one enabled last), and
// writes its pose to the output object's transform and its field of view to FieldOfView(), which
// the renderer's Camera reads. A change of live camera is a cut.
class CameraBrain : public SceneSystem {
 public:
  SystemOrder Order() const override { return SystemOrder::Camera; }
  explicit CameraBrain(Scene& /*scene*/) {}

  // The object of the main camera, whose world pose follows the live camera. Held weakly.
  void SetOutput(Object& cameraObject) { _output = Ref<Object>(cameraObject); }
  Object* Output() const { return _output.Get(); }

  // The live camera's vertical field of view in degrees (its last one when none is live).
  float FieldOfView() const { return _pose.fieldOfView; }
  // The pose given to the output in the last frame.
  const CameraPose& Pose() const { return _pose; }
  // The camera whose pose the output has, or nullptr.
  VirtualCamera* LiveCamera() const { return _live.Get(); }

  // The live camera's next update goes without damping.
  void Snap();

  void LateFrame(float deltaSeconds) override;

 private:
  // Enabled cameras register themselves.
  void Register(VirtualCamera& camera);
  void Unregister(VirtualCamera& camera);
  std::uint64_t NextActivationOrder() { return ++_activations; }

  std::vector<Ref<VirtualCamera>> _cameras;
  Ref<VirtualCamera> _live;
  Ref<Object> _output;
  CameraPose _pose;
  std::uint64_t _activations = 0;
  bool _snapNext = false;

  friend class VirtualCamera;
};

}  // namespace platform
