#include "game/obstacles/hide_after_player.h"

#include <memory>

#include "game/runner/player.h"
#include "game/runner/road_singleton.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/path/path_follower.h"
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
  const bool behind =
      follower->Percent() < projector.Percent() && follower->GetPath() == projector.GetPath();
  if (behind) {
    _resultLastFrame = true;
    return;
  }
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
    // Copies first, so that the fade never reaches other objects sharing these materials.
    std::vector<std::shared_ptr<platform::Material>> copies;
    copies.reserve(renderer->SharedMaterials().size());
    for (const std::shared_ptr<platform::Material>& shared : renderer->SharedMaterials()) {
      copies.push_back(shared ? shared->Clone() : nullptr);
    }
    renderer->SetSharedMaterials(copies);
    for (const std::shared_ptr<platform::Material>& copy : copies) {
      if (!copy || !copy->HasProperty(BASE_COLOR)) continue;
      platform::Material* material = copy.get();
      platform::Color faded = material->GetColor(BASE_COLOR);
      faded.a = 0.0f;
      // The copy belongs to the renderer: the tween ends with it or with this object.
      tweens
          .ColorTo([material] { return material->GetColor(BASE_COLOR); },
                   [material](const platform::Color& c) { material->SetColor(BASE_COLOR, c); },
                   faded, HIDE_SECONDS)
          .SetEase(platform::EaseType::OutQuad)
          .SetTarget(*material)
          .SetLink(Owner());
    }
  }
  GetScene().Destroy(Owner(), HIDE_SECONDS);
}

}  // namespace game
