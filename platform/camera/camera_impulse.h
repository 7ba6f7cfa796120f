#pragma once

#include "platform/camera/virtual_camera.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Registry;

// How far along a punch the camera is, from 0 to ±1: a quick swing out and back that rings
// down, `frequency` swings per second, shrinking by e every `decaySeconds`. Starts at 0, so the
// kick eases in over a few milliseconds instead of jumping.
float PunchCurve(float seconds, float frequency, float decaySeconds);

// A short kick of the camera on top of where its virtual camera puts it, for a hit the player
// should feel. Sits on the virtual camera's object; the CameraBrain adds it to the live camera's
// pose after the follow and the aim are worked out, so the kick never feeds back into their
// damping. Runs on the game clock: a paused game holds the punch where it is.
class CameraImpulse final : public Component {
 public:
  // Starts a punch (a new one replaces one still ringing), towards `localDirection` in the
  // camera's own axes (x right, y up, z forward). A zero direction kicks it back.
  void Kick(const Vec3& localDirection);
  bool Active() const { return _active; }

  // The pose moved by the punch at this point, after advancing it by `deltaSeconds`. Called by
  // the CameraBrain once per frame for the live camera.
  CameraPose Apply(const CameraPose& pose, float deltaSeconds);

  float Amplitude() const { return _amplitude; }
  float RollDegrees() const { return _rollDegrees; }

 private:
  friend void RegisterCameraTypes(Registry& registry);

  float _amplitude = 0.18f;   // metres at the top of the swing
  float _rollDegrees = 1.2f;  // the tilt at the top of the swing
  float _frequency = 9.0f;    // swings per second
  float _decaySeconds = 0.07f;
  Vec3 _direction{0.0f, 0.0f, -1.0f};
  float _elapsed = 0.0f;
  bool _active = false;
};

}  // namespace platform
