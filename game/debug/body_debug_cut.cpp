#include "game/debug/body_debug_cut.h"

#include <cmath>

#include "game/body/cutted_body_part.h"
#include "game/body/stretchy_body.h"
#include "game/control/user_controll.h"
#include "game/core/ui_manager.h"
#include "game/debug/debug_keys.h"
#include "game/obstacles/body_collision_tracker.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game {

void BodyDebugCut::OnFrame() {
  const UIManager* ui = UIManager::Default();
  if (!ui || ui->CurentState() != UIManager::State::Process) return;
  if (DebugKeyWentDown(GetScene(), platform::Key::F3)) Cut();
}

bool BodyDebugCut::Cut() {
  StretchyBody* body = GetComponent<StretchyBody>();
  if (!body || body->Points().size() < 2) return false;
  const auto& points = body->Points();
  const float fraction = platform::Clamp01(_cutFraction);
  const auto index =
      static_cast<std::size_t>(std::lround(fraction * static_cast<float>(points.size() - 1)));
  const platform::Vec3 at = body->WorldPosition(*points[index]);
  // Through the runner's tracker when it has one, as a barrier's cut: the head rides the piece.
  if (BodyCollisionTracker* tracker = GetComponentInParent<BodyCollisionTracker>()) {
    return tracker->Cut(at, at) != nullptr;
  }
  CuttedBodyPart* piece = body->DamageReaction(at, true, false, true);
  if (!piece) return false;
  // As a barrier's cut will: the head clings to the piece for a moment, then springs back.
  if (UserControll* steering = GetComponent<UserControll>()) {
    steering->HandleOnBodyCutted(&piece->GetTransform(), at);
  }
  return true;
}

}  // namespace game
