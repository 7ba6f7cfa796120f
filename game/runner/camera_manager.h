#pragma once

#include "platform/camera/third_person_follow.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// Re-links its components when a level is placed outside play by the designers' tools.
class IEditorModeSpawn {
 public:
  virtual ~IEditorModeSpawn() = default;
  virtual void EditorModeSpawn() = 0;
};

// Films the runner through the shared camera rig: points it at this runner's follow and look-at
// targets, pulls the camera back as the body stretches, keeps the look-at target on the body's
// midpoint (easing during play, exact on the other screens), and in finish framing moves the
// follow target over to the finish viewpoint. Lives among the runner's descendants.
class CameraManager final : public platform::Component, public IEditorModeSpawn {
 public:
  // From the rig's follow target, in its own axes: set at the first frame.
  static constexpr platform::Vec3 SHOULDER_OFFSET{0.0f, 0.0f, 9.0f};

  // Set when the runner reaches the finish; never cleared.
  bool isFinished = false;

  // Finds the virtual camera on the main camera's object (tagged "MainCamera") and its
  // third-person body, and aims them at this runner's targets.
  void PushCameraPoints();
  void EditorModeSpawn() override { PushCameraPoints(); }

  platform::VirtualCamera* Camera() const { return _cam.Get(); }

  // The camera distance for a head-to-root distance of `length`: camDistanceMin at minHeight or
  // less, camDistanceMax at maxHeight × stretchScale or more, linear between.
  static float WantedDistance(float length);

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  friend void RegisterRunnerTypes(platform::Registry& registry);

  void FinishFraming(float step);
  void BodyFraming(float step);

  platform::Ref<platform::Transform> _follow;
  platform::Ref<platform::Transform> _lookAt;
  platform::Ref<platform::Transform> _finishPosition;
  platform::Ref<platform::VirtualCamera> _cam;
  platform::Ref<platform::ThirdPersonFollow> _followComponent;
};

// Widens the field of view on tall phone screens: 60° for screens between 16:9 and 18:9
// exclusive (height / width in (1.7, 1.8)), 75° for 19.5:9-like ones ((2.1, 2.2)); any other
// shape keeps the designer's value. On a screen taller than 16:9 it also tilts the camera up so
// that the picture's bottom edge stays where a 16:9 screen as wide would have it: the extra height
// shows the road ahead instead of more empty road under the slime. Applied at creation and again
// whenever the screen changes shape (a window is only sized after the scene has loaded).
class ResolutionHandler final : public platform::Component {
 public:
  // Height / width of the screen the framing is made for.
  static constexpr float REFERENCE_ASPECT = 1920.0f / 1080.0f;

  // The field of view for a screen of `size` pixels, or `designerFieldOfView`.
  static float FieldOfViewFor(platform::Vec2 size, float designerFieldOfView);
  // The look-at target's screen height (VirtualCamera::SetLookAtScreenY) for a screen of `size`
  // pixels filmed with a vertical `fieldOfView`: 0 up to 16:9, lower on taller screens.
  static float LookAtScreenYFor(platform::Vec2 size, float fieldOfView);

  void SetFieldOfView();

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  platform::Ref<platform::VirtualCamera> _camera;
  float _designerFieldOfView = 60.0f;
  platform::Vec2 _appliedFor{0.0f};
};

}  // namespace game
