#pragma once

#include "game/core/data_holder.h"
#include "platform/core/life.h"

namespace game {

// The tuning values that shape how the runner moves, grows, shrinks, steers, finishes and is
// filmed. Every reader goes through Default(); none keeps a reference of its own. Units and the
// chosen values are documented in content/data/GameDataMain.json.
class GameDataMain final : public DataHolder {
 public:
  // The published asset; nullptr until Init has run. Never cleared; the last Init wins.
  static GameDataMain* Default() { return _default.Get(); }
  void Init() override { _default = this; }

  // Player Settings
  float playerSpeed = 0.0f;

  float startHeight = 0.0f;
  float minHeight = 0.0f;
  float maxHeight = 0.0f;
  float stretchScale = 0.0f;

  float minBodyWidth = 0.0f;
  float maxBodyWidth = 0.0f;

  float stickyDelay = 0.0f;

  // Finish Settings
  float bodyCutMultiplier = 0.0f;
  float playerFinishSpeed = 0.0f;
  float playerFinishJumpDistance = 0.0f;
  float playerFinishJumpHeight = 0.0f;

  // Environment Settings
  float healthPointValue = 0.0f;
  float barrierDamageDelay = 0.0f;

  // Controll Settings
  float slideSensitivity = 0.0f;

  // Camera Settings
  float camDistanceMin = 0.0f;
  float camDistanceMax = 0.0f;

 private:
  static inline platform::Ref<GameDataMain> _default;
};

}  // namespace game
