#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "platform/anim/anim_clip.h"
#include "platform/data/asset.h"

namespace platform {

class Registry;

// A clip loaded from the content folder:
//   {"format": "slimeline-anim-clip", "version": 1, "length": 0.8, "loop": false,
//    "curves": [{"target": "Lid", "property": "localRotation",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.8, "value": [-110, 0, 0]}]}]}
// The limits below are checked as it loads, with every number finite.
class AnimClipAsset final : public Asset {
 public:
  static constexpr std::string_view FORMAT = "slimeline-anim-clip";
  static constexpr int VERSION = 1;
  static constexpr float MAX_LENGTH = 3600.0f;  // seconds
  static constexpr std::size_t MAX_CURVES = 256;
  static constexpr std::size_t MAX_KEYS = 4096;  // per curve

  explicit AnimClipAsset(std::shared_ptr<const AnimClip> clip) : _clip(std::move(clip)) {}

  // Players keep the clip alive through this while they play it.
  const std::shared_ptr<const AnimClip>& Shared() const { return _clip; }
  const AnimClip& Clip() const { return *_clip; }

 private:
  std::shared_ptr<const AnimClip> _clip;
};

// Lets the asset store load "slimeline-anim-clip" files.
void RegisterAnimClipFormat(Registry& registry);

}  // namespace platform
