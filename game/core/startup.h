#pragma once

#include <vector>

#include "game/core/data_holder.h"
#include "platform/core/component.h"
#include "platform/core/life.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// Publishes the data assets listed on it, first to last, when it is created. It sits first in
// the scene so that everything created after it can read the tuning values.
class ScriptableInitializer final : public platform::Component {
 protected:
  void OnCreate() override;

 private:
  friend void RegisterCoreTypes(platform::Registry& registry);

  std::vector<platform::Ref<DataHolder>> _dataHolders;
};

// Hands control once to the publisher services when it is created.
class Analytics final : public platform::Component {
 protected:
  void OnCreate() override;
};

}  // namespace game
