/*
 * Shows and hides a screen with tweens tagged with the panel as their target, so each show or hide
 * first kills what the previous one left running. Showing activates the object before the
 * animation starts, while hiding deactivates it only once the fade completes. Both also take or
 * give back the hold on the world labels.
 */
#include "game/core/panel.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"

namespace game {

void Panel::OnCreate() {
  if (!GetComponent<platform::CanvasGroup>()) Owner().AddComponent<platform::CanvasGroup>();
}

void Panel::OnFirstFrame() {
  _group = GetComponent<platform::CanvasGroup>();
  Owner().SetActive(!_hideOnStart);
  Group().SetBlocksRaycasts(!_hideOnStart);
  HoldWorldLabels(!_hideOnStart);
}

void Panel::HoldWorldLabels(bool hidden) {
  // Two shows in a row hide the labels once, so a single release balances them.
  if (!_hidesWorldLabels || hidden == _holdingWorldLabels) return;
  _holdingWorldLabels = hidden;
  auto* canvas = GetScene().FindSystem<platform::Canvas>();
  // Only hiding asks for the canvas outright. A release, which OnDestroyed also makes, does
  // nothing when there is no canvas.
  if (!canvas) canvas = hidden ? &GetScene().System<platform::Canvas>() : nullptr;
  if (!canvas) return;
  if (hidden) {
    canvas->HideWorldLabels();
  } else {
    canvas->ShowWorldLabels();
  }
}

platform::CanvasGroup& Panel::Group() {
  // Shown or hidden before its first frame (a state change during start-up): look it up now.
  if (!_group) _group = GetComponent<platform::CanvasGroup>();
  return *_group;
}

void Panel::StopFades() { GetScene().System<platform::Tweens>().KillTweensOf(*this); }

void Panel::ShowPanel() {
  StopFades();
  Owner().SetActive(true);
  onPanelShow.Invoke();
  HoldWorldLabels(true);
  Group().SetAlpha(0.0f);
  Group().SetBlocksRaycasts(true);
  auto& tweens = GetScene().System<platform::Tweens>();
  tweens.ScaleTo(GetTransform(), 1.0f, _animDuration)
      .SetTarget(*this)
      .SetUnscaledTime(_unscaledTime);
  // The Group() calls above have filled _group by now. The fade tests its own copy on each step
  // instead of relying on the panel.
  platform::Ref<platform::CanvasGroup> group = _group;
  tweens
      .FloatFromTo(0.0f, 1.0f, _animDuration,
                   [group](float alpha) {
                     if (group) group->SetAlpha(alpha);
                   })
      .SetTarget(*this)
      .SetUnscaledTime(_unscaledTime);
}

void Panel::HidePanel() {
  StopFades();
  onPanelHide.Invoke();
  HoldWorldLabels(false);
  // StopFades may have cut the show's scaling short; full size is restored at once so that the
  // panel does not fade out half grown.
  GetTransform().SetLocalScale(platform::Vec3(1.0f));
  Group().SetBlocksRaycasts(false);
  platform::Ref<platform::CanvasGroup> group = _group;
  platform::Ref<platform::Object> object = &Owner();
  GetScene()
      .System<platform::Tweens>()
      .FloatFromTo(1.0f, 0.0f, _animDuration,
                   [group](float alpha) {
                     if (group) group->SetAlpha(alpha);
                   })
      .SetTarget(*this)
      .SetUnscaledTime(_unscaledTime)
      .OnComplete([object] {
        if (object) object->SetActive(false);
      });
}

}  // namespace game
