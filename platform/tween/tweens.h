#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"

namespace platform {

class Clock;
class Transform;

// The tweens of one scene: `scene.System<Tweens>()`. They advance once per frame, after the
// routines, on the scaled game clock (paused with it); a tween started during a frame counts its
// time from that frame's clock time. Callbacks may start and kill tweens freely (a tween started
// inside a callback first advances in the same pass, by zero seconds).
//
// Every tween dies quietly — no callback — when its target, its link or the transform that it
// animates dies. Setters capture raw pointers: give such a tween a target or a link that dies
// with what they point at.
//
//   tweens.FloatTo([this] { return _speed; }, [this](float v) { _speed = v; }, 10.0f, 1.0f)
//       .SetEase(EaseType::OutBack)
//       .SetTarget(*this)
//       .OnComplete([this] { Land(); });
class Tweens final : public SceneSystem, public Tracked {
 public:
  SystemOrder Order() const override { return SystemOrder::Tweens; }
  explicit Tweens(Scene& scene);
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;
  ~Tweens() override;

  // A float from the getter's value at the start to `to`; the setter gets each new value.
  template <class Get, class Set>
  Tween FloatTo(Get&& get, Set&& set, float to, float seconds);
  // A float from a constant `from` to `to`.
  template <class Set>
  Tween FloatFromTo(float from, float to, float seconds, Set&& set);
  template <class Get, class Set>
  Tween Vec2To(Get&& get, Set&& set, const Vec2& to, float seconds);
  template <class Get, class Set>
  Tween Vec3To(Get&& get, Set&& set, const Vec3& to, float seconds);
  template <class Set>
  Tween Vec3FromTo(const Vec3& from, const Vec3& to, float seconds, Set&& set);
  // Colours, e.g. an image's colour or a material's named colour property.
  template <class Get, class Set>
  Tween ColorTo(Get&& get, Set&& set, const Color& to, float seconds);
  template <class Set>
  Tween ColorFromTo(const Color& from, const Color& to, float seconds, Set&& set);

  // Transform tweens; their target is the transform's object until SetTarget says otherwise.
  Tween MoveTo(Transform& transform, const Vec3& worldPosition, float seconds);
  // Only the world height; x and z stay free for others to change.
  Tween MoveYTo(Transform& transform, float worldY, float seconds);
  Tween LocalMoveTo(Transform& transform, const Vec3& localPosition, float seconds);
  Tween ScaleTo(Transform& transform, const Vec3& localScale, float seconds);
  Tween ScaleTo(Transform& transform, float uniformScale, float seconds) {
    return ScaleTo(transform, Vec3(uniformScale), seconds);
  }
  // To the local rotation given by Euler angles in degrees.
  Tween LocalRotateTo(Transform& transform, const Vec3& eulerDegrees, float seconds,
                      RotateMode mode = RotateMode::Shortest);

  // Calls `callback` once, `seconds` of game time from now.
  Tween DelayedCall(float seconds, std::function<void()> callback);
  Sequence CreateSequence();

  // Kills every running tween whose target is `target` (see Tween::Kill); returns how many.
  // Tweens inside a sequence go with their sequence, not by their own target.
  template <HasLife T>
  int KillTweensOf(const T& target, bool complete = false) {
    return KillByLife(target.Life(), complete);
  }
  void KillAll(bool complete = false);
  // Running tweens and sequences (not counting the tweens inside sequences).
  std::size_t ActiveCount() const;

  void LateFrame(float deltaSeconds) override;

 private:
  struct Slot;
  // Float to Vec4 are interpolated linearly; Rotation is a packed quaternion, interpolated
  // spherically.
  enum class Kind : std::uint8_t { None, Float, Vec2, Vec3, Vec4, Rotation, Sequence };
  using Getter = std::function<Vec4()>;
  using Setter = std::function<void(const Vec4&)>;

  Tween Create(Kind kind, Getter get, Setter set, const Vec4& to, float seconds,
               LifeToken* subject = nullptr);
  Tween CreateFromTo(Kind kind, const Vec4& from, Setter set, const Vec4& to, float seconds);

