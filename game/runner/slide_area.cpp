#include "game/runner/slide_area.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/drag_surface.h"

namespace game {

void SlideArea::OnCreate() {
  _default = this;
  _surface = GetComponent<platform::DragSurface>();
  platform::DragSurface* surface = _surface.Get();
  if (!surface) return;
  surface->onDrag.Subscribe(*this, [this](platform::Vec2 pixels) { HandleDrag(pixels); });
  surface->onBeginDrag.Subscribe(*this, [this] {
    if (onBeginDrag.HasSubscribers()) onBeginDrag.Invoke();
  });
  surface->onEndDrag.Subscribe(*this, [this] {
    if (onEndDrag.HasSubscribers()) onEndDrag.Invoke();
  });
}

void SlideArea::OnDestroyed() {
  if (platform::DragSurface* surface = _surface.Get()) {
    surface->onDrag.UnsubscribeAll(*this);
    surface->onBeginDrag.UnsubscribeAll(*this);
    surface->onEndDrag.UnsubscribeAll(*this);
  }
}

void SlideArea::HandleDrag(platform::Vec2 pixels) {
  // A stopped game is not steered: a drag that goes on under the pause screen moves nothing.
  if (!onDrag.HasSubscribers() || GetScene().GetClock().Paused()) return;
  const platform::Vec2 screen = GetScene().System<platform::Canvas>().ScreenSize();
  // A window minimised to nothing has no screen to measure a drag against.
  if (!(screen.x >= 1.0f && screen.y >= 1.0f)) return;
  onDrag.Invoke({pixels.x / screen.x, -pixels.y / screen.y});
}

void SlideArea::OnFrame() {
  if (GetScene().GetClock().Paused()) return;
  const platform::Input& input = GetScene().System<platform::Input>();
  platform::Vec2 direction{0.0f};
  if (input.KeyHeld(platform::Key::Left)) direction.x -= 1.0f;
  if (input.KeyHeld(platform::Key::Right)) direction.x += 1.0f;
  if (input.KeyHeld(platform::Key::Up)) direction.y += 1.0f;
  if (input.KeyHeld(platform::Key::Down)) direction.y -= 1.0f;
  // A stick pushed all the way drags like a held key; keys and stick together drag no faster.
  direction = glm::clamp(direction + input.Stick(), platform::Vec2(-1.0f), platform::Vec2(1.0f));
  const bool held = direction != platform::Vec2(0.0f);
  if (held && !_keyDragging && onBeginDrag.HasSubscribers()) onBeginDrag.Invoke();
  if (!held && _keyDragging && onEndDrag.HasSubscribers()) onEndDrag.Invoke();
  _keyDragging = held;
  if (held && onDrag.HasSubscribers()) {
    onDrag.Invoke(direction * (KEY_DRAG_PER_SECOND * GetScene().GetClock().DeltaTime()));
  }
}

}  // namespace game
