/*
 * Runs tweens and sequences out of pooled slots that handles address by index and generation.
 * Creating one takes a slot and lists it as running; each LateFrame steps the live top-level ones,
 * and Step goes through Begin to Render or Finish. A sequence drives its children through the same
 * Step from its own timeline. Getters, setters and callbacks are game code that may kill tweens or
 * create new ones, so the state is read again after such calls, and ended slots are recycled only
 * by Sweep, once the advance is over.
 */
#include "platform/tween/tweens.h"

#include <cmath>
#include <limits>

#include "platform/core/assert.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/rotation.h"
#include "platform/core/transform.h"

namespace platform {

namespace {

// The low 8 bits of an index pick the slot and the rest the chunk: index 300 is slot 44 of chunk
// 1.
constexpr std::uint32_t CHUNK_BITS = 8;
constexpr std::uint32_t CHUNK_SIZE = 1u << CHUNK_BITS;
// Index 0 is a real slot, so the largest value marks a tween without a parent.
constexpr std::uint32_t NO_PARENT = std::numeric_limits<std::uint32_t>::max();
// Frame times add up with rounding: a tween that ends exactly on a frame ends on that frame.
constexpr double TOLERANCE = Clock::TIME_TOLERANCE;

// The lives a tween follows: what it is killed by, what it animates, what its callbacks reach.
enum LifeRole { TARGET, SUBJECT, LINK, LIFE_ROLES };

// Finish leads from Live to Done, EndQuietly from Live to Killed. The two differ inside a looping
// sequence: Rewind revives a Done child for the next round, while a Killed one stays out.
enum class SlotState : std::uint8_t { Free, Live, Done, Killed };

// Stored as x, y, z, w, while the Quat constructor takes w first.
Vec4 Pack(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat Unpack(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

// Negative lengths become 0, and so does NaN, because it fails the comparison.
float SafeSeconds(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }

}  // namespace

struct Tweens::Slot {
  struct Child {
    std::uint32_t index;
    double at;  // start on the sequence's timeline, seconds
  };

  std::uint32_t generation = 1;  // never 0, so a default handle matches nothing
  SlotState state = SlotState::Free;
  Kind kind = Kind::None;
  EaseType ease = DEFAULT_EASE;
  LoopType loopType = LoopType::Restart;
  bool started = false;   // the delay of this round has passed
  bool captured = false;  // the start value is read (once: a replayed round reuses it)
  bool paused = false;
  bool hasFrom = false;
  bool nested = false;    // owned and driven by a sequence
  bool unscaled = false;  // on wall-clock frame time, not the game clock
  int loops = 1;          // -1: for ever
  float delay = 0.0f;
  float duration = 0.0f;  // one round; for a sequence, its whole timeline
  // For a nested tween this counts from its place in the sequence's current round and is set back
  // by Rewind.
  double elapsed = 0.0;   // since creation, the delay included
  double lastTime = 0.0;  // clock time of its last advance (top level only)
  double round = 0.0;     // sequences: the round now playing
  // Each non-null entry holds its own retain, even when two roles share one token.
  LifeToken* lives[LIFE_ROLES] = {};
  Vec4 from{0.0f};
  Vec4 to{0.0f};
  Getter get;
  Setter set;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  // Owned: the children's slots are released together with this one.
  std::vector<Child> children;
  double lastAt = 0.0;  // where Join places the next tween
  std::uint32_t parent = NO_PARENT;
};

Tweens::Tweens(Scene& scene) : _clock(scene.GetClock()) {
  // The first chunk now, so that a game's first tween mid-run allocates nothing.
  _chunks.push_back(std::make_unique<Slot[]>(CHUNK_SIZE));
  _free.reserve(CHUNK_SIZE);
  _running.reserve(CHUNK_SIZE);
}

Tweens::~Tweens() {
  // Covers every slot handed out so far; released slots have null lives, so no token is let go
  // twice.
  for (std::uint32_t i = 0; i < _slotCount; ++i) {
    for (LifeToken*& life : At(i).lives) {
      if (life) life->Release();
      life = nullptr;
    }
  }
}

// ---- Creation --------------------------------------------------------------------------------

std::uint32_t Tweens::Allocate() {
  std::uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    // Growth adds a chunk and leaves the existing ones where they are, which keeps every Slot&
    // held further up the stack valid.
    if (_slotCount == _chunks.size() * CHUNK_SIZE) {
      _chunks.push_back(std::make_unique<Slot[]>(CHUNK_SIZE));
      // Every slot may come back to the free list: room for all of them now, not when they end.
      _free.reserve(_slotCount + CHUNK_SIZE);
    }
    index = _slotCount++;
  }
  Slot& slot = At(index);
  slot.state = SlotState::Live;
  slot.lastTime = _clock.TimeAsDouble();
  // This may happen during an advance, from a callback; the loop in LateFrame copes with a list
  // that grows.
  _running.push_back(index);
  return index;
}

Tweens::Slot& Tweens::At(std::uint32_t index) const {
  return _chunks[index >> CHUNK_BITS][index & (CHUNK_SIZE - 1)];
}

// Release raises the generation, so a handle from an earlier use of the slot no longer matches and
// finds nothing.
Tweens::Slot* Tweens::Find(std::uint32_t index, std::uint32_t generation) const {
  if (index >= _slotCount) return nullptr;
  Slot& slot = At(index);
  return slot.generation == generation && slot.state != SlotState::Free ? &slot : nullptr;
}

Tween Tweens::Create(Kind kind, Getter get, Setter set, const Vec4& to, float seconds,
                     LifeToken* subject) {
  const std::uint32_t index = Allocate();
  Slot& slot = At(index);
  slot.kind = kind;
  slot.get = std::move(get);
  slot.set = std::move(set);
  slot.to = to;
  slot.duration = SafeSeconds(seconds);
  if (subject) {
    // One retain for each of the two roles. SetTarget can later replace the target while the
    // subject still guards the object being written.
    subject->Retain();
    subject->Retain();
    slot.lives[SUBJECT] = subject;
    slot.lives[TARGET] = subject;
  }
  return Tween(*this, index, slot.generation);
}

// Has no getter and no subject: the start value is fixed here, and the tween follows no life until
// SetTarget or SetLink gives it one.
Tween Tweens::CreateFromTo(Kind kind, const Vec4& from, Setter set, const Vec4& to, float seconds) {
  Tween tween = Create(kind, nullptr, std::move(set), to, seconds);
  Slot& slot = At(tween._index);
  slot.from = from;
  slot.hasFrom = true;
  return tween;
}

Tween Tweens::MoveTo(Transform& transform, const Vec3& worldPosition, float seconds) {
  // The lambdas keep a raw pointer. It stays usable because the transform's life is passed as the
  // subject and is checked before the getter or setter runs. The other transform tweens rely on
  // the same.
  Transform* t = &transform;
  return Create(
      Kind::Vec3, [t] { return Vec4(t->Position(), 0.0f); },
      [t](const Vec4& v) { t->SetPosition(Vec3(v)); }, Vec4(worldPosition, 0.0f), seconds,
      transform.Life());
}

Tween Tweens::MoveYTo(Transform& transform, float worldY, float seconds) {
  Transform* t = &transform;
  return Create(
      Kind::Float, [t] { return Vec4(t->Position().y, 0.0f, 0.0f, 0.0f); },
      [t](const Vec4& v) {
        // Read afresh on each write, so that x and z can be moved by something else meanwhile.
        Vec3 p = t->Position();
        p.y = v.x;
        t->SetPosition(p);
      },
      Vec4(worldY, 0.0f, 0.0f, 0.0f), seconds, transform.Life());
}

Tween Tweens::LocalMoveTo(Transform& transform, const Vec3& localPosition, float seconds) {
  Transform* t = &transform;
  return Create(
      Kind::Vec3, [t] { return Vec4(t->LocalPosition(), 0.0f); },
      [t](const Vec4& v) { t->SetLocalPosition(Vec3(v)); }, Vec4(localPosition, 0.0f), seconds,
      transform.Life());
}

Tween Tweens::ScaleTo(Transform& transform, const Vec3& localScale, float seconds) {
  Transform* t = &transform;
  return Create(
      Kind::Vec3, [t] { return Vec4(t->LocalScale(), 0.0f); },
      [t](const Vec4& v) { t->SetLocalScale(Vec3(v)); }, Vec4(localScale, 0.0f), seconds,
      transform.Life());
}

Tween Tweens::LocalRotateTo(Transform& transform, const Vec3& eulerDegrees, float seconds,
                            RotateMode mode) {
  Transform* t = &transform;
  // The shortest way blends packed quaternions, which hold no full turns. The other mode blends
  // plain angles, so going from 0 to 720 degrees passes 360 half-way.
  if (mode == RotateMode::Shortest) {
    return Create(
        Kind::Rotation, [t] { return Pack(t->LocalRotation()); },
        [t](const Vec4& v) { t->SetLocalRotation(Unpack(v)); }, Pack(Euler(eulerDegrees)), seconds,
        transform.Life());
  }
  // The angles themselves are interpolated, from the start rotation's angles in [0, 360).
  return Create(
      Kind::Vec3, [t] { return Vec4(EulerAngles(t->LocalRotation()), 0.0f); },
      [t](const Vec4& v) { t->SetLocalRotation(Euler(Vec3(v))); }, Vec4(eulerDegrees, 0.0f),
      seconds, transform.Life());
}

// A tween without a value: its duration is the wait and its completion callback the call. Setting
// OnComplete on the returned handle would therefore replace the callback.
Tween Tweens::DelayedCall(float seconds, std::function<void()> callback) {
  Tween tween = Create(Kind::None, nullptr, nullptr, Vec4(0.0f), seconds);
  At(tween._index).onComplete = std::move(callback);
  return tween;
}

Sequence Tweens::CreateSequence() {
  // The duration starts at 0 and grows as tweens and intervals are added. A sequence left empty
  // finishes at its first step.
  Tween tween = Create(Kind::Sequence, nullptr, nullptr, Vec4(0.0f), 0.0f);
  return Sequence(*this, tween._index, tween._generation);
}

// ---- Advancing -------------------------------------------------------------------------------

void Tweens::LateFrame(float /*deltaSeconds*/) {
  // A callback that got back in here would run Sweep and recycle slots still in use further up the
  // stack.
  if (_advancing) return;
  _advancing = true;
  // Each tween measures from its own last advance, so one started this frame gets zero seconds.
  const double now = _clock.TimeAsDouble();
  const double realNow = _clock.RealTime();
  // Indexed, with the size read again each time, because callbacks may append to the list and move
  // its storage.
  for (std::size_t k = 0; k < _running.size(); ++k) {
    const std::uint32_t index = _running[k];
    Slot& slot = At(index);
    if (slot.state != SlotState::Live || slot.nested) continue;
    const double delta = (slot.unscaled ? realNow : now) - slot.lastTime;
    // Stored before Step, since a callback may switch clocks and set lastTime itself. It also
    // moves on while the tween is paused, so the pause is not made up for on resuming.
    slot.lastTime = slot.unscaled ? realNow : now;
    Step(index, delta);
  }
  _advancing = false;
  Sweep();
}

bool Tweens::LifeLost(const Slot& slot) const {
  for (const LifeToken* life : slot.lives) {
    if (life && !life->Alive()) return true;
  }
  return false;
}

// Slots never move, so a Slot& survives callbacks; what a callback may change is its state.
void Tweens::Step(std::uint32_t index, double delta) {
  Slot& slot = At(index);
  if (slot.state != SlotState::Live) return;
  // Comes before the pause test, so a paused tween still ends when a life it follows is lost.
  if (LifeLost(slot)) {
    EndQuietly(index);
    return;
  }
  // A zero step is let through for a tween that has not started; one without a delay thus reads
  // its start value in the advance of the frame that made it.
  if (slot.paused || (delta <= 0.0 && slot.started)) return;
  if (delta > 0.0) slot.elapsed += delta;
  if (slot.elapsed + TOLERANCE < slot.delay) return;
  if (!slot.started && !Begin(index)) return;
  // The tolerance can let a tween start a hair before its delay is over, which would make the time
  // negative.
  const double time = std::max(0.0, slot.elapsed - slot.delay);
  const double duration = slot.duration;
  // A zero duration finishes at once, even when looping for ever, which also keeps the division
  // below from dividing by zero.
  if (duration <= 0.0 || (slot.loops >= 0 && time + TOLERANCE >= duration * slot.loops)) {
    Finish(index);
    return;
  }
  // With a duration of 2 and a time of 5 this is 2.5: round 2, half-way through.
  const double rounds = time / duration;
  const double round = std::floor(rounds);
  Render(index, round, rounds - round);
}

// Returns false when the tween ended while its start value was being read; the caller must then
// leave it alone.
bool Tweens::Begin(std::uint32_t index) {
  Slot& slot = At(index);
  slot.started = true;
  // Rewind clears started but not captured, so a child replayed by a looping sequence sets out
  // from the same value as in the first round.
  if (slot.captured) return true;
  slot.captured = true;
  if (slot.kind == Kind::Sequence || slot.hasFrom || !slot.get) return true;
  // The getter is game code: it may kill this very tween, or destroy what it writes to.
  const Vec4 from = slot.get();
  if (slot.state != SlotState::Live) return false;
  if (LifeLost(slot)) {
    EndQuietly(index);
    return false;
  }
  slot.from = from;
  return true;
}

void Tweens::Render(std::uint32_t index, double round, double fraction) {
  Slot& slot = At(index);
  if (slot.kind == Kind::Sequence) {
    DriveSequence(index, round, fraction * slot.duration);
  } else if (slot.kind != Kind::None) {
    // Odd rounds of a yoyo run backwards: a quarter into round 1 gives t = 0.75. The curve is
    // applied after the flip, so the way back retraces the way out.
    const bool backwards = slot.loopType == LoopType::Yoyo && std::fmod(round, 2.0) >= 1.0;
    const auto t = static_cast<float>(backwards ? 1.0 - fraction : fraction);
    const float eased = Ease(slot.ease, t);
    // Unclamped, because back and elastic curves go outside 0 to 1 and the overshoot has to show.
    const Vec4 value = slot.kind == Kind::Rotation
                           ? Pack(SlerpUnclamped(Unpack(slot.from), Unpack(slot.to), eased))
                           : slot.from + (slot.to - slot.from) * eased;
    // Every path here checked the lives after the last game code ran: a dead one now would
    // mean writing into a destroyed object.
    SLIMELINE_ASSERT(!LifeLost(slot), "a tween wrote into a destroyed target");
    if (slot.set) slot.set(value);
  }
  // The setter, or a child's callback in a sequence, may have ended this tween, and then its
  // update must not run.
  if (slot.state == SlotState::Live && slot.onUpdate) slot.onUpdate();
}

void Tweens::DriveSequence(std::uint32_t index, double round, double localTime) {
  Slot& sequence = At(index);
  // The inner call passes the round already playing, so it goes straight to the loop below and
  // does not recurse again. After a long frame, going from round 0 to round 3 plays out round 0
  // and then enters 3; rounds 1 and 2 are passed over.
  if (round > sequence.round) {
    // A new round: finish what is left of the last one, then lay the timeline out again.
    DriveSequence(index, sequence.round, sequence.duration);
    if (sequence.state != SlotState::Live) return;
    Rewind(index);
    sequence.round = round;
  }
  // Children are stepped in the order they were added, not by their start times.
  for (std::size_t k = 0; k < sequence.children.size(); ++k) {
    const Slot::Child child = sequence.children[k];
    Slot& slot = At(child.index);
    if (slot.state != SlotState::Live) continue;
    const double local = localTime - child.at;
    if (local + TOLERANCE < 0.0) continue;
    // Step wants a difference, so the child's own time is taken off. For a child placed at 1 with
    // 0.2 elapsed, a sequence time of 1.5 gives 0.5 - 0.2 = 0.3. A child paused on its own keeps
    // its elapsed time and so jumps to the sequence's time when resumed.
    Step(child.index, std::max(0.0, local - slot.elapsed));
    // The child's callbacks may have killed the whole sequence.
    if (sequence.state != SlotState::Live) return;
  }
}

// Makes the children ready for another round, going down into nested sequences. No value is
// written here; each child writes again when the timeline reaches it.
void Tweens::Rewind(std::uint32_t index) {
  for (const Slot::Child& child : At(index).children) {
    Slot& slot = At(child.index);
    if (slot.state == SlotState::Done) slot.state = SlotState::Live;
    slot.elapsed = 0.0;
    slot.started = false;
    if (slot.kind == Kind::Sequence) {
      Rewind(child.index);
      slot.round = 0.0;
    }
  }
}

// To the end value, then the update and completion callbacks.
void Tweens::Finish(std::uint32_t index) {
  Slot& slot = At(index);
  if (slot.kind == Kind::Sequence) {
    // Plays the last round out (a skipped middle round runs no callbacks).
    DriveSequence(index, slot.loops > 0 ? slot.loops - 1 : slot.round, slot.duration);
  } else if (slot.kind != Kind::None) {
    // A yoyo with an even number of runs ends back where it started.
    const bool atStart = slot.loopType == LoopType::Yoyo && slot.loops > 0 && slot.loops % 2 == 0;
    // Written directly and not through the curve, so the end value is exact.
    const Vec4 value = atStart ? slot.from : slot.to;
    // Every path here checked the lives after the last game code ran: a dead one now would
    // mean writing into a destroyed object.
    SLIMELINE_ASSERT(!LifeLost(slot), "a tween wrote into a destroyed target");
    if (slot.set) slot.set(value);
  }
  if (slot.state != SlotState::Live) return;
  if (slot.onUpdate) slot.onUpdate();
  if (slot.state != SlotState::Live) return;
  // Set before the callback, so that the tween already reads inactive there and killing it from
  // inside cannot complete it a second time.
  slot.state = SlotState::Done;
  if (slot.onComplete) slot.onComplete();
}

void Tweens::KillSlot(std::uint32_t index, bool complete) {
  Slot& slot = At(index);
  if (slot.state != SlotState::Live) return;
  if (!complete) {
    EndQuietly(index);
    return;
  }
  // Completing would write the end value into a destroyed object, so the tween just ends.
  if (LifeLost(slot)) {
    EndQuietly(index);
    return;
  }
  // Completing skips what is left of the delay, but the start value is still needed: a yoyo with
  // an even number of runs ends on it.
  if (!slot.started && !Begin(index)) return;
  Finish(index);
}

// Only marks the slot, which makes it usable in the middle of an advance. Sweep frees it later, or
// the release of its sequence does if it is nested.
void Tweens::EndQuietly(std::uint32_t index) { At(index).state = SlotState::Killed; }

// ---- Killing by target -----------------------------------------------------------------------

int Tweens::KillByLife(LifeToken* life, bool complete) {
  if (!life) return 0;
  int count = 0;
  // Only the tweens running now: completion callbacks may start new ones for the same target.
  const std::size_t running = _running.size();
  for (std::size_t k = 0; k < running; ++k) {
    const std::uint32_t index = _running[k];
    const Slot& slot = At(index);
    // Nested tweens are passed over even if their target matches; a sequence is found by the
    // target set on itself.
    if (slot.state != SlotState::Live || slot.nested || slot.lives[TARGET] != life) continue;
    KillSlot(index, complete);
    ++count;
  }
  return count;
}

void Tweens::KillAll(bool complete) {
  // The size is taken once, so tweens started by completion callbacks outlive this call.
  const std::size_t running = _running.size();
  for (std::size_t k = 0; k < running; ++k) {
    const std::uint32_t index = _running[k];
    if (At(index).state == SlotState::Live && !At(index).nested) KillSlot(index, complete);
  }
}

std::size_t Tweens::ActiveCount() const {
  std::size_t count = 0;
  for (std::uint32_t index : _running) {
    const Slot& slot = At(index);
    // A sequence counts as one, whatever it holds, and tweens that ended but await Sweep are left
    // out.
    if (slot.state == SlotState::Live && !slot.nested) ++count;
  }
  return count;
}

// ---- Storage ---------------------------------------------------------------------------------

// Runs after the advance, when no callback of any tween is on the stack.
void Tweens::Sweep() {
  std::size_t kept = 0;
  for (std::size_t k = 0; k < _running.size(); ++k) {
    const std::uint32_t index = _running[k];
    Slot& slot = At(index);
    // Dropped from the list without being released; from now on only the sequence reaches it.
    if (slot.nested) continue;  // its sequence owns it now
    if (slot.state == SlotState::Live) {
      // Packs the survivors towards the front in their old order: with 7 ended, 4, 7, 9 becomes 4,
      // 9.
      _running[kept++] = index;
    } else {
      Release(index);
    }
  }
  _running.resize(kept);
}

void Tweens::Release(std::uint32_t index) {
  Slot& slot = At(index);
  // Must come before the slot is reset, which empties the list of children.
  for (const Slot::Child& child : slot.children) Release(child.index);
  for (LifeToken*& life : slot.lives) {
    if (life) life->Release();
    life = nullptr;
  }
  // Kept aside because the reset would put it back to 1 and let old handles match again. On
  // wrapping round it skips 0, the value of a default handle.
  const std::uint32_t generation = slot.generation + 1;
  slot = Slot{};
  slot.generation = generation == 0 ? 1 : generation;
  _free.push_back(index);
}

// The time a tween takes up in its sequence: a delay of 0.5 and three runs of 2 seconds make 6.5.
// It is measured once, on adding, so delay, loops and a nested sequence's contents should be set
// before that.
double Tweens::Span(const Slot& slot) const {
  return slot.delay + static_cast<double>(slot.duration) * std::max(1, slot.loops);
}

bool Tweens::AddToSequence(std::uint32_t sequence, double at, const Tween& tween) {
  Slot& owner = At(sequence);
  if (owner.kind != Kind::Sequence || owner.state != SlotState::Live || owner.started ||
      owner.elapsed > 0.0) {
    LogWarning("tween.sequence_started", "a sequence takes new tweens only before it starts");
    return false;
  }
  Slot* slot = tween._tweens.Get() == this ? Find(tween._index, tween._generation) : nullptr;
  // A sequence placed inside itself, directly or through its parents, would drive itself without
  // end. With B in A, adding A to B is caught by climbing from B to A.
  bool cycle = tween._index == sequence;
  for (std::uint32_t p = owner.parent; slot && p != NO_PARENT; p = At(p).parent) {
    cycle = cycle || p == tween._index;
  }
  if (!slot || slot->state != SlotState::Live || slot->nested || slot->started ||
      slot->elapsed > 0.0 || cycle) {
    LogWarning("tween.sequence_add",
               "only a new tween of the same scene, not yet started nor in a sequence, can join "
               "a sequence");
    return false;
  }
  // An endless child would leave the sequence's timeline without an end.
  if (slot->loops < 0) {
    LogWarning("tween.sequence_loops", "a tween inside a sequence cannot loop for ever: runs once");
    slot->loops = 1;
  }
  // From here LateFrame passes it over and the sequence alone advances it.
  slot->nested = true;
  slot->parent = sequence;
  at = std::max(0.0, at);
  owner.children.push_back({tween._index, at});
  owner.lastAt = at;
  // The timeline grows only when the new tween ends later: a 1 second tween inserted at 0.5 into a
  // 2 second sequence leaves it at 2.
  owner.duration = static_cast<float>(std::max<double>(owner.duration, at + Span(*slot)));
  return true;
}

// ---- Handles ---------------------------------------------------------------------------------

Tween::Tween(Tweens& tweens, std::uint32_t index, std::uint32_t generation)
    : _tweens(&tweens), _index(index), _generation(generation) {}

// The common gate of the handle calls: null when the system is gone, the slot has been reused, or
// the tween has ended but is not yet swept.
Tweens::Slot* Tweens::LiveSlot(const Tween& tween) {
  Tweens* tweens = tween._tweens.Get();
  Slot* slot = tweens ? tweens->Find(tween._index, tween._generation) : nullptr;
  return slot && slot->state == SlotState::Live ? slot : nullptr;
}

bool Tween::IsActive() const { return Tweens::LiveSlot(*this) != nullptr; }

bool Tween::IsPlaying() const {
  const Tweens::Slot* slot = Tweens::LiveSlot(*this);
  return slot && !slot->paused;
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  _tweens->KillSlot(_index, complete);
}

void Tween::Pause() {
  if (Tweens::Slot* slot = Tweens::LiveSlot(*this)) slot->paused = true;
}

void Tween::Play() {
  if (Tweens::Slot* slot = Tweens::LiveSlot(*this)) slot->paused = false;
}

Tween& Tween::SetEase(EaseType ease) {
  Tweens::Slot* slot = Tweens::LiveSlot(*this);
  if (!slot) return *this;
  // Has no effect on a sequence, whose timeline runs without easing.
  slot->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  Tweens::Slot* slot = Tweens::LiveSlot(*this);
  if (!slot) return *this;
  slot->delay = SafeSeconds(seconds);
  return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
  Tweens::Slot* slot = Tweens::LiveSlot(*this);
  // Asking again for the clock already in use must not reset lastTime, or the time since the last
  // advance would be lost.
  if (!slot || slot->unscaled == unscaled) return *this;
  slot->unscaled = unscaled;
  // Measured from now on the other clock, so that the switch adds or loses no time.
  slot->lastTime = unscaled ? _tweens->_clock.RealTime() : _tweens->_clock.TimeAsDouble();
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  Tweens::Slot* slot = Tweens::LiveSlot(*this);
  if (!slot) return *this;
  if (slot->kind == Tweens::Kind::Sequence && type == LoopType::Yoyo) {
    LogWarning("tween.sequence_yoyo", "sequences loop by restarting only");
    type = LoopType::Restart;
  }
  // Any negative count means for ever, and 0 is raised to one run.
  slot->loops = count < 0 ? -1 : std::max(1, count);
  slot->loopType = type;
  return *this;
}

Tween& Tween::SetTargetLife(LifeToken* life) {
  Tweens::Slot* slot = Tweens::LiveSlot(*this);
  if (!slot) return *this;
  // Retained before the old one is released, so that setting the same life again cannot drop its
  // last reference. Null clears the target, while the animated object's life is still followed as
  // the subject.
  if (life) life->Retain();
  if (slot->lives[TARGET]) slot->lives[TARGET]->Release();
  slot->lives[TARGET] = life;
  return *this;
}

Tween& Tween::SetLinkLife(LifeToken* life) {
  Tweens::Slot* slot = Tweens::LiveSlot(*this);
  if (!slot) return *this;
  // The same order as for the target; a second link replaces the first.
  if (life) life->Retain();
  if (slot->lives[LINK]) slot->lives[LINK]->Release();
  slot->lives[LINK] = life;
  return *this;
}

Tween& Tween::SetFrom(const Vec4& value, int size) {
  Tweens::Slot* slot = Tweens::LiveSlot(*this);
  if (!slot) return *this;
  // Counts components by distance from Float, so Float gives 1 and Vec4 gives 4. This holds only
  // while the kinds between them stay in order of size.
  const int components = static_cast<int>(slot->kind) - static_cast<int>(Tweens::Kind::Float) + 1;
  if (slot->kind < Tweens::Kind::Float || slot->kind > Tweens::Kind::Vec4 || components != size) {
    LogWarning("tween.from", "a start value of {} components for a tween of another kind", size);
    return *this;
  }
  slot->from = value;
  // Makes Begin skip the getter.
  slot->hasFrom = true;
  return *this;
}

Tween& Tween::From(float value) { return SetFrom(Vec4(value, 0.0f, 0.0f, 0.0f), 1); }
Tween& Tween::From(const Vec2& value) { return SetFrom(Vec4(value, 0.0f, 0.0f), 2); }
Tween& Tween::From(const Vec3& value) { return SetFrom(Vec4(value, 0.0f), 3); }
Tween& Tween::From(const Color& value) { return SetFrom(value.ToVec4(), 4); }

Tween& Tween::OnUpdate(std::function<void()> callback) {
  Tweens::Slot* slot = Tweens::LiveSlot(*this);
  if (!slot) return *this;
  slot->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  Tweens::Slot* slot = Tweens::LiveSlot(*this);
  if (!slot) return *this;
  slot->onComplete = std::move(callback);
  return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
  if (Tweens* tweens = _tweens.Get(); tweens && IsActive()) {
    // The duration is the current end of the timeline, intervals included.
    tweens->AddToSequence(_index, tweens->At(_index).duration, tween);
  }
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (Tweens* tweens = _tweens.Get(); tweens && IsActive()) {
    // An interval does not move lastAt, so a join after one still starts with the last tween and
    // not after the gap.
    tweens->AddToSequence(_index, tweens->At(_index).lastAt, tween);
  }
  return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
  if (Tweens* tweens = _tweens.Get(); tweens && IsActive()) {
    tweens->AddToSequence(_index, seconds, tween);
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (Tweens* tweens = _tweens.Get(); tweens && IsActive()) {
    Tweens::Slot& slot = tweens->At(_index);
    // Moves only the end of the timeline; once the sequence has started the call is ignored.
    if (!slot.started) slot.duration += SafeSeconds(seconds);
  }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (Tweens* tweens = _tweens.Get(); tweens && IsActive()) {
    const double at = tweens->At(_index).duration;
    Tween call = tweens->DelayedCall(0.0f, std::move(callback));
    // The call was created as a tween in its own right, so if the sequence refuses it, it must be
    // killed or it would fire by itself at the next advance.
    if (!tweens->AddToSequence(_index, at, call)) call.Kill();
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
  if (Tweens* tweens = _tweens.Get(); tweens && IsActive()) {
    Tween call = tweens->DelayedCall(0.0f, std::move(callback));
    // As in AppendCallback, a refused call must not be left to run alone.
    if (!tweens->AddToSequence(_index, seconds, call)) call.Kill();
  }
  return *this;
}

}  // namespace platform
