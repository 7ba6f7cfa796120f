#pragma once

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Canvas;
class DrawBuilder;

// Something the canvas draws in its element's rectangle (an image, a label), and what the pointer
// hits. One per object.
class Graphic : public Component {
 public:
  // `GetColor`, not `Color`, which would hide the type inside the class.
  const Color& GetColor() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  // Multiplied with the colour; set by a button for its pressed and disabled looks.
  const Color& Tint() const { return _tint; }
  void SetTint(const Color& tint) { _tint = tint; }
  // Whether the pointer can hit this graphic (a transparent one still can).
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool target) { _raycastTarget = target; }

  // Colour × tint, alpha × `groupAlpha`.
  Color FinalColor(float groupAlpha) const {
    Color c = _color * _tint;
    c.a *= groupAlpha;
    return c;
  }

 protected:
  explicit Graphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}
  // Appends this graphic's quads; `layout` is its element's, `groupAlpha` its canvas groups'.
  virtual void Build(DrawBuilder& builder, const RectTransform::Layout& layout, float groupAlpha,
                     Canvas& canvas) = 0;
  // Instead of Build while its canvas groups hide it: the moment to do costly work (laying text
  // out) before a fade-in shows it, rather than in the middle of the fade.
  virtual void PrepareHidden(const RectTransform::Layout& /*layout*/, Canvas& /*canvas*/) {}

 private:
  Color _color = Color::White();
  Color _tint = Color::White();
  bool _raycastTarget;

  friend class Canvas;
};

}  // namespace platform
