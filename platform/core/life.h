#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/core/assert.h"

namespace platform {

// Shared by something that can die (an object, a component, a material) and every Ref to it.
// The owner holds one count; the token outlives the owner while any Ref still holds it.
class LifeToken {
 public:
  bool Alive() const { return _alive; }
  void Retain() { ++_count; }
  void Release() {
    if (--_count == 0) delete this;
  }
  void Kill() { _alive = false; }

 private:
  std::uint32_t _count = 1;
  bool _alive = true;
};

// Base of everything a Ref can observe. Copying gives the copy a life of its own.
class Tracked {
 public:
  Tracked() : _life(new LifeToken) {}
  Tracked(const Tracked&) : Tracked() {}
  // Assignment keeps each side's own life, so assigning to itself is harmless too.
  Tracked& operator=(const Tracked&) {  // NOLINT(bugprone-unhandled-self-assignment)
    return *this;
  }
  virtual ~Tracked() {
    _life->Kill();
    _life->Release();
  }

  LifeToken* Life() const { return _life; }
  bool Alive() const { return _life->Alive(); }

 protected:
  // Ends the life early: Refs read empty from here on, while the memory is still valid.
  void EndLife() { _life->Kill(); }

 private:
  LifeToken* _life;
};

// A weak handle that reads as empty once its target has been destroyed. Valid for any type whose
// objects expose `LifeToken* Life()`; for interfaces, see RefCast.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a pointer
  Ref(T* target) : Ref(target, target ? target->Life() : nullptr) {}  // NOLINT
  Ref(T& target) : Ref(&target) {}                                    // NOLINT
  Ref(T* target, LifeToken* token) : _target(target), _token(token) {
    if (_token) _token->Retain();
  }
  Ref(const Ref& other) : Ref(other._target, other._token) {}
  Ref(Ref&& other) noexcept : _target(other._target), _token(other._token) {
    other._target = nullptr;
    other._token = nullptr;
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(other.RawTarget(), other.Token()) {}  // NOLINT
  Ref& operator=(Ref other) noexcept {
    std::swap(_target, other._target);
    std::swap(_token, other._token);
    return *this;
  }
  ~Ref() {
    if (_token) _token->Release();
  }

  // The target, or nullptr once it has been destroyed. Valid for the current call only.
  T* Get() const { return _token && _token->Alive() ? _target : nullptr; }
  // Only on a live target: check first (if (ref) ...) where it may have gone.
  T* operator->() const {
    SLIMELINE_ASSERT(Get(), "an empty or dead Ref dereferenced");
    return Get();
  }
  T& operator*() const {
    SLIMELINE_ASSERT(Get(), "an empty or dead Ref dereferenced");
    return *Get();
  }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = Ref(); }

  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

  // For conversions between Ref types; the pointer may dangle, check Token() first.
  T* RawTarget() const { return _target; }
  LifeToken* Token() const { return _token; }

 private:
  T* _target = nullptr;
  LifeToken* _token = nullptr;
};

// A Ref of a related type (a component seen through one of its interfaces), empty when the cast
// fails or the source is empty.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
  auto* cast = dynamic_cast<To*>(from.Get());
  return cast ? Ref<To>(cast, from.Token()) : Ref<To>();
}

}  // namespace platform
