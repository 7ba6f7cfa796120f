/*
 * Frames the runner and fits the picture to the screen. CameraManager links the tagged camera to
 * the runner's targets, then on each physics step moves those targets and sets the camera
 * distance. ResolutionHandler sets the field of view and the vertical aim of the camera with the
 * same tag, at creation and when the screen size changes. Both hold the camera through a Ref that
 * may be empty, and then leave out the part that needs it.
 */
#include "game/runner/camera_manager.h"

#include <cmath>

#include "game/core/game_data_main.h"
#include "game/core/ui_manager.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace game {
namespace {

constexpr const char* MAIN_CAMERA_TAG = "MainCamera";
// Rates per second: each is multiplied by the step to give the share of the remaining gap to
// close, so 5 with a 0.02 second step closes a tenth of it.
constexpr float FINISH_HORIZONTAL_RATE = 5.0f;
constexpr float FINISH_VERTICAL_RATE = 2.0f;
constexpr float DISTANCE_RATE = 2.0f;
constexpr float LOOK_AT_RATE = 2.0f;

}  // namespace

void CameraManager::PushCameraPoints() {
  platform::Object* cameraObject = GetScene().FindWithTag(MAIN_CAMERA_TAG);
  _cam = cameraObject ? cameraObject->GetComponent<platform::VirtualCamera>() : nullptr;
  platform::VirtualCamera* cam = _cam.Get();
  _followComponent = cam ? cam->Body() : nullptr;
  if (!cam) return;
  cam->SetFollow(_follow ? platform::Ref<platform::Object>(_follow->Owner()) : nullptr);
  cam->SetLookAt(_lookAt ? platform::Ref<platform::Object>(_lookAt->Owner()) : nullptr);
}

void CameraManager::OnFirstFrame() {
  PushCameraPoints();
  if (platform::ThirdPersonFollow* body = _followComponent.Get()) {
    body->SetShoulderOffset(SHOULDER_OFFSET);
  }
}

void CameraManager::OnPhysicsStep() {
  const float step = GetScene().GetClock().DeltaTime();
  // Finish framing adds to body framing rather than replacing it: the distance and the look-at
  // target stay on the body after the finish.
  if (isFinished) FinishFraming(step);
  BodyFraming(step);
}

float CameraManager::WantedDistance(float length) {
  const GameDataMain* tuning = GameDataMain::Default();
  if (!tuning) return 0.0f;
  const float shortest = tuning->minHeight;
  // With minHeight 1, maxHeight 2 and stretchScale 1.5 the span is 2, so a length of 2 gives a
  // fraction of 0.5, halfway between the two distances.
  const float span = tuning->maxHeight * tuning->stretchScale - shortest;
  // A tuning without a span to film over steps from one end to the other.
  const float fraction = span > 1e-6f ? platform::Clamp01((length - shortest) / span)
                                      : (length > shortest ? 1.f : 0.f);
  return platform::Lerp(tuning->camDistanceMin, tuning->camDistanceMax, fraction);
}

void CameraManager::FinishFraming(float step) {
  platform::Transform* follow = _follow.Get();
  platform::Transform* finish = _finishPosition.Get();
  const Player* player = Player::Default();
  PartHolder* parts = player ? player->Parts() : nullptr;
  if (!follow || !finish || !HasAllParts(parts)) return;
  const platform::Vec3 current = follow->Position();
  const platform::Vec3 viewpoint = finish->Position();
  // The finish point's local y serves as a height above the body's root, so the view's height
  // follows the body while x and z come from the point's world position.
  const float rootY = parts->Root()->Position().y;
  follow->SetPosition(
      {platform::LerpClamped(current.x, viewpoint.x, FINISH_HORIZONTAL_RATE * step),
       platform::LerpClamped(current.y, finish->LocalPosition().y + rootY,
                             FINISH_VERTICAL_RATE * step),
       platform::LerpClamped(current.z, viewpoint.z, FINISH_HORIZONTAL_RATE * step)});
}

