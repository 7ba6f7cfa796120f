#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vec3 At(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its object's forward (+Z), up along its object's up.
// Screen points are in pixels of the render world's screen, origin top-left, +y down (as the
// pointer and the 2-D overlay use them); their z is the depth in front of the camera, in world
// units along its forward axis.
class Camera : public Component {
 public:
  // Vertical field of view in degrees, kept within (1, 179).
  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees);
  float NearClip() const { return _near; }
  float FarClip() const { return _far; }
  void SetClipPlanes(float nearClip, float farClip);

  // Width over height of the screen it draws on.
  float Aspect() const;
  Vec2 ScreenSize() const;

  Mat4 ViewMatrix() const;
  // Maps view space (+Z forward) to GL clip space.
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The world point at screen (x, y) and depth z; the inverse of WorldToScreenPoint.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // The ray from the camera through a screen pixel position.
  Ray ScreenPointToRay(const Vec2& screen) const;

  // The main camera of a scene (see RenderWorld::MainCamera), or nullptr.
  static Camera* Main(Scene& scene);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  float _fieldOfView = 60.0f;
  float _near = 0.3f;
  float _far = 400.0f;
};

}  // namespace platform
