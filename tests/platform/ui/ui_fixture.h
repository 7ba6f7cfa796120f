#pragma once

#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace platform::testing_ui {

// A screen-space box grown point by point; empty until the first point.
struct Box2 {
  Vec2 min{1e9f};
  Vec2 max{-1e9f};
  void Add(Vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  Vec2 Centre() const { return (min + max) * 0.5f; }
  Vec2 Size() const { return max - min; }
  bool Empty() const { return min.x > max.x; }
};

constexpr double FRAME = 1.0 / 60.0;

// A scene with a canvas at a given screen size and a scripted primary pointer.
class UiScene {
 public:
  explicit UiScene(Vec2 screen = {1080.0f, 1920.0f})
      : input(scene.System<Input>()), canvas(scene.System<Canvas>()) {
    canvas.SetScreenSize(screen);
  }

  // An element with its rectangle; `parent` nullptr: top level.
  Object& Element(const char* name, Object* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                  Vec2 position, Vec2 size) {
    Object& o = scene.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    RectTransform& rect = o.AddComponent<RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return o;
  }
  // A centred box of `size` at `position` from its parent's centre, with an image.
  Image& Box(const char* name, Object* parent, Vec2 position, Vec2 size) {
    Object& o = Element(name, parent, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), position, size);
    return o.AddComponent<Image>();
  }

  void Frame() { scene.Frame(FRAME); }
  // One frame with the pointer in this state.
  void Pointer(Vec2 position, bool down, bool wentDown, bool wentUp) {
    PointerState state;
    state.present = true;
    state.down = down;
    state.wentDown = wentDown;
    state.wentUp = wentUp;
    state.delta = position - _last;
    state.position = position;
    _last = position;
    input.SetPointer(state);
    Frame();
  }
  void Press(Vec2 p) { Pointer(p, true, true, false); }
  void MoveTo(Vec2 p) { Pointer(p, true, false, false); }
  void Release(Vec2 p) { Pointer(p, false, false, true); }
  void Tap(Vec2 p) {
    Press(p);
    Release(p);
  }

  Scene scene;
  Input& input;
  Canvas& canvas;

 private:
  Vec2 _last{0.0f};
};

}  // namespace platform::testing_ui
