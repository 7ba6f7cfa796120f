/*
 * Runs two creation steps: one initialises the listed data assets in list order, skipping empty
 * entries; the other logs and sets up the publisher services.
 */
#include "game/core/startup.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/services/publisher_services.h"

namespace game {

void ScriptableInitializer::OnCreate() {
  for (const auto& holder : _dataHolders) {
    if (DataHolder* asset = holder.Get()) asset->Init();
  }
}

void Analytics::OnCreate() {
  platform::LogInfo("analytics.setup", "NOVU SETUP!");
  GetScene().System<platform::Services>().Publisher().Setup();
}

}  // namespace game
