/*
 * Sorts a gradient's keys once, at construction, and samples them by time. Evaluate relies on that
 * order: it clamps the time, samples the colour and alpha lists independently, then joins the rgb
 * of one with the alpha of the other. The two lists may therefore differ in length and key times.
 */
#include "platform/core/gradient.h"

#include <algorithm>

namespace platform {

Gradient::Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode mode)
    : _colorKeys(std::move(colorKeys)), _alphaKeys(std::move(alphaKeys)), _mode(mode) {
  // Stable, so keys with equal times keep the caller's order. Two inner keys at 0.5 make a hard
  // edge: the first applies up to and including 0.5, the second just after it.
  std::stable_sort(_colorKeys.begin(), _colorKeys.end(),
                   [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
  std::stable_sort(_alphaKeys.begin(), _alphaKeys.end(),
                   [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}

Gradient Gradient::Between(const Color& from, const Color& to) {
  return Gradient({{0.0f, from}, {1.0f, to}}, {{0.0f, from.a}, {1.0f, to.a}});
}

namespace {
// Index of the first key after `time`, and the blend factor from the key before it.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float time, Gradient::Mode mode, Value fallback,
             Get get) {
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return get(keys.front());
  if (time >= keys.back().time) return get(keys.back());
  std::size_t next = 1;
  while (keys[next].time < time) ++next;
  const Key& a = keys[next - 1];
  const Key& b = keys[next];
  if (mode == Gradient::Mode::Fixed) return get(time < b.time ? a : b);
  const float span = b.time - a.time;
  // With keys at 0.2 and 0.6, time 0.3 gives t = 0.1 / 0.4 = 0.25.
  const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
  return get(a) + (get(b) - get(a)) * t;
}
}  // namespace

Color Gradient::Evaluate(float time) const {
  time = Clamp01(time);
  const Color rgb =
      Sample(_colorKeys, time, _mode, Color::White(), [](const ColorKey& k) { return k.color; });
  const float alpha =
      Sample(_alphaKeys, time, _mode, 1.0f, [](const AlphaKey& k) { return k.alpha; });
  return {rgb.r, rgb.g, rgb.b, alpha};
}

}  // namespace platform
