#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/data/template.h"
#include "platform/ui/rect_transform.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// Flies coin icons to a point of the screen (a counter's coin). Each flight is an icon of its
// own, made from the template, that fades in and pops up where it starts, swerves sideways on its
// way and shrinks away on arrival; any number may be in the air at once.
class MoneyAnimation final : public platform::Component {
 public:
  // From the call to the completion callbacks.
  static constexpr float FLIGHT_SECONDS = 1.25f;
  static constexpr float TRAVEL_SECONDS = 1.0f;
  static constexpr float POP_SECONDS = 0.25f;
  static constexpr float SMALL_SCALE = 0.25f;
  // How fast the swerve's noise moves on, per second of game time.
  static constexpr float WOBBLE_RATE = 1.2f;
  static constexpr int SEED_COUNT = 10000;

  // Starts one flight from `position`: a world point (projected by the main camera) when
  // `worldPosition`, else a screen point in pixels. `onComplete` may be empty; it runs right after
  // onAnimCompleted, when the icon has landed.
  void PlayGemUpAnim(const platform::Vec3& position, std::function<void()> onComplete,
                     bool worldPosition);

  platform::RectTransform* MoneyTarget() const { return _moneyTarget.Get(); }

  // Raised once per landed icon.
  platform::Event<> onAnimCompleted;

 protected:
  void OnCreate() override;

 private:
  friend void RegisterScreenTypes(platform::Registry& registry);

  void Land(platform::Object& icon, const std::function<void()>& onComplete);

  platform::Ref<platform::RectTransform> _moneyTarget;
  platform::Ref<platform::Template> _moneyImage;
  // A stream of its own, so that coin seeds never shift what the rest of the game draws.
  platform::Random _random;
};

// Where a flying icon is at progress `t` (0 to 1, eased), relative to the target's origin: the
// straight line from `start` to the origin, pushed sideways (a quarter turn clockwise of
// `start`) by `wobble` (-0.5 to 0.5) scaled by an envelope that is 0 at both ends and 1 half way.
platform::Vec2 CoinFlightPosition(platform::Vec2 start, float t, float wobble);

}  // namespace game
