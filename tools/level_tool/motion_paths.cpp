/*
 * Works out, as world-space point lists, the paths that a scene's moving barriers follow, without
 * running the motion. FindMotionPaths gathers four kinds of component and turns each into a path
 * from its current transform and settings. Spinners and swings are measured by the mesh corners
 * drawn under them, slides by their two end points, and rings by their radius. Shapes are built in
 * local or parent space and then transformed, so the position, rotation and scale of the parents
 * are included.
 */
#include "tools/level_tool/motion_paths.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/obstacles/barrier_motion_axis.h"
#include "game/obstacles/barrier_rotation.h"
#include "game/obstacles/barrier_side_transition.h"
#include "game/obstacles/rotation_barrier.h"
#include "game/obstacles/swinging_barrier.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/transform.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace tools {
namespace {

using platform::Object;
using platform::Transform;
using platform::Vec3;

// A full turn in steps of 7.5 degrees. The last point stops one step short of the first, and the
// closed flag stands for the joining segment.
constexpr int CIRCLE_POINTS = 48;
constexpr int ARC_POINTS = 24;

// One vector is handed to every root in turn, so this relies on GetComponentsInChildren adding to
// it rather than clearing it.
template <class T>
std::vector<T*> ComponentsInScene(platform::Scene& scene) {
  std::vector<T*> found;
  for (Transform* root : scene.RootTransforms()) root->Owner().GetComponentsInChildren(found);
  return found;
}

// The corners of every mesh drawn under `object`, in world space: what a moving part sweeps.
std::vector<Vec3> DrawnCorners(const Object& object) {
  std::vector<platform::MeshRenderer*> renderers;
  object.GetComponentsInChildren(renderers);
  std::vector<Vec3> corners;
  for (const platform::MeshRenderer* renderer : renderers) {
    if (!renderer->GetMesh()) continue;
    const platform::Bounds& b = renderer->GetMesh()->LocalBounds();
    const Transform& t = renderer->GetTransform();
    // Each bit of i picks min or max on one axis: i = 5 is binary 101, giving max x, min y and max
    // z.
    for (int i = 0; i < 8; ++i) {
      const Vec3 local((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                       (i & 4) ? b.max.z : b.min.z);
      corners.push_back(t.TransformPoint(local));
    }
  }
  return corners;
}

// Two unit vectors of the plane a turn about `axis` sweeps, in the turning object's own space.
std::array<Vec3, 2> PlaneOf(game::BarrierAxis axis) {
  switch (axis) {
    case game::BarrierAxis::x:
      return {platform::VEC3_UP, platform::VEC3_FORWARD};
    case game::BarrierAxis::z:
      return {platform::VEC3_RIGHT, platform::VEC3_UP};
    case game::BarrierAxis::y:
      break;
  }
  return {platform::VEC3_FORWARD, platform::VEC3_RIGHT};
}

// A spinner's tips sweep a circle round its pivot, as far out as its farthest drawn part.
MotionPath SpinnerCircle(const game::RotationBarrier& spinner) {
  const Transform& t = spinner.GetTransform();
  const Vec3 axis = game::AxisVector(spinner.Axis());
  float reach = 0.0f;
  for (const Vec3& corner : DrawnCorners(spinner.Owner())) {
    const Vec3 local = t.InverseTransformPoint(corner);
    // Taking away the part along the axis leaves the distance from the axis itself, which needs a
    // unit axis. About y, a corner at (3, 5, 4) leaves (3, 0, 4), a reach of 5. With nothing drawn
    // the reach stays 0 and every point falls on the pivot.
    reach = std::max(reach, glm::length(local - axis * glm::dot(local, axis)));
  }
  const auto [u, v] = PlaneOf(spinner.Axis());
  MotionPath path{.closed = true};
  for (int i = 0; i < CIRCLE_POINTS; ++i) {
    const float a = 2.0f * platform::PI * static_cast<float>(i) / CIRCLE_POINTS;
    // The reach was measured in the spinner's own space, so TransformPoint applies its scale here
    // just once.
    path.points.push_back(t.TransformPoint((u * std::cos(a) + v * std::sin(a)) * reach));
  }
  return path;
}

// A swing's farthest tip, from its rest pose out to its full angle.
MotionPath SwingArc(const game::SwingingBarrier& swing) {
  const Transform& t = swing.GetTransform();
  Vec3 tip{0.0f};
  // Starts below any length, so the first corner is always taken, even one lying on the pivot.
  float reach = -1.0f;
  for (const Vec3& corner : DrawnCorners(swing.Owner())) {
    const Vec3 local = t.InverseTransformPoint(corner);
    if (glm::length(local) > reach) {
      reach = glm::length(local);
      tip = local;
    }
  }
  const Vec3 rest = platform::EulerAngles(t.LocalRotation());
  const Vec3 axis = game::AxisVector(swing.Axis());
  MotionPath path;
  // Runs to ARC_POINTS inclusive, giving 25 points, so that both the rest pose and the full angle
  // are on the arc.
  for (int i = 0; i <= ARC_POINTS; ++i) {
    const float f = static_cast<float>(i) / ARC_POINTS;
    // The swing is added to the rest Euler angles on its own axis, not multiplied on as a second
    // rotation.
    const platform::Quat turn = platform::Euler(rest + axis * (swing.Angle() * f));
    // Rebuilds the local-to-parent transform by hand, scale then turn then offset, because the
    // object's own transform holds only the rest rotation. The parent, if there is one, then takes
    // the point to world space.
    const Vec3 local = t.LocalPosition() + turn * (t.LocalScale() * tip);
    path.points.push_back(t.Parent() ? t.Parent()->TransformPoint(local) : local);
  }
  return path;
}

// A ring's barriers orbit their parent at its radius, each at its own height.
MotionPath RingOrbit(const game::BarrierRotation& ring) {
  MotionPath path{.closed = true};
  for (const platform::Ref<Transform>& barrier : ring.Barriers()) {
    const Transform* b = barrier.Get();
    if (!b || !b->Parent()) continue;
    for (int i = 0; i < CIRCLE_POINTS; ++i) {
      const float a = 2.0f * platform::PI * static_cast<float>(i) / CIRCLE_POINTS;
      // Angle 0 lies on the parent's +z and a quarter turn, i = 12, on its +x. The radius is in
      // the parent's units.
      const Vec3 local(std::sin(a) * ring.Radius(), b->LocalPosition().y,
                       std::cos(a) * ring.Radius());
      path.points.push_back(b->Parent()->TransformPoint(local));
    }
    // One orbit stands for the ring, at the height of the first barrier that is set and has a
    // parent. If there is none, the path stays empty.
    break;
  }
  return path;
}

}  // namespace

std::vector<MotionPath> FindMotionPaths(platform::Scene& scene) {
  std::vector<MotionPath> paths;
  for (const game::RotationBarrier* spinner : ComponentsInScene<game::RotationBarrier>(scene)) {
    paths.push_back(SpinnerCircle(*spinner));
  }
  for (const game::SwingingBarrier* swing : ComponentsInScene<game::SwingingBarrier>(scene)) {
    paths.push_back(SwingArc(*swing));
  }
  for (const game::BarrierSideTransition* slide :
       ComponentsInScene<game::BarrierSideTransition>(scene)) {
    // A slide needs both ends to make a line, so one with either point unset gives no path.
    if (!slide->LeftPoint() || !slide->RightPoint()) continue;
    paths.push_back({.points = {slide->LeftPoint()->Position(), slide->RightPoint()->Position()}});
  }
  for (const game::BarrierRotation* ring : ComponentsInScene<game::BarrierRotation>(scene)) {
    MotionPath orbit = RingOrbit(*ring);
    // A ring without a usable barrier is left out, so callers do not get an orbit with no points.
    if (!orbit.points.empty()) paths.push_back(std::move(orbit));
  }
  return paths;
}

}  // namespace tools
