#include "platform/ui/world_label.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/render_world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_builder.h"
#include "platform/ui/ui_resources.h"

namespace platform {

void WorldLabel::SetText(std::string_view text) {
  if (text == _text) return;
  _text.assign(text);
  _dirty = true;
}

// The layout is at unit size, so a new size needs no new layout.
void WorldLabel::SetFontSize(float size) { _fontSize = std::max(size, 0.0f); }

void WorldLabel::SetOutline(const Color& color, float width) {
  _outlineColor = color;
  _outlineWidth = std::max(width, 0.0f);
}

void WorldLabel::SetShadow(const Color& color, Vec2 offset) {
  _shadowColor = color;
  _shadowOffset = offset;
}

void WorldLabel::OnEnabled() { GetScene().System<Canvas>().AddWorldLabel(*this); }

void WorldLabel::OnDisabled() {
  if (Canvas* canvas = GetScene().FindSystem<Canvas>()) canvas->RemoveWorldLabel(*this);
}

std::optional<WorldLabel::View> WorldLabel::MainView(Scene& scene, Vec2 screenSize) {
  // A scene without a render world has no camera; asking for one would make it.
  const RenderWorld* world = scene.FindSystem<RenderWorld>();
  const Camera* camera = world ? world->MainCamera() : nullptr;
  if (!camera) return std::nullopt;
  View view;
  view.view = camera->ViewMatrix();
  const Mat4 projection = camera->ProjectionMatrix();
  view.viewProjection = projection * view.view;
  // The projection's vertical scale turns a height at depth 1 into half the screen's height.
  view.pixelsPerUnitAtUnitDepth = projection[1][1] * 0.5f * screenSize.y;
  view.nearClip = camera->NearClip();
  view.farClip = camera->FarClip();
  view.screenSize = screenSize;
  return view;
}

void WorldLabel::EnsureLaidOut(const UiResources& resources) {
  if (_dirty) {
    _layout.LayOut(_text, _color, resources, TextLayoutStyle{}, Vec2(0.0f), Vec2(0.0f), 1.0f);
    _dirty = false;
    _laidOutColor = _color;
  } else if (_color != _laidOutColor) {
    _layout.Recolor(_text, _color, resources);
    _laidOutColor = _color;
  }
}

std::optional<WorldLabel::Placement> WorldLabel::Place(const View& view,
                                                       const UiResources& resources) {
  if (!Alive() || !IsActiveAndEnabled() || _color.a <= 0.0f) return std::nullopt;
  const Transform& transform = GetTransform();
  // The lengths of the world axes: a label turned flat on a stretched block (a finish stage's
  // "x3") undoes that stretch with its own crossed scale, which a per-axis product would miss.
  const Mat4& matrix = transform.LocalToWorld();
  const float worldSize =
      _fontSize * std::max({glm::length(Vec3(matrix[0])), glm::length(Vec3(matrix[1])),
                            glm::length(Vec3(matrix[2]))});
  // Also catches a NaN scale from a degenerate tween.
  if (!(worldSize > 0.0f)) return std::nullopt;
  const Vec3 position = transform.Position();
  const float depth = (view.view * Vec4(position, 1.0f)).z;
  if (!(depth >= view.nearClip && depth <= view.farClip)) return std::nullopt;
  const std::optional<Vec2> centre = WorldToScreen(view.viewProjection, view.screenSize, position);
  if (!centre) return std::nullopt;

  EnsureLaidOut(resources);
  if (!_layout.HasQuads()) return std::nullopt;
  const float pixelsPerEm = worldSize * view.pixelsPerUnitAtUnitDepth / depth;
  const Affine2 toScreen = Affine2::Translation(*centre) * Affine2::Scale(Vec2(pixelsPerEm));

  // Off screen when the text, its outline and its shadow all are.
  const Vec2 reach = Vec2(_outlineWidth / _fontSize) + glm::abs(_shadowOffset) / _fontSize;
  const Vec2 min = toScreen.Apply(_layout.BoundsMin() - reach);
  const Vec2 max = toScreen.Apply(_layout.BoundsMax() + reach);
  if (max.x < 0.0f || max.y < 0.0f || min.x > view.screenSize.x || min.y > view.screenSize.y) {
    return std::nullopt;
  }
  return Placement{toScreen, depth};
}

void WorldLabel::Draw(DrawBuilder& builder, const Placement& placement,
                      const UiResources& resources) const {
  // The layout's unit is the em, so the effects are given per font size.
  const TextEffects effects{.outlineColor = _outlineColor,
                            .outlineWidth = _outlineWidth / _fontSize,
                            .shadowColor = _shadowColor,
                            .shadowOffset = _shadowOffset / _fontSize};
  _layout.Draw(builder, placement.toScreen, resources, effects);
}

}  // namespace platform
