#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/core/coroutine.h"

namespace platform {

class Clock;
class Component;
class LifeToken;
class RoutineScheduler;

using RoutineId = std::uint32_t;

// A timed routine: a coroutine that waits in game seconds or frames between its steps.
//   Routine Blink() { for (;;) { Toggle(); co_await Wait(0.5f); } }
// Started with Component::StartRoutine, which runs its first step at once. It belongs to that
// component and stops when the component's object is deactivated or the component destroyed.
class Routine {
 public:
  struct promise_type {
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    // Frames are kept for reuse once done: a routine started in the middle of a run allocates
    // nothing when one of its size has run before. Main thread only, as routines are.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    RoutineScheduler* scheduler = nullptr;
    double resumeAt = 0.0;  // game time; a NextFrame wait uses resumeFrame instead
    long resumeFrame = 0;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : _handle(handle) {}
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }

  Handle Release() { return std::exchange(_handle, {}); }

 private:
  Handle _handle;
};

// Suspends the routine for `seconds` of game time (paused and scaled with the clock). It resumes
// at the first frame whose time has reached the end of the wait; never in the frame it started.
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

// Suspends the routine until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes the routines of one scene, once per frame, after the components' OnFrame.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : _clock(clock) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  RoutineId Start(Component& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineId id) const;
  std::size_t Count() const;

  void ResumeDue();

  const Clock& GetClock() const { return _clock; }

 private:
  struct Entry {
    RoutineId id;
    const Component* owner;
    // Held so that a routine resumed after its owner died is caught, not run into freed memory.
    LifeToken* ownerLife;
    Routine::Handle handle;
    bool stopped;
  };
  void Step(Entry& entry);
  void Compact();

  const Clock& _clock;
  std::vector<Entry> _entries;
  RoutineId _lastId = 0;
  RoutineId _running = 0;
  int _depth = 0;
};

}  // namespace platform