  std::uint32_t Allocate();
  Slot& At(std::uint32_t index) const;
  Slot* Find(std::uint32_t index, std::uint32_t generation) const;
  // The slot of a handle if its tween is still running.
  static Slot* LiveSlot(const Tween& tween);
  void Step(std::uint32_t index, double delta);
  // Reads the start value; false when the tween ended meanwhile.
  bool Begin(std::uint32_t index);
  void Render(std::uint32_t index, double loop, double fraction);
  void DriveSequence(std::uint32_t index, double loop, double localTime);
  void Rewind(std::uint32_t index);
  void Finish(std::uint32_t index);
  void KillSlot(std::uint32_t index, bool complete);
  void EndQuietly(std::uint32_t index);
  bool LifeLost(const Slot& slot) const;
  double Span(const Slot& slot) const;
  bool AddToSequence(std::uint32_t sequence, double at, const Tween& tween);
  int KillByLife(LifeToken* life, bool complete);
  void Sweep();
  void Release(std::uint32_t index);

  const Clock& _clock;
  std::vector<std::unique_ptr<Slot[]>> _chunks;  // fixed blocks: a Slot never moves
  std::uint32_t _slotCount = 0;
  std::vector<std::uint32_t> _free;
  std::vector<std::uint32_t> _running;  // top-level slots in start order
  bool _advancing = false;

  friend class Tween;
  friend class Sequence;
};

// ---- Implementation of the templates ---------------------------------------------------------

template <class Get, class Set>
Tween Tweens::FloatTo(Get&& get, Set&& set, float to, float seconds) {
  return Create(
      Kind::Float, [g = std::forward<Get>(get)]() { return Vec4(g(), 0.0f, 0.0f, 0.0f); },
      [s = std::forward<Set>(set)](const Vec4& v) { s(v.x); }, Vec4(to, 0.0f, 0.0f, 0.0f), seconds);
}

template <class Set>
Tween Tweens::FloatFromTo(float from, float to, float seconds, Set&& set) {
  return CreateFromTo(
      Kind::Float, Vec4(from, 0.0f, 0.0f, 0.0f),
      [s = std::forward<Set>(set)](const Vec4& v) { s(v.x); }, Vec4(to, 0.0f, 0.0f, 0.0f), seconds);
}

template <class Get, class Set>
Tween Tweens::Vec2To(Get&& get, Set&& set, const Vec2& to, float seconds) {
  return Create(
      Kind::Vec2, [g = std::forward<Get>(get)]() { return Vec4(Vec2(g()), 0.0f, 0.0f); },
      [s = std::forward<Set>(set)](const Vec4& v) { s(Vec2(v.x, v.y)); }, Vec4(to, 0.0f, 0.0f),
      seconds);
}

template <class Get, class Set>
Tween Tweens::Vec3To(Get&& get, Set&& set, const Vec3& to, float seconds) {
  return Create(
      Kind::Vec3, [g = std::forward<Get>(get)]() { return Vec4(Vec3(g()), 0.0f); },
      [s = std::forward<Set>(set)](const Vec4& v) { s(Vec3(v)); }, Vec4(to, 0.0f), seconds);
}

template <class Set>
Tween Tweens::Vec3FromTo(const Vec3& from, const Vec3& to, float seconds, Set&& set) {
  return CreateFromTo(
      Kind::Vec3, Vec4(from, 0.0f), [s = std::forward<Set>(set)](const Vec4& v) { s(Vec3(v)); },
      Vec4(to, 0.0f), seconds);
}

template <class Get, class Set>
Tween Tweens::ColorTo(Get&& get, Set&& set, const Color& to, float seconds) {
  return Create(
      Kind::Vec4, [g = std::forward<Get>(get)]() { return Color(g()).ToVec4(); },
      [s = std::forward<Set>(set)](const Vec4& v) { s(Color::FromVec4(v)); }, to.ToVec4(), seconds);
}

template <class Set>
Tween Tweens::ColorFromTo(const Color& from, const Color& to, float seconds, Set&& set) {
  return CreateFromTo(
      Kind::Vec4, from.ToVec4(),
      [s = std::forward<Set>(set)](const Vec4& v) { s(Color::FromVec4(v)); }, to.ToVec4(), seconds);
}

}  // namespace platform
