#include "platform/render/camera_rig_link.h"

#include "platform/camera/camera_brain.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/render_world.h"

namespace platform {

CameraRigLink::CameraRigLink(Scene& scene) : _scene(scene) { scene.System<CameraBrain>(); }

void CameraRigLink::LateFrame(float /*deltaSeconds*/) {
  CameraBrain* brain = _scene.FindSystem<CameraBrain>();
  if (!brain || !brain->LiveCamera()) return;
  Camera* camera = RenderWorld::Of(_scene).MainCamera();
  if (!camera) return;
  if (!brain->Output()) {
    brain->SetOutput(camera->Owner());
    // The brain ran before it had an output: this frame's pose is put in place here.
    camera->GetTransform().SetPose(brain->Pose().position, brain->Pose().rotation);
  }
  camera->SetFieldOfView(brain->FieldOfView());
}

}  // namespace platform
