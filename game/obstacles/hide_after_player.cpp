/*
 * Compares the runner's place along the road with this object's at each physics step and removes
 * the object once the runner has caught up with it. Both places are percents of a path, so they
 * are compared only when both sides use the same one. The projector gets the road's path on the
 * first frame or, if the road is not ready, at a later step. Hide fades copies of the materials
 * and schedules the destruction.
 */
#include "game/obstacles/hide_after_player.h"

#include "game/obstacles/material_fade.h"
#include "game/runner/player.h"
#include "game/runner/road_singleton.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/path/path_follower.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/render/material.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {

constexpr std::string_view BASE_COLOR = "_BaseColor";

}  // namespace

void HideAfterPlayer::OnFirstFrame() {
  _projector = GetComponent<platform::PathProjector>();
  if (!_projector) {
    platform::LogWarning("obstacles.hide.no_projector",
                         "'{}' has a HideAfterPlayer but no PathProjector: it will never hide",
                         Owner().Name());
  }
  // Collected once: a renderer added below the object later is not faded, and one destroyed before
  // the fade leaves an empty Ref, which Hide skips.
  std::vector<platform::MeshRenderer*> renderers;
  Owner().GetComponentsInChildren(renderers);
  _renderers.assign(renderers.begin(), renderers.end());
  if (_projector) {
    if (RoadSingleton* road = RoadSingleton::Default(); road && road->Spline()) {
      _projector->SetPath(road->Spline());
    }
  }
}

bool HideAfterPlayer::EnsureRoad() {
  platform::PathProjector* projector = _projector.Get();
  if (!projector) return false;
  // A path the projector already has is kept, even if it is not the road's.
  if (projector->GetPath()) return true;
  RoadSingleton* road = RoadSingleton::Default();
  if (!road || !road->Spline()) return false;
  projector->SetPath(road->Spline());
  return true;
}

void HideAfterPlayer::OnPhysicsStep() {
  if (_hidden || !EnsureRoad()) return;
  Player* player = Player::Default();
  platform::PathFollower* follower = player ? player->Follower() : nullptr;
  if (!follower || !follower->GetPath()) return;

  const platform::PathProjector& projector = *_projector;
  // With the runner at 0.40 and the object at 0.42 this is true; from 0.42 on it is false.
  const bool behind =
      follower->Percent() < projector.Percent() && follower->GetPath() == projector.GetPath();
  if (behind) {
    _resultLastFrame = true;
    return;
  }
  // Only the change from behind to not behind hides the object. One that the runner was never
  // behind, such as an object at the back of the starting point, stays.
  if (_resultLastFrame) Hide();
  _resultLastFrame = false;
}

void HideAfterPlayer::Hide() {
  if (_hidden) return;
  _hidden = true;
  platform::Tweens& tweens = GetScene().System<platform::Tweens>();
  for (const platform::Ref<platform::MeshRenderer>& ref : _renderers) {
    platform::MeshRenderer* renderer = ref.Get();
    if (!renderer) continue;
    for (std::size_t i = 0; i < renderer->SharedMaterials().size(); ++i) {
      platform::Material* copy = OwnMaterialCopy(*renderer, i);
      if (!copy || !copy->HasProperty(BASE_COLOR)) continue;
      platform::Color faded = copy->GetColor(BASE_COLOR);
      faded.a = 0.0f;
      FadeColor(tweens, *copy, BASE_COLOR, faded, HIDE_SECONDS)
          .SetEase(platform::EaseType::OutQuad)
          .SetLink(Owner());
    }
  }
  // Outside the loops, so the object is removed even when none of its materials has the colour
  // property.
  GetScene().Destroy(Owner(), HIDE_SECONDS);
}

HideAfterPlayer* HidingOf(const platform::Contact& contact) {
  return contact.thisCollider ? contact.thisCollider->GetComponentInParent<HideAfterPlayer>()
                              : nullptr;
}

platform::Routine PauseHiding(platform::Ref<HideAfterPlayer> hiding, float seconds) {
  if (HideAfterPlayer* paused = hiding.Get()) paused->SetEnabled(false);
  co_await platform::Wait{seconds};
  // The object may have been destroyed during the wait, so the Ref is asked again instead of
  // reusing the earlier pointer.
  if (HideAfterPlayer* waiting = hiding.Get()) waiting->SetEnabled(true);
}

}  // namespace game
