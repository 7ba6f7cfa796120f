/*
 * Lays out trees of rects, turns them into a draw list and routes one pointer's presses and drags
 * to components. CollectRoots finds and sorts the top rects, then LayOut walks each tree, storing
 * the layout and reachability that raycasts later read. EarlyFrame handles input against a fresh
 * layout, and LateFrame rebuilds the draw list or marks it stale. Hit tests walk roots and
 * children in the reverse of drawing order, so what is drawn last is hit first.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/draw_builder.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_resources.h"
#include "platform/ui/world_label.h"

namespace platform {

namespace {

// The first running component on the object or its nearest ancestor that implements `Handler`.
template <class Handler>
Component* FindHandler(Object* object) {
  for (; object; object = object->Parent()) {
    for (const auto& component : object->Components()) {
      if (component->Alive() && component->IsActiveAndEnabled() &&
          dynamic_cast<Handler*>(component.get())) {
        return component.get();
      }
    }
  }
  return nullptr;
}

template <class Handler>
Handler* Running(const Ref<Component>& target) {
  // Asked again before each callback, because the target may have gone or been switched off since
  // the press began. Callers simply skip the call on null.
  Component* component = target.Get();
  return component && component->IsActiveAndEnabled() ? dynamic_cast<Handler*>(component) : nullptr;
}

}  // namespace

Canvas::Canvas(Scene& scene) : _scene(scene) { UpdateScale(); }

Canvas::~Canvas() = default;

void Canvas::SetScreenSize(Vec2 pixels) {
  // A minimised window reports zero; keep the scale finite.
  _screenSize = glm::max(pixels, Vec2(1.0f));
  UpdateScale();
}

void Canvas::SetMatchWidthOrHeight(float match) {
  _match = Clamp01(match);
  UpdateScale();
}

std::optional<Vec2> Canvas::WorldToCanvas(const Mat4& viewProjection, const Vec3& world) const {
  const std::optional<Vec2> pixels = WorldToScreen(viewProjection, _screenSize, world);
  if (!pixels) return std::nullopt;
  return ScreenToCanvas(*pixels);
}

void Canvas::SetSafeArea(float topPixels, float bottomPixels) {
  _safeTop = std::max(topPixels, 0.0f);
  _safeBottom = std::max(bottomPixels, 0.0f);
}

void Canvas::SetExpand(bool expand) {
  _expand = expand;
  UpdateScale();
}

void Canvas::UpdateScale() {
  const Vec2 ratio = _screenSize / REFERENCE_RESOLUTION;
  if (_expand) {
    // The smaller ratio lets the whole reference area fit on both axes: ratios of 2 and 1.5 give
    // 1.5.
    _scale = std::min(ratio.x, ratio.y);
    return;
  }
  // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 at
  // match 0.5 give 1, where a plain average would give 1.25. Both ratios must be above zero for
  // the logarithm.
  _scale = std::exp(Lerp(std::log(ratio.x), std::log(ratio.y), _match));
}

const UiResources& Canvas::Resources() {
  if (!_resources) _resources = UiResources::Shared();
  return *_resources;
}

void Canvas::SetResources(std::shared_ptr<const UiResources> resources) {
  // Passing null goes back to the shared resources, which Resources() fetches on its next call.
  _resources = std::move(resources);
}

void Canvas::Register(RectTransform& rect) {
  rect._registration = ++_registrations;
  _rects.push_back(&rect);
}

void Canvas::Unregister(RectTransform& rect) {
  std::erase(_rects, &rect);
  // The root list outlives the layout pass that filled it and holds raw pointers, so a leaving
  // rect must go from both lists.
  std::erase(_roots, &rect);
}

void Canvas::AddWorldLabel(WorldLabel& label) {
  // A label added twice would be drawn twice.
  if (std::find(_worldLabels.begin(), _worldLabels.end(), &label) != _worldLabels.end()) return;
  _worldLabels.push_back(&label);
  // Room for every label to be seen at once, so that a frame never grows it.
  _worldDraws.reserve(_worldLabels.size());
}

void Canvas::RemoveWorldLabel(WorldLabel& label) { std::erase(_worldLabels, &label); }

void Canvas::BuildWorldLabels(DrawBuilder& builder) {
  _worldDraws.clear();
  if (_worldLabels.empty() || WorldLabelsHidden()) return;
  const std::optional<WorldLabel::View> view = WorldLabel::MainView(_scene, _screenSize);
  if (!view) return;
  const UiResources& resources = Resources();
  for (std::size_t i = 0; i < _worldLabels.size(); ++i) {
    if (const auto placement = _worldLabels[i]->Place(*view, resources)) {
      _worldDraws.push_back({_worldLabels[i], placement->toScreen, placement->depth, i});
    }
  }
  // Farthest first, like the scene behind them; labels at one depth in the order they started.
  std::sort(_worldDraws.begin(), _worldDraws.end(), [](const WorldDraw& a, const WorldDraw& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    // std::sort does not keep equal elements in order, so the index recorded above decides ties.
    return a.order < b.order;
  });
  for (const WorldDraw& draw : _worldDraws) {
    draw.label->Draw(builder, {draw.toScreen, draw.depth}, resources);
  }
}

void Canvas::CollectRoots() {
  UpdateScale();
  _roots.clear();
  for (RectTransform* rect : _rects) {
    // Rects with a parent rect are left out, since LayOut reaches them through their parent.
    if (!rect->ParentRect()) _roots.push_back(rect);
  }
  std::sort(_roots.begin(), _roots.end(), [](const RectTransform* a, const RectTransform* b) {
    if (a->_sortOrder != b->_sortOrder) return a->_sortOrder < b->_sortOrder;
    // Registration numbers only grow, so among equal sort orders the later rect is drawn on top,
    // and the order does not change from frame to frame.
    return a->_registration < b->_registration;
  });
}

// Lays out a rect before its children, which need its result. The group state is passed by value,
// so a canvas group affects its own branch and not its siblings: alpha 0.5 inside alpha 0.5 gives
// 0.25. Without a builder only layout and reachability are updated.
void Canvas::LayOut(RectTransform& rect, const RectTransform::Layout* parent, GroupState group,
                    DrawBuilder* builder) {
  Object& object = rect.Owner();
  if (!object.ActiveInHierarchy()) return;
  rect._layout = rect.LayoutIn(parent, *this);
  if (const auto* canvasGroup = object.GetComponent<CanvasGroup>()) {
    group.alpha *= canvasGroup->Alpha();
    group.blocksRaycasts = group.blocksRaycasts && canvasGroup->BlocksRaycasts();
  }
  rect._reachable = group.blocksRaycasts;
  if (builder) {
    if (Graphic* graphic = object.GetComponent<Graphic>();
        graphic && graphic->IsActiveAndEnabled()) {
      if (group.alpha > 0.0f) {
        graphic->Build(*builder, rect._layout, group.alpha, *this);
      } else {
        graphic->PrepareHidden(rect._layout, *this);
      }
    }
  }
  for (const Transform* child : object.GetTransform().Children()) {
    // A child object without a RectTransform is passed over here together with everything below
    // it.
    if (auto* childRect = child->Owner().GetComponent<RectTransform>()) {
      LayOut(*childRect, &rect._layout, group, builder);
    }
  }
}

void Canvas::UpdateLayout() {
  CollectRoots();
  for (RectTransform* root : _roots) LayOut(*root, nullptr, {}, nullptr);
}

void Canvas::BuildDrawList() {
  _drawListStale = false;
  CollectRoots();
  _drawList.Clear();
  DrawBuilder builder(_drawList);
  // World labels go in first, so the canvas elements are drawn over them.
  BuildWorldLabels(builder);
  for (RectTransform* root : _roots) LayOut(*root, nullptr, {}, &builder);
}

Graphic* Canvas::RaycastIn(RectTransform& rect, Vec2 pixels) {
  Object& object = rect.Owner();
  // A group that lets the pointer through does so for its whole branch.
  if (!object.ActiveInHierarchy() || !rect._reachable) return nullptr;
  const auto& children = object.GetTransform().Children();
  // Children are drawn after their parent and later siblings after earlier ones, so the last child
  // is asked first and the rect's own graphic comes last.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* childRect = (*it)->Owner().GetComponent<RectTransform>()) {
      if (Graphic* hit = RaycastIn(*childRect, pixels)) return hit;
    }
  }
  Graphic* graphic = object.GetComponent<Graphic>();
  if (!graphic || !graphic->IsActiveAndEnabled() || !graphic->RaycastTarget()) return nullptr;
  const RectTransform::Layout& layout = rect._layout;
  // Taking the pointer into the element's own space keeps the test a plain rectangle check even
  // when the element is rotated or scaled. With zero scale the inverse gives a point at 1e30 on
  // both axes, outside any ordinary rectangle.
  const Vec2 p = layout.toScreen.Inverse().Apply(pixels);
  const bool inside =
      p.x >= layout.min.x && p.x <= layout.max.x && p.y >= layout.min.y && p.y <= layout.max.y;
  return inside ? graphic : nullptr;
}

Graphic* Canvas::Raycast(Vec2 pixels) {
  UpdateLayout();
  return RaycastLaidOut(pixels);
}

// Relies on roots and layouts from an earlier pass. EarlyFrame lays out once and then tests
// several times; Raycast does the layout itself.
Graphic* Canvas::RaycastLaidOut(Vec2 pixels) {
  for (auto it = _roots.rbegin(); it != _roots.rend(); ++it) {
    if (Graphic* hit = RaycastIn(**it, pixels)) return hit;
  }
  return nullptr;
}

bool Canvas::IsInteractable(const Object& object) {
  if (!object.ActiveInHierarchy()) return false;
  // One closed group anywhere from the object up to its topmost ancestor is enough to refuse.
  for (const Object* o = &object; o; o = o->Parent()) {
    if (const auto* group = o->GetComponent<CanvasGroup>(); group && !group->Interactable()) {
      return false;
    }
  }
  return true;
}

Component* Canvas::PressHandlerAt(Vec2 pixels) {
  Graphic* hit = RaycastLaidOut(pixels);
  return hit ? FindHandler<PressHandler>(&hit->Owner()) : nullptr;
}

void Canvas::Press(Vec2 position) {
  _pressed = true;
  _dragging = false;
  _pressPosition = position;
  _lastDragPosition = position;
  _lastPosition = position;
  Graphic* hit = RaycastLaidOut(position);
  _pressTarget = hit ? FindHandler<PressHandler>(&hit->Owner()) : nullptr;
  // Press and drag handlers are looked up separately from the same hit, so a button inside a
  // draggable surface can take the press while the surface takes the drag.
  _dragTarget = hit ? FindHandler<DragHandler>(&hit->Owner()) : nullptr;
  if (_pressTarget) _pressTakenFrame = _scene.GetClock().FrameCount();
  if (auto* handler = Running<PressHandler>(_pressTarget)) {
    handler->OnPointerDown({position, _pressPosition, Vec2(0.0f)});
  }
}

void Canvas::Track(Vec2 position) {
  _lastPosition = position;
  // A drag begins with the first movement, with no minimum distance. Pressed at (100, 100) and
  // moved to (104, 100), the handler gets OnBeginDrag at the old point, then OnDrag with a delta
  // of (4, 0).
  if (position != _lastDragPosition) {
    if (auto* handler = Running<DragHandler>(_dragTarget)) {
      if (!_dragging) {
        _dragging = true;
        handler->OnBeginDrag({_lastDragPosition, _pressPosition, Vec2(0.0f)});
      }
      // The begin handler may have switched the surface off.
      if (auto* still = Running<DragHandler>(_dragTarget)) {
        still->OnDrag({position, _pressPosition, position - _lastDragPosition});
      }
      _lastDragPosition = position;
    }
  }
  if (auto* handler = Running<PressHandler>(_pressTarget)) {
    // Only the handler that took the press counts: with the pointer over another button, the
    // pressed one is told it is not over.
    handler->OnPointerOver(PressHandlerAt(position) == _pressTarget.Get());
  }
}

void Canvas::Release(Vec2 position, bool cancelled) {
  const PointerEvent event{position, _pressPosition, Vec2(0.0f)};
  if (_dragging) {
    if (auto* handler = Running<DragHandler>(_dragTarget)) handler->OnEndDrag(event);
  }
  if (auto* handler = Running<PressHandler>(_pressTarget)) {
    // A cancelled press (the pointer left the window) never clicks.
    handler->OnPointerUp(event, !cancelled && PressHandlerAt(position) == _pressTarget.Get());
  }
  // Cleared after the callbacks, because the checks above still need the drag flag and both
  // targets.
  _pressed = false;
  _dragging = false;
  _pressTarget.Reset();
  _dragTarget.Reset();
}

void Canvas::SetFocusedButton(Button* button) { _focusedButton = button; }

Button* Canvas::FocusedButton() const { return static_cast<Button*>(_focusedButton.Get()); }

void Canvas::EarlyFrame(float /*deltaSeconds*/) {
  const Input* input = _scene.FindSystem<Input>();
  if (!input) return;
  if (input->KeyWentDown(Key::Enter) || input->KeyWentDown(Key::PadA) ||
      input->KeyWentDown(Key::PadStart)) {
    Button* focused = FocusedButton();
    // Taken like a tap on it: the same press does not also jump.
    if (focused && focused->Click()) _pressTakenFrame = _scene.GetClock().FrameCount();
  }
  const PointerState& pointer = input->Pointer();
  // Frames with no press held or starting skip the layout pass.
  if (!_pressed && !pointer.wentDown) return;
  UpdateLayout();
  // Lifted and pressed again within one frame: two presses.
  if (_pressed && pointer.wentDown && pointer.wentUp && pointer.down) Release(pointer.position);
  // A pointer that left the window has no position worth following: end where it was last.
  if (_pressed && !pointer.present) {
    Release(_lastPosition, true);
    return;
  }
  // These are separate checks, not alternatives: a tap that goes down and up within one frame runs
  // Press, Track and Release in turn and still clicks.
  if (!_pressed && pointer.wentDown) Press(pointer.position);
  if (_pressed) Track(pointer.position);
  if (_pressed && !pointer.down) Release(pointer.position);
}