void CameraManager::BodyFraming(float step) {
  const Player* player = Player::Default();
  PartHolder* parts = player ? player->Parts() : nullptr;
  if (!HasAllParts(parts)) return;
  const platform::Vec3 root = parts->Root()->Position();
  const platform::Vec3 d = parts->Head()->Position() - root;
  const platform::Vec3 midpoint = root + d * 0.5f;
  if (platform::ThirdPersonFollow* body = _followComponent.Get()) {
    body->SetCameraDistance(platform::LerpClamped(
        body->CameraDistance(), WantedDistance(glm::length(d)), DISTANCE_RATE * step));
  }
  platform::Transform* lookAt = _lookAt.Get();
  if (!lookAt) return;
  const UIManager* ui = UIManager::Default();
  if (ui && ui->CurentState() == UIManager::State::Process) {
    lookAt->SetPosition(platform::LerpClamped(lookAt->Position(), midpoint, LOOK_AT_RATE * step));
  } else {
    lookAt->SetPosition(midpoint);
  }
}

float ResolutionHandler::FieldOfViewFor(platform::Vec2 size, float designerFieldOfView) {
  // Written as !(x > 0) so that NaN fails too, and the division below never sees a zero width.
  if (!(size.x > 0.0f) || !(size.y > 0.0f)) return designerFieldOfView;
  const float ratio = size.y / size.x;
  if (ratio > 1.7f && ratio < 1.8f) return 60.0f;
  if (ratio > 2.1f && ratio < 2.2f) return 75.0f;
  return designerFieldOfView;
}

float ResolutionHandler::LookAtScreenYFor(platform::Vec2 size, float fieldOfView) {
  if (!(size.x > 0.0f) || !(size.y > 0.0f) || !(fieldOfView > 0.0f)) return 0.0f;
  const float ratio = size.y / size.x;
  if (ratio <= REFERENCE_ASPECT) return 0.0f;
  // The half-angles down to the bottom edge: this screen's, and a 16:9 one's of the same width.
  const float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f);
  // For 1080 by 2340 at 75 degrees, 37.5 less about 32.2 degrees is a tilt of 5.3; dividing its
  // tangent by halfTan turns it into about 0.12 of half the picture's height.
  const float tilt = std::atan(halfTan) - std::atan(halfTan * REFERENCE_ASPECT / ratio);
  return std::tan(tilt) / halfTan;
}

void ResolutionHandler::OnCreate() {
  platform::Object* cameraObject = GetScene().FindWithTag(MAIN_CAMERA_TAG);
  _camera = cameraObject ? cameraObject->GetComponent<platform::VirtualCamera>() : nullptr;
  // Kept before SetFieldOfView first changes the camera; read any later, it would be a value set
  // here and the designer's own would be lost.
  if (_camera) _designerFieldOfView = _camera->FieldOfView();
  SetFieldOfView();
}

void ResolutionHandler::OnFrame() {
  if (GetScene().System<platform::Canvas>().ScreenSize() != _appliedFor) SetFieldOfView();
}

void ResolutionHandler::SetFieldOfView() {
  const platform::Vec2 screen = GetScene().System<platform::Canvas>().ScreenSize();
  // Recorded even without a camera, so OnFrame does not call again every frame for the same size.
  _appliedFor = screen;
  platform::VirtualCamera* camera = _camera.Get();
  if (!camera) return;
  const float fieldOfView = FieldOfViewFor(screen, _designerFieldOfView);
  camera->SetFieldOfView(fieldOfView);
  camera->SetLookAtScreenY(LookAtScreenYFor(screen, camera->FieldOfView()));
  // A render camera on the same object draws with the rig's view at once, not a frame later.
  if (platform::Camera* render = camera->GetComponent<platform::Camera>()) {
    render->SetFieldOfView(fieldOfView);
  }
}

}  // namespace game
