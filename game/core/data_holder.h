#pragma once

#include "platform/data/asset.h"

namespace game {

// Base of the game's data assets. Init publishes the asset as its class's default instance.
class DataHolder : public platform::DataAsset {
 public:
  virtual void Init() = 0;
};

}  // namespace game