bool Canvas::PressTakenThisFrame() const {
  // Comparing frame numbers lets the mark expire by itself on the next frame, with no reset.
  return _pressTakenFrame == _scene.GetClock().FrameCount();
}

const DrawList2D& Canvas::DrawList() {
  // From the first request on, LateFrame builds the list each frame. A list skipped before that is
  // built here on demand.
  _drawListWanted = true;
  if (_drawListStale) BuildDrawList();
  return _drawList;
}

void Canvas::LateFrame(float /*deltaSeconds*/) {
  // Undrawn, nothing needs the layout now: the pointer's next frame lays out before it looks.
  if (_drawListWanted) {
    BuildDrawList();
  } else {
    _drawListStale = true;
  }
}

std::optional<Vec2> WorldToScreen(const Mat4& viewProjection, Vec2 screenSize, const Vec3& world) {
  const Vec4 clip = viewProjection * Vec4(world, 1.0f);
  // At or behind the camera plane w is zero or negative, and dividing by it would give a
  // meaningless or mirrored point.
  if (clip.w <= 1e-6f) return std::nullopt;
  const Vec2 ndc = Vec2(clip.x, clip.y) / clip.w;
  // The y axis flips because clip space runs up and the screen runs down. On an 800 by 600 screen,
  // (0, 0.5) becomes (400, 150).
  return Vec2((ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y);
}

}  // namespace platform
