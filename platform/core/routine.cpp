#include "platform/core/routine.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SLIMELINE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SLIMELINE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SLIMELINE_POISON(p, n) ((void)(p), (void)(n))
#define SLIMELINE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "platform/core/assert.h"
#include "platform/core/clock.h"
#include "platform/core/component.h"

namespace platform {

namespace {

// Coroutine frames by size, in steps of FRAME_STEP bytes up to MAX_POOLED_FRAME; larger ones go
// straight to the heap. A freed frame holds the link to the next free one of its size.
constexpr std::size_t FRAME_STEP = 64;
constexpr std::size_t MAX_POOLED_FRAME = 4096;

struct FreeFrame {
  FreeFrame* next;
};

FreeFrame*& FreeFrames(std::size_t size) {
  static FreeFrame* lists[MAX_POOLED_FRAME / FRAME_STEP] = {};
  return lists[(size - 1) / FRAME_STEP];
}

std::size_t RoundedFrame(std::size_t size) {
  return (size + FRAME_STEP - 1) / FRAME_STEP * FRAME_STEP;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (size == 0 || size > MAX_POOLED_FRAME) return ::operator new(size);
  FreeFrame*& free = FreeFrames(size);
  if (FreeFrame* frame = free) {
    SLIMELINE_UNPOISON(frame, RoundedFrame(size));
    free = frame->next;
    return frame;
  }
  return ::operator new(RoundedFrame(size));
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  if (size == 0 || size > MAX_POOLED_FRAME) {
    ::operator delete(frame);
    return;
  }
  FreeFrame*& free = FreeFrames(size);
  free = new (frame) FreeFrame{free};
  // A routine's frame used after its end is still caught by the address sanitizer.
  SLIMELINE_POISON(static_cast<char*>(frame) + sizeof(FreeFrame),
                   RoundedFrame(size) - sizeof(FreeFrame));
}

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
  // Not const: the browser's coroutine_handle::resume is a non-const member.
  Routine::Handle handle = entry.handle;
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
