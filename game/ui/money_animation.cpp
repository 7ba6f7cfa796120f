/*
 * Sends a coin icon from a start point to a target and reports its landing. PlayGemUpAnim makes
 * the icon as a child of the target, so flying home means bringing its local position to zero, and
 * lays out fades, scaling and movement in one tween sequence. When the sequence completes, Land
 * raises the event, runs the caller's callback and destroys the icon. State for a flight lives in
 * its icon and lambdas, so flights do not disturb each other.
 */
#include "game/ui/money_animation.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/core/noise.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"

namespace game {

namespace {

// Any odd constant: the coin stream differs from the default one for the same --seed.
constexpr std::uint64_t COIN_STREAM = 0x9e37'79b9'7f4a'7c15ULL;
// Seeds are integers, and the noise repeats every 256 units: step the rows by an irrational
// amount so that no two seeds share a row.
constexpr float SEED_ROW_STEP = 0.618034f;

}  // namespace

// With start (100, 0), t 0.5 and wobble 0.5, the straight part is (50, 0), the side vector (0,
// -100) and the envelope 1, which gives (50, -50). At t 0.75 the envelope is back to 0.5, and at 1
// the result is the origin whatever the wobble.
platform::Vec2 CoinFlightPosition(platform::Vec2 start, float t, float wobble) {
  const platform::Vec2 straight = start * (1.0f - t);
  const platform::Vec2 side(start.y, -start.x);
  const float envelope = t <= 0.5f ? 2.0f * t : 1.0f - 2.0f * (t - 0.5f);
  return straight + side * (wobble * envelope);
}

void MoneyAnimation::OnCreate() { _random.Reset(platform::Random::Default().Seed() ^ COIN_STREAM); }

void MoneyAnimation::PlayGemUpAnim(const platform::Vec3& position, std::function<void()> onComplete,
                                   bool worldPosition) {
  // Drawn before the check for missing references, so each call takes one number from the stream
  // even when no icon flies.
  const int seed = _random.Range(0, SEED_COUNT);
  platform::RectTransform* target = _moneyTarget.Get();
  const platform::Template* prefab = _moneyImage.Get();
  if (!target || !prefab) {
    // A coin must never be lost to a missing picture: it lands at once.
    platform::LogError("ui.coin_flight",
                       "MoneyAnimation on {}: _moneyTarget or _moneyImage is missing",
                       Owner().Name());
    // The same order as in Land: the event first, then the caller's callback.
    onAnimCompleted.Invoke();
    if (onComplete) onComplete();
    return;
  }

  platform::Scene& scene = GetScene();
  platform::Object& icon = platform::Instantiate(*prefab, scene, &target->GetTransform());
  auto* image = icon.GetComponent<platform::Image>();
  if (!image) {
    platform::LogError("ui.coin_flight", "{}: the coin icon has no Image on its root object",
                       prefab->File());
  }
  // Without an Image the white is only a placeholder: the colour tweens are skipped, but the icon
  // still moves, scales and lands.
  const platform::Color full = image ? image->GetColor() : platform::Color::White();
  platform::Color clear = full;
  clear.a = 0.0f;
  if (image) image->SetColor(clear);

  platform::RectTransform& rect = platform::UiRect(icon);
  platform::Vec2 screen(position.x, position.y);
  if (worldPosition) {
    if (platform::Camera* camera = platform::Camera::Main(scene)) {
      const platform::Vec3 projected = camera->WorldToScreenPoint(position);
      screen = platform::Vec2(projected.x, projected.y);
    } else {
      platform::LogWarning("ui.coin_flight", "no main camera: the coin flies from its counter");
      screen = target->ScreenPosition();
    }
  }
  rect.SetScreenPosition(screen);
  icon.GetTransform().SetLocalScale(platform::Vec3(SMALL_SCALE));
  // Read back after the screen position is set, which turns the pixel point into the target's
  // local space, where the flight is computed.
  const platform::Vec2 start = rect.LocalPosition();

  // The whole flight is laid out now, in the frame that makes the icon, so that no frame of it
  // allocates. Every tween ends with the icon.
  platform::Tweens& tweens = scene.System<platform::Tweens>();
  platform::Transform& iconTransform = icon.GetTransform();
  platform::Sequence flight = tweens.CreateSequence();
  if (image) {
    auto getColor = [image] { return image->GetColor(); };
    auto setColor = [image](const platform::Color& color) { image->SetColor(color); };
    flight.Insert(0.0f, tweens.ColorTo(getColor, setColor, full, TRAVEL_SECONDS).SetTarget(icon));
    // Starts when the travel ends, so the sequence lasts 1.0 + 0.25 = 1.25 seconds, the value of
    // FLIGHT_SECONDS. A change to either part has to be carried over to that constant.
    flight.Insert(TRAVEL_SECONDS,
                  tweens.ColorTo(getColor, setColor, clear, POP_SECONDS).SetTarget(icon));
  }
  flight.Insert(
      0.0f, tweens.ScaleTo(iconTransform, 1.0f, POP_SECONDS).SetEase(platform::EaseType::OutBack));
  const platform::Clock* clock = &scene.GetClock();
  // Seed 3, for example, reads the noise along row 1.854102, so coins launched in the same frame
  // swerve differently.
  const float row = static_cast<float>(seed) * SEED_ROW_STEP;
  platform::RectTransform* iconRect = &rect;
  flight.Insert(
      0.0f, tweens
                .FloatFromTo(0.0f, 1.0f, TRAVEL_SECONDS,
                             [iconRect, clock, row, start](float t) {
                               // Subtracting 0.5 centres the noise on zero, so a coin can swerve
                               // to either side.
                               const float wobble =
                                   platform::PerlinNoise(clock->Time() * WOBBLE_RATE, row) - 0.5f;
                               iconRect->SetLocalPosition(CoinFlightPosition(start, t, wobble));
                             })
                .SetEase(platform::EaseType::InQuad)
                .SetTarget(icon));
  flight.Insert(
      TRAVEL_SECONDS,
      tweens.ScaleTo(iconTransform, SMALL_SCALE, POP_SECONDS).SetEase(platform::EaseType::InBack));
  platform::Ref<platform::Object> iconRef = &icon;
  // The callback uses this, hence the link to the component as well as the icon as target. The
  // icon is held by Ref and tested before landing.
  flight.SetTarget(icon).SetLink(*this).OnComplete([this, iconRef, done = std::move(onComplete)] {
    if (platform::Object* landed = iconRef.Get()) Land(*landed, done);
  });
}

// The icon is destroyed last, so it still exists while the listeners and the callback run.
void MoneyAnimation::Land(platform::Object& icon, const std::function<void()>& onComplete) {
  onAnimCompleted.Invoke();
  if (onComplete) onComplete();
  GetScene().Destroy(icon);
}

}  // namespace game
