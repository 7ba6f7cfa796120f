/*
 * Works out each frame how far the runner has come over road and ramp taken as one length, and
 * places the bar's fill and mark through their anchors. With a road of 90 and a ramp of 10 the
 * mark stands at 0.9, and a runner half way up the ramp gives 95 / 100 = 0.95.
 */
#include "game/ui/road_progress.h"

#include <algorithm>

#include "game/finish/finish.h"
#include "game/runner/player.h"
#include "game/runner/road_singleton.h"
#include "platform/path/path.h"
#include "platform/path/path_follower.h"

namespace game {

void RoadProgressBar::OnFrame() {
  const RoadSingleton* road = RoadSingleton::Default();
  const Finish* finish = Finish::Default();
  const platform::Path* roadPath = road ? road->Spline() : nullptr;
  const platform::Path* rampPath = finish ? finish->Spline() : nullptr;
  const float roadLength = roadPath ? roadPath->Length() : 0.0f;
  const float rampLength = rampPath ? rampPath->Length() : 0.0f;
  const float total = roadLength + rampLength;
  // With no length to divide by, the last fractions and anchors stay.
  if (total <= 0.0f) return;
  _finishStart = roadLength / total;

  // With no runner, or one without a follower, the fill drops to 0.
  float travelled = 0.0f;
  const Player* runner = Player::Default();
  if (const platform::PathFollower* follower = runner ? runner->Follower() : nullptr) {
    const auto percent = static_cast<float>(follower->Percent());
    if (follower->GetPath() == roadPath) travelled = roadLength * percent;
    if (follower->GetPath() == rampPath) travelled = roadLength + rampLength * percent;
  }
  _fraction = std::clamp(travelled / total, 0.0f, 1.0f);

  if (platform::RectTransform* fill = _fill.Get()) {
    fill->SetAnchors({0.0f, 0.0f}, {_fraction, 1.0f});
  }
  if (platform::RectTransform* mark = _finishMark.Get()) {
    mark->SetAnchors({_finishStart, 0.5f}, {_finishStart, 0.5f});
  }
}

}  // namespace game
