#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/draw_list_2d.h"
#include "platform/core/life.h"
#include "platform/core/scene.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Button;
class DrawBuilder;
class Graphic;
struct UiResources;
class WorldLabel;

// The screen overlay of a scene: lays out every RectTransform, routes the primary pointer to the
// topmost element under it, and builds the draw list that the renderer draws after the 3-D scene.
//
// Canvas units: the reference resolution (1080 × 1920, portrait) scaled to the screen by a
// factor that moves, by `MatchWidthOrHeight`, from fitting the width (0) to fitting the height
// (1), geometrically, so that 0.5 treats a too-wide and a too-tall screen alike.
//
// World labels (text floating over 3-D objects) are drawn first, farthest first, so that the
// screen's own elements cover them.
//
// Each frame: EarlyFrame raises pointer events from Input::Pointer() (laying out first while the
// pointer is pressed); LateFrame lays out again, after the game has moved things, and builds the
// draw list, once it is drawn (an undrawn canvas lays out only for the pointer). Its LateFrame runs
// after the tweens' and the camera's (SystemOrder::Interface), so the list shows this frame's
// values.
class Canvas final : public SceneSystem {
 public:
  SystemOrder Order() const override { return SystemOrder::Interface; }
  static constexpr Vec2 REFERENCE_RESOLUTION{1080.0f, 1920.0f};

  explicit Canvas(Scene& scene);
  ~Canvas() override;

  // The window's size in physical pixels, set by the app (and by tests).
  const Vec2& ScreenSize() const { return _screenSize; }
  void SetScreenSize(Vec2 pixels);
  float MatchWidthOrHeight() const { return _match; }
  void SetMatchWidthOrHeight(float match);
  // Instead of the match factor: the largest scale at which the whole reference resolution stays
  // on screen, so a layout made for 1080 × 1920 is never cut on any aspect (extra room appears
  // at the sides or the ends).
  bool Expand() const { return _expand; }
  void SetExpand(bool expand);
  // Pixels at the top (a notch) and bottom (a home bar) that elements fitting the safe area keep
  // clear of.
  float SafeAreaTop() const { return _safeTop; }
  float SafeAreaBottom() const { return _safeBottom; }
  void SetSafeArea(float topPixels, float bottomPixels);
  // While at least one holder is left, the labels that float in the world are not drawn (a
  // screen that dims the world covers them). Each call to HideWorldLabels wants one to
  // ShowWorldLabels.
  void HideWorldLabels() { ++_worldLabelHolds; }
  void ShowWorldLabels() {
    if (_worldLabelHolds > 0) --_worldLabelHolds;
  }
  bool WorldLabelsHidden() const { return _worldLabelHolds > 0; }
  // World labels in the last draw list.
  std::size_t WorldLabelsDrawn() const { return _worldDraws.size(); }

  // Screen pixels per canvas unit.
  float ScaleFactor() const { return _scale; }
  // The canvas in canvas units: the screen divided by the scale factor.
  Vec2 CanvasSize() const { return _screenSize / _scale; }
  Vec2 ScreenToCanvas(Vec2 pixels) const { return pixels / _scale; }
  Vec2 CanvasToScreen(Vec2 units) const { return units * _scale; }
  // Where a world point appears on this canvas, in canvas units (see WorldToScreen).
  std::optional<Vec2> WorldToCanvas(const Mat4& viewProjection, const Vec3& world) const;

  // Font and sprites; the process-wide shared set unless the app gives its own, before the first
  // frame (labels keep the glyphs they were laid out with).
  const UiResources& Resources();
  void SetResources(std::shared_ptr<const UiResources> resources);

  // Lays out every active element now (the frame's hooks do this on their own).
  void UpdateLayout();
  // The topmost raycast-target graphic under a screen point that its canvas groups let the
  // pointer reach, or nullptr. Lays out first.
  Graphic* Raycast(Vec2 pixels);
  // Active, and no canvas group on it or above it switches interaction off.
  static bool IsInteractable(const Object& object);

  // The screen's main button, which Enter and a controller's A or Start press. A screen sets it
  // when it shows; a hidden or disabled one is never pressed, so a stale focus does nothing.
  void SetFocusedButton(Button* button);
  Button* FocusedButton() const;

  // This frame's press landed on something pressable (a button): it is the button's, and the
  // game should not also read it as a tap on the world.
  bool PressTakenThisFrame() const;

  // Lays out and rebuilds the draw list now.
  void BuildDrawList();
  // Built in LateFrame once something has asked for it (a window or a screenshot draws it every
  // frame), else on asking: a headless run never builds it. Its image pointers stay valid while
  // the resources live.
  const DrawList2D& DrawList();

  void EarlyFrame(float deltaSeconds) override;
  void LateFrame(float deltaSeconds) override;

 private:
  struct GroupState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
  };

  // A world label's place in the draw list this frame.
  struct WorldDraw {
    WorldLabel* label;
    Affine2 toScreen;
    float depth;
    std::size_t order;
  };

  void Register(RectTransform& rect);
  void Unregister(RectTransform& rect);
  void AddWorldLabel(WorldLabel& label);
  void RemoveWorldLabel(WorldLabel& label);
  void BuildWorldLabels(DrawBuilder& builder);
  void CollectRoots();
  void LayOut(RectTransform& rect, const RectTransform::Layout* parent, GroupState group,
              DrawBuilder* builder);
  Graphic* RaycastIn(RectTransform& rect, Vec2 pixels);
  Graphic* RaycastLaidOut(Vec2 pixels);
  Component* PressHandlerAt(Vec2 pixels);
  void Press(Vec2 position);
  void Track(Vec2 position);
  void Release(Vec2 position, bool cancelled = false);
  void UpdateScale();

  Scene& _scene;
  Vec2 _screenSize = REFERENCE_RESOLUTION;
  float _match = 0.5f;
  bool _expand = false;
  float _scale = 1.0f;
  float _safeTop = 0.0f;
  float _safeBottom = 0.0f;
  std::shared_ptr<const UiResources> _resources;
  std::vector<RectTransform*> _rects;  // every created element, in registration order
  std::vector<RectTransform*> _roots;  // top-level elements in draw order, rebuilt per pass
  long _registrations = 0;
  std::vector<WorldLabel*> _worldLabels;  // running ones, in the order they started
  std::vector<WorldDraw> _worldDraws;     // this frame's visible ones; capacity kept
  DrawList2D _drawList;
  bool _drawListWanted = false;
  bool _drawListStale = true;  // the scene has changed since it was built
  int _worldLabelHolds = 0;

  // The pointer's press and drag, held by the handlers that took them.
  Ref<Component> _pressTarget;
  Ref<Component> _dragTarget;
  bool _pressed = false;
  long _pressTakenFrame = -1;
  Ref<Component> _focusedButton;
  bool _dragging = false;
  Vec2 _pressPosition{0.0f};
  Vec2 _lastDragPosition{0.0f};
  Vec2 _lastPosition{0.0f};

  friend class RectTransform;
  friend class WorldLabel;
};

// The screen pixel (origin top-left, +y down) where a world point appears, for a camera's
// view-projection matrix and the screen size in pixels; nothing for a point behind the camera.
std::optional<Vec2> WorldToScreen(const Mat4& viewProjection, Vec2 screenSize, const Vec3& world);

}  // namespace platform
