/*
 * Takes the level manager's first child as the level; SelLevelParams clears the old children
 * before adding a new one.
 */
#include "game/core/level_instance.h"

#include "game/core/level_manager.h"
#include "platform/core/transform.h"

namespace game {

platform::Transform* LevelInstance() {
  LevelManager* levels = LevelManager::Default();
  if (!levels || levels->GetTransform().ChildCount() == 0) return nullptr;
  return &levels->GetTransform().Child(0);
}

}  // namespace game
