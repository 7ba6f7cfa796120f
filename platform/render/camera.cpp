#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/camera_rig_link.h"
#include "platform/render/render_world.h"

namespace platform {

void Camera::SetFieldOfView(float degrees) { _fieldOfView = Clamp(degrees, 1.0f, 179.0f); }

void Camera::SetClipPlanes(float nearClip, float farClip) {
  _near = nearClip > 1e-4f ? nearClip : 1e-4f;
  _far = farClip > _near * 1.001f ? farClip : _near * 1.001f;
}

Vec2 Camera::ScreenSize() const { return RenderWorld::Of(GetScene()).ScreenSize(); }

float Camera::Aspect() const {
  const Vec2 size = ScreenSize();
  return size.x / size.y;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Rotation and position only: a scaled camera object must not scale the view.
  const Mat4 world = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
  return glm::perspectiveLH_NO(_fieldOfView * DEG_TO_RAD, Aspect(), _near, _far);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec2 size = ScreenSize();
  const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = ProjectionMatrix() * view;
  // Behind the camera w is negative; dividing still gives the mirrored point, as engines do.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  const Vec2 ndc(clip.x / w, clip.y / w);
  return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y, view.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Ray ray = ScreenPointToRay(Vec2(screen.x, screen.y));
  const Vec3 forward = GetTransform().Forward();
  // The ray's distance to depth z along the forward axis.
  const float along = glm::dot(ray.direction, forward);
  return ray.origin + ray.direction * (screen.z / (along > 1e-6f ? along : 1e-6f));
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  const Vec2 size = ScreenSize();
  const float ndcX = screen.x / size.x * 2.0f - 1.0f;
  const float ndcY = 1.0f - screen.y / size.y * 2.0f;
  const float tanHalf = std::tan(_fieldOfView * DEG_TO_RAD * 0.5f);
  const Vec3 local(ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1.0f);
  const Transform& t = GetTransform();
  return Ray{t.Position(), glm::normalize(t.Rotation() * local)};
}

Camera* Camera::Main(Scene& scene) { return RenderWorld::Of(scene).MainCamera(); }

void Camera::OnEnabled() {
  RenderWorld::Of(GetScene()).Register(*this);
  // A camera rig, if the scene has one, drives this camera's field of view.
  GetScene().System<CameraRigLink>();
}
void Camera::OnDisabled() { RenderWorld::Of(GetScene()).Unregister(*this); }

}  // namespace platform
