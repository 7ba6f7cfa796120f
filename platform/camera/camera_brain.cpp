#include "platform/camera/camera_brain.h"

#include <algorithm>

#include "platform/camera/camera_impulse.h"
#include "platform/core/object.h"

namespace platform {

void CameraBrain::Snap() { _snapNext = true; }

void CameraBrain::Register(VirtualCamera& camera) {
  for (const Ref<VirtualCamera>& c : _cameras) {
    if (c.Get() == &camera) return;
  }
  _cameras.emplace_back(camera);
}

void CameraBrain::Unregister(VirtualCamera& camera) {
  std::erase_if(_cameras, [&](const Ref<VirtualCamera>& c) { return !c || c.Get() == &camera; });
}

void CameraBrain::LateFrame(float deltaSeconds) {
  std::erase_if(_cameras, [](const Ref<VirtualCamera>& c) { return !c; });
  VirtualCamera* live = nullptr;
  for (const Ref<VirtualCamera>& ref : _cameras) {
    VirtualCamera& c = *ref;
    if (!live || c.Priority() > live->Priority() ||
        (c.Priority() == live->Priority() && c.ActivationOrder() > live->ActivationOrder())) {
      live = &c;
    }
  }
  if (live && _snapNext) live->Snap();
  _snapNext = false;
  // Cameras on standby keep moving too, so that a switch cuts to where they should be.
  // Index loop: an update may not add cameras, but be safe against it.
  for (std::size_t i = 0; i < _cameras.size(); ++i) {
    if (VirtualCamera* c = _cameras[i].Get()) c->UpdatePose(deltaSeconds);
  }
  _live = Ref<VirtualCamera>(live);
  if (!live) return;
  _pose = live->Pose();
  // A kick goes on top of the filmed pose only, never into the camera's own damping.
  if (CameraImpulse* impulse = live->GetComponent<CameraImpulse>();
      impulse && impulse->IsActiveAndEnabled()) {
    _pose = impulse->Apply(_pose, deltaSeconds);
  }
  if (Object* output = _output.Get()) {
    output->GetTransform().SetPose(_pose.position, _pose.rotation);
  }
}

}  // namespace platform
