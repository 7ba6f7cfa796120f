#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/affine2.h"

namespace platform {

class Canvas;

// Where a UI element sits: a rectangle placed inside its parent's rectangle. Fractions (anchors,
// pivot) run from (0, 0) at the top-left to (1, 1) at the bottom-right; positions and sizes are
// in canvas units (the reference resolution), +y down.
//
// The parent is the RectTransform on the object's parent object; an element whose parent object
// has none is laid out against the whole canvas. Scale and rotation are the object's Transform
// (local scale x/y, rotation about z), so that tweens of a transform move UI elements too; the
// Transform's position is not used, place elements through this component. A new element is
// 100 × 100 units at its parent's centre.
class RectTransform final : public Component {
 public:
  // The rectangle's own frame: the pivot at the origin, `min`/`max` its corners.
  struct Layout {
    Affine2 toScreen;  // own frame → screen pixels
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 Size() const { return max - min; }
  };

  const Vec2& AnchorMin() const { return _anchorMin; }
  const Vec2& AnchorMax() const { return _anchorMax; }
  void SetAnchorMin(Vec2 anchor) { _anchorMin = anchor; }
  void SetAnchorMax(Vec2 anchor) { _anchorMax = anchor; }
  void SetAnchors(Vec2 min, Vec2 max) {
    _anchorMin = min;
    _anchorMax = max;
  }
  // Fraction of the own rectangle that stays put when it is sized, scaled or turned.
  const Vec2& Pivot() const { return _pivot; }
  void SetPivot(Vec2 pivot) { _pivot = pivot; }
  // The pivot's offset from its anchor point (the anchors' rectangle at the pivot's fraction).
  const Vec2& AnchoredPosition() const { return _anchoredPosition; }
  void SetAnchoredPosition(Vec2 position) { _anchoredPosition = position; }
  // Added to the span between the anchors: with both anchors together it is the size, with the
  // anchors apart a negative value insets the rectangle.
  const Vec2& SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vec2 size) { _sizeDelta = size; }
  // Fills the parent: anchors at its corners, no offset.
  void Stretch();

  // Lays the rectangle out inside the canvas safe area instead of the whole parent (meant for
  // full-screen elements at the top of a screen).
  bool FitsSafeArea() const { return _fitsSafeArea; }
  void SetFitsSafeArea(bool fits) { _fitsSafeArea = fits; }
  // Draw order among top-level elements (those without a parent rectangle): lower first, ties in
  // the order they were first activated. Children draw after their parent, in sibling order.
  int SortOrder() const { return _sortOrder; }
  void SetSortOrder(int order) { _sortOrder = order; }
  // An extra uniform scale for feedback (a pressed button), kept apart from the Transform so that
  // it never fights a tween.
  float FeedbackScale() const { return _feedbackScale; }
  void SetFeedbackScale(float scale) { _feedbackScale = scale; }

  RectTransform* ParentRect() const;
  // Re-parents under `parent` (nullptr: top level). With `keepScreenPosition` the pivot stays at
  // the same screen point; scale and rotation stay local.
  void SetParent(RectTransform* parent, bool keepScreenPosition = true);

  // Computed now from the current values of this element and its ancestors.
  Layout ComputeLayout() const;
  Vec2 RectSize() const { return ComputeLayout().Size(); }
  // The pivot relative to the parent's pivot, in the parent's units.
  Vec2 LocalPosition() const;
  void SetLocalPosition(Vec2 position);
  // The pivot in screen pixels.
  Vec2 ScreenPosition() const;
  void SetScreenPosition(Vec2 pixels);
  bool ContainsScreenPoint(Vec2 pixels) const;

  // Computed by the canvas during its last layout pass (a drawn frame, a pointer event or
  // Canvas::UpdateLayout); valid until values change.
  const Layout& LastLayout() const { return _layout; }

 protected:
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  // This element's layout inside a parent laid out as `parent` (nullptr: the canvas).
  Layout LayoutIn(const Layout* parent, const Canvas& canvas) const;
  struct Anchoring {
    Vec2 span;       // between the anchors, in the parent's units
    Vec2 reference;  // the point the anchored position is measured from, in the parent's frame
  };
  Anchoring AnchorIn(const Layout* parent, const Canvas& canvas) const;
  Canvas& GetCanvas() const;

  Vec2 _anchorMin{0.5f};
  Vec2 _anchorMax{0.5f};
  Vec2 _pivot{0.5f};
  Vec2 _anchoredPosition{0.0f};
  Vec2 _sizeDelta{100.0f};
  bool _fitsSafeArea = false;
  int _sortOrder = 0;
  float _feedbackScale = 1.0f;
  // Written by the canvas's layout pass.
  Layout _layout;
  bool _reachable = true;  // no canvas group above stops the pointer
  long _registration = 0;

  friend class Canvas;
};

// The RectTransform of an object, added when it has none.
RectTransform& UiRect(Object& object);

}  // namespace platform
