#include "platform/core/routine.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/clock.h"
#include "platform/core/component.h"

namespace platform {

void Wait::await_suspend(Routine::Handle handle) const noexcept {
  auto& promise = handle.promise();
  const Clock& clock = promise.scheduler->GetClock();
  promise.resumeAt = clock.TimeAsDouble() + seconds - Clock::TIME_TOLERANCE;
  promise.resumeFrame = clock.FrameCount() + 1;
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
  auto& promise = handle.promise();
  promise.resumeAt = 0.0;
  promise.resumeFrame = promise.scheduler->GetClock().FrameCount() + 1;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& entry : _entries) {
    entry.handle.destroy();
    entry.ownerLife->Release();
  }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  handle.promise().scheduler = this;
  const RoutineId id = ++_lastId;
  LifeToken* ownerLife = owner.Life();
  ownerLife->Retain();
  _entries.push_back(Entry{id, &owner, ownerLife, handle, false});
  // The first step runs now, before the caller goes on.
  Step(_entries.back());
  Compact();
  return id;
}

void RoutineScheduler::Step(Entry& entry) {
  // Copy what we need: the routine may start others, which can move `entry`.
  const RoutineId id = entry.id;
  const Routine::Handle handle = entry.handle;
  // A dead owner's routines are stopped as it goes; one still running would write into it.
  SLIMELINE_ASSERT(entry.ownerLife->Alive(), "a routine resumed after its component was destroyed");
  const RoutineId outer = _running;
  _running = id;
  ++_depth;
  handle.resume();
  --_depth;
  _running = outer;
  if (handle.done()) {
    for (auto& e : _entries) {
      if (e.id == id) e.stopped = true;
    }
  }
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& entry : _entries) {
    if (entry.id == id) entry.stopped = true;
  }
  Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (auto& entry : _entries) {
    if (entry.owner == &owner) entry.stopped = true;
  }
  Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  return std::any_of(_entries.begin(), _entries.end(),
                     [id](const Entry& e) { return e.id == id && !e.stopped; });
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(
      std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::ResumeDue() {
  const double now = _clock.TimeAsDouble();
  const long frame = _clock.FrameCount();
  ++_depth;
  // Routines started during this pass have already run their first step: leave them be.
  const std::size_t count = _entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (_entries[i].stopped) continue;
    const auto& promise = _entries[i].handle.promise();
    if (frame >= promise.resumeFrame && now >= promise.resumeAt) Step(_entries[i]);
  }
  --_depth;
  Compact();
}

void RoutineScheduler::Compact() {
  // A stopped routine may still be on the call stack (it stopped itself): destroy it only once
  // nothing is running.
  if (_depth > 0) return;
  std::erase_if(_entries, [](Entry& e) {
    if (!e.stopped) return false;
    e.handle.destroy();
    e.ownerLife->Release();
    return true;
  });
}

}  // namespace platform
