#pragma once

#include <concepts>
#include <cstdint>
#include <functional>

#include "platform/core/color.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace platform {

class Tweens;

// How a looping tween starts its next round: from the start again, or back the way it came
// (the return plays the same eased curve in reverse).
enum class LoopType { Restart, Yoyo };

// How a rotation tween gets to its end: the shortest way between the two orientations, or by
// interpolating the Euler angles themselves, so that (0, 720, 0) from rest spins twice.
enum class RotateMode { Shortest, BeyondFullTurn };

// Anything whose life a tween can follow: Object, Component, Transform, materials.
template <class T>
concept HasLife = requires(const T& t) {
  { t.Life() } -> std::convertible_to<LifeToken*>;
};

// A handle to one tween (or sequence) of a Tweens system: a small value, copied freely, that
// never dangles. Once the tween has finished, been killed or lost its target, every query reads
// inactive and every call does nothing. A default-made handle is inactive.
//
// The setters return the handle for chaining and take effect from the next advance; set a tween
// up in the frame that creates it (its start value is read when its delay has passed).
class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  // Active and not paused (a tween waiting out its delay is playing).
  bool IsPlaying() const;
  // Ends the tween. With `complete` it first jumps to its end value (an infinite loop to the end
  // of a forward run) and runs its update and completion callbacks; without, no callback runs
  // and the animated value stays where it is.
  void Kill(bool complete = false);
  void Pause();
  void Play();

  Tween& SetEase(EaseType ease);
  Tween& SetDelay(float seconds);
  // `count` runs of the tween; -1 loops for ever (not inside a sequence).
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // Runs on the frames' wall-clock time instead of the game clock: it ignores the time scale
  // and goes on while the game is paused (a screen shown over a paused game).
  Tween& SetUnscaledTime(bool unscaled = true);
  // The target is what KillTweensOf finds the tween by; when it dies the tween ends quietly.
  template <HasLife T>
  Tween& SetTarget(const T& target) {
    return SetTargetLife(target.Life());
  }
  // Ends the tween quietly when `owner` dies, without making it a target: for tweens whose
  // callbacks reach into a component that the game does not kill tweens by.
  template <HasLife T>
  Tween& SetLink(const T& owner) {
    return SetLinkLife(owner.Life());
  }
  // A constant start value instead of the value read when the tween starts.
  Tween& From(float value);
  Tween& From(const Vec2& value);
  Tween& From(const Vec3& value);
  Tween& From(const Color& value);
  // After each advance that changed the value (and at completion, before OnComplete).
  Tween& OnUpdate(std::function<void()> callback);
  // Once, when the tween ends by running to its end or by Kill(true).
  Tween& OnComplete(std::function<void()> callback);

  friend bool operator==(const Tween& a, const Tween& b) {
    return a._index == b._index && a._generation == b._generation && a._tweens == b._tweens;
  }

 protected:
  Tween(Tweens& tweens, std::uint32_t index, std::uint32_t generation);
  Tween& SetTargetLife(LifeToken* life);
  Tween& SetLinkLife(LifeToken* life);
  Tween& SetFrom(const Vec4& value, int size);

  Ref<Tweens> _tweens;
  std::uint32_t _index = 0;
  std::uint32_t _generation = 0;

  friend class Tweens;
};

// A tween made of other tweens laid out on its own timeline. Add tweens in the frame that creates
// them and before the sequence first advances; each one's start value is read when the sequence
// reaches it. The sequence loops (Restart only) and is killed, paused and targeted as a whole.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // At the end of everything added so far.
  Sequence& Append(const Tween& tween);
  // At the same time as the tween last appended, joined or inserted.
  Sequence& Join(const Tween& tween);
  // At `seconds` from the start of the sequence.
  Sequence& Insert(float seconds, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float seconds, std::function<void()> callback);

 private:
  using Tween::Tween;
  friend class Tweens;
};

}  // namespace platform
