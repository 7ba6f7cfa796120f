#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/affine2.h"
#include "platform/ui/text_layout.h"

namespace platform {

class DrawBuilder;
class Scene;
struct UiResources;

// Rich text that floats in the 3-D world (a pickup's "+1"): drawn on the screen overlay, after the
// scene, as a camera-facing, upright billboard centred on its object's world position. It is as
// big as a flat sign of `FontSize()` world units would look at that depth, so it shrinks with
// distance and grows with the object's world scale (its largest axis; 0 hides it). The object's
// rotation is not used: the text always faces the screen. Nothing is drawn behind the camera's
// near plane, beyond its far plane, or wholly off screen.
//
// Far labels are drawn before near ones, and all of them before the screen's own elements. The
// text is laid out once per text (at unit size) and only moved and scaled each frame; a colour
// change recolours it, so a fade allocates nothing.
class WorldLabel final : public Component {
 public:
  const std::string& Text() const { return _text; }
  void SetText(std::string_view text);
  // The em height in world units, at a world scale of 1.
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size);
  // The text's base colour; a <color> tag's alpha is multiplied by this alpha.
  const Color& GetColor() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  // Width 0 switches the outline off; world units, like the font size.
  void SetOutline(const Color& color, float width);
  const Color& OutlineColor() const { return _outlineColor; }
  float OutlineWidth() const { return _outlineWidth; }
  // A zero offset switches the shadow off; world units on the screen's plane, +y down.
  void SetShadow(const Color& color, Vec2 offset);
  const Color& ShadowColor() const { return _shadowColor; }
  const Vec2& ShadowOffset() const { return _shadowOffset; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // Where the label is drawn this frame: its frame (em units of the unit-size layout) mapped to
  // screen pixels, and its depth in front of the camera in world units.
  struct Placement {
    Affine2 toScreen;
    float depth = 0.0f;
  };
  // What a frame's labels share of the main camera.
  struct View {
    Mat4 view{1.0f};
    Mat4 viewProjection{1.0f};
    float pixelsPerUnitAtUnitDepth = 0.0f;  // screen pixels per world unit, one unit ahead
    float nearClip = 0.0f;
    float farClip = 0.0f;
    Vec2 screenSize{0.0f};
  };
  // The main camera's view on a screen of `screenSize` pixels (the canvas's); nothing without a
  // running camera.
  static std::optional<View> MainView(Scene& scene, Vec2 screenSize);

  // Lays the text out if needed and says where it goes; nothing when it is hidden.
  std::optional<Placement> Place(const View& view, const UiResources& resources);
  // Appends its quads at a placement from Place this frame.
  void Draw(DrawBuilder& builder, const Placement& placement, const UiResources& resources) const;

  void EnsureLaidOut(const UiResources& resources);

  friend class Canvas;

  std::string _text;
  float _fontSize = 0.5f;
  Color _color = Color::White();
  Color _outlineColor = Color::Black();
  float _outlineWidth = 0.0f;
  Color _shadowColor = Color(0.0f, 0.0f, 0.0f, 0.35f);
  Vec2 _shadowOffset{0.0f};

  bool _dirty = true;
  Color _laidOutColor;
  TextLayout _layout;
};

}  // namespace platform
