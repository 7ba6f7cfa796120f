/*
 * Places UI rectangles: anchors pick a part of the parent, or of the canvas for a root, and size,
 * pivot, rotation and scale turn it into a rectangle with a transform to screen pixels. Layouts
 * are not stored here but worked out on request by climbing to the root. Setting a position runs
 * the same anchoring backwards. Every rectangle registers with the scene's canvas when created and
 * leaves it when destroyed.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {

// The object's rotation about z, in degrees, counter-clockwise on screen.
float RotationDegrees(const Transform& transform) {
  const Quat& q = transform.LocalRotation();
  // No vector part means no rotation, and the early return gives exactly 0.
  if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return 0.0f;
  // The angle is read from where the x axis ends up: a quarter turn takes it to (0, 1), hence 90.
  const Vec3 right = q * VEC3_RIGHT;
  return std::atan2(right.y, right.x) * RAD_TO_DEG;
}

}  // namespace

void RectTransform::Stretch() {
  _anchorMin = Vec2(0.0f);
  _anchorMax = Vec2(1.0f);
  _anchoredPosition = Vec2(0.0f);
  _sizeDelta = Vec2(0.0f);
}

RectTransform* RectTransform::ParentRect() const {
  const Object* parent = Owner().Parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::SetParent(RectTransform* parent, bool keepScreenPosition) {
  // Must be read before the parent changes, since it depends on the old one. Only the pivot's
  // place on screen is kept; size, rotation and scale follow the new parent.
  const Vec2 screen = ScreenPosition();
  GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, false);
  if (keepScreenPosition) SetScreenPosition(screen);
}

Canvas& RectTransform::GetCanvas() const { return GetScene().System<Canvas>(); }

// Gives the size between the anchors and the point that an anchored position of zero refers to. In
// a parent from 0 to 800, anchors 0.25 and 0.75 with pivot 0.5 give a span of 400 and a reference
// of 400.
RectTransform::Anchoring RectTransform::AnchorIn(const Layout* parent, const Canvas& canvas) const {
  Vec2 min{0.0f};
  Vec2 max = canvas.CanvasSize();
  if (parent) {
    min = parent->min;
    max = parent->max;
  }
  if (_fitsSafeArea) {
    // Safe-area margins are in screen pixels and the rectangle in canvas units: 90 pixels at a
    // scale factor of 3 take off 30 units.
    min.y += canvas.SafeAreaTop() / canvas.ScaleFactor();
    max.y -= canvas.SafeAreaBottom() / canvas.ScaleFactor();
    // Margins taller than the screen leave a line in the middle, not an inside-out rectangle.
    if (max.y < min.y) min.y = max.y = (min.y + max.y) * 0.5f;
  }
  const Vec2 anchorMin = min + (max - min) * _anchorMin;
  const Vec2 anchorMax = min + (max - min) * _anchorMax;
  return {anchorMax - anchorMin, anchorMin + (anchorMax - anchorMin) * _pivot};
}

RectTransform::Layout RectTransform::LayoutIn(const Layout* parent, const Canvas& canvas) const {
  const Anchoring anchoring = AnchorIn(parent, canvas);
  // With coinciding anchors the span is 0 and the size delta is the size; with spread anchors it
  // is a difference, so a span of 400 and a delta of -24 give 376.
  const Vec2 size = anchoring.span + _sizeDelta;
  const Vec2 pivotInParent = anchoring.reference + _anchoredPosition;

  const Transform& transform = GetTransform();
  const Vec2 scale = Vec2(transform.LocalScale()) * _feedbackScale;
  // Read from right to left: scale and rotate about the pivot, then move the pivot to its place in
  // the parent. Another order would make the element swing round the parent's origin.
  const Affine2 local = Affine2::Translation(pivotInParent) *
                        Affine2::Rotation(RotationDegrees(transform)) * Affine2::Scale(scale);
  const Affine2 parentToScreen =
      parent ? parent->toScreen : Affine2::Scale(Vec2(canvas.ScaleFactor()));
  Layout layout;
  layout.toScreen = parentToScreen * local;
  // Local space has its origin at the pivot: a width of 200 with pivot 0.25 runs from -50 to 150.
  layout.min = -_pivot * size;
  layout.max = (Vec2(1.0f) - _pivot) * size;
  return layout;
}

// Climbs to the root on each call, so the cost grows with depth. A caller that already has the
// parent's layout can use LayoutIn and skip the climb.
RectTransform::Layout RectTransform::ComputeLayout() const {
  const Canvas& canvas = GetCanvas();
  if (RectTransform* parent = ParentRect()) {
    const Layout parentLayout = parent->ComputeLayout();
    return LayoutIn(&parentLayout, canvas);
  }
  return LayoutIn(nullptr, canvas);
}

// The pivot's position in the parent's local units, measured from the parent's pivot.
Vec2 RectTransform::LocalPosition() const {
  const Canvas& canvas = GetCanvas();
  if (RectTransform* parent = ParentRect()) {
    const Layout parentLayout = parent->ComputeLayout();
    return AnchorIn(&parentLayout, canvas).reference + _anchoredPosition;
  }
  return AnchorIn(nullptr, canvas).reference + _anchoredPosition;
}

void RectTransform::SetLocalPosition(Vec2 position) {
  const Canvas& canvas = GetCanvas();
  if (RectTransform* parent = ParentRect()) {
    const Layout parentLayout = parent->ComputeLayout();
    _anchoredPosition = position - AnchorIn(&parentLayout, canvas).reference;
  } else {
    _anchoredPosition = position - AnchorIn(nullptr, canvas).reference;
  }
}

// The pivot is the local origin, so the translation of the transform is its place on screen.
Vec2 RectTransform::ScreenPosition() const { return ComputeLayout().toScreen.t; }

void RectTransform::SetScreenPosition(Vec2 pixels) {
  const Canvas& canvas = GetCanvas();
  const RectTransform* parent = ParentRect();
  const Affine2 parentToScreen =
      parent ? parent->ComputeLayout().toScreen : Affine2::Scale(Vec2(canvas.ScaleFactor()));
  // Undoes the parent's transform only, because the position to set is expressed in the parent's
  // space.
  SetLocalPosition(parentToScreen.Inverse().Apply(pixels));
}

bool RectTransform::ContainsScreenPoint(Vec2 pixels) const {
  const Layout layout = ComputeLayout();
  // Testing in local space keeps the check a plain box comparison even when the element is rotated
  // or scaled. The edges count as inside.
  const Vec2 p = layout.toScreen.Inverse().Apply(pixels);
  return p.x >= layout.min.x && p.x <= layout.max.x && p.y >= layout.min.y && p.y <= layout.max.y;
}

void RectTransform::OnCreate() { GetCanvas().Register(*this); }

void RectTransform::OnDestroyed() {
  // The scene may have no canvas at this point, so it is looked up in a way that can return null.
  if (Canvas* canvas = GetScene().FindSystem<Canvas>()) canvas->Unregister(*this);
}

// Returns the object's rectangle, adding one first if it has none, so repeated calls give the same
// component.
RectTransform& UiRect(Object& object) {
  if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
  return object.AddComponent<RectTransform>();
}

}  // namespace platform
