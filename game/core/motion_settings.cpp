/*
 * Keeps the choice as an int in the scene's preferences; with nothing stored the read falls back
 * to off.
 */
#include "game/core/motion_settings.h"

#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"

namespace game {

bool ReduceMotion(platform::Scene& scene) {
  return scene.System<platform::Prefs>().GetInt(REDUCE_MOTION_KEY, 0) != 0;
}

void SetReduceMotion(platform::Scene& scene, bool reduce) {
  scene.System<platform::Prefs>().SetInt(REDUCE_MOTION_KEY, reduce ? 1 : 0);
}

}  // namespace game
