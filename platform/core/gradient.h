#pragma once

#include <vector>

#include "platform/core/color.h"

namespace platform {

// A colour over a fraction in [0, 1], from colour keys and alpha keys that are interpolated
// separately. Keys are kept sorted by time; with no keys the gradient is opaque white.
class Gradient {
 public:
  struct ColorKey {
    float time;
    Color color;  // alpha ignored
  };
  struct AlphaKey {
    float time;
    float alpha;
  };
  enum class Mode { Blend, Fixed };  // Fixed: each key's value holds until the next key

  Gradient() = default;
  Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys,
           Mode mode = Mode::Blend);
  // Two colours end to end.
  static Gradient Between(const Color& from, const Color& to);

  // The colour at `time`, clamped to [0, 1]; before the first key its value, after the last the
  // last key's value.
  Color Evaluate(float time) const;

  const std::vector<ColorKey>& ColorKeys() const { return _colorKeys; }
  const std::vector<AlphaKey>& AlphaKeys() const { return _alphaKeys; }
  Mode GetMode() const { return _mode; }

 private:
  std::vector<ColorKey> _colorKeys;
  std::vector<AlphaKey> _alphaKeys;
  Mode _mode = Mode::Blend;
};

}  // namespace platform
