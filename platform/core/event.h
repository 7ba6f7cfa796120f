#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/assert.h"
#include "platform/core/life.h"

namespace platform {

using SubscriptionId = std::uint32_t;

// A list of callbacks raised by its publisher.
// - Subscribing during a dispatch takes effect after it: the new callback is not called by it.
// - Unsubscribing during a dispatch takes effect at once: a removed callback is not called again.
// - A callback subscribed with an owner is dropped once the owner has been destroyed.
template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  SubscriptionId Subscribe(Callback callback) { return Add(std::move(callback), nullptr); }
  SubscriptionId Subscribe(const Tracked& owner, Callback callback) {
    return Add(std::move(callback), owner.Life());
  }

  void Unsubscribe(SubscriptionId id) {
    for (auto* list : {&_entries, &_pending}) {
      for (auto& entry : *list) {
        if (entry.id == id) entry.removed = true;
      }
    }
    Compact();
  }
  // Removes every callback subscribed with this owner.
  void UnsubscribeAll(const Tracked& owner) {
    for (auto* list : {&_entries, &_pending}) {
      for (auto& entry : *list) {
        if (entry.owner == owner.Life()) entry.removed = true;
      }
    }
    Compact();
  }
  void Clear() {
    for (auto& entry : _entries) entry.removed = true;
    _pending.clear();
    Compact();
  }

  bool HasSubscribers() const {
    for (const auto& entry : _entries) {
      if (IsLive(entry)) return true;
    }
    for (const auto& entry : _pending) {
      if (IsLive(entry)) return true;
    }
    return false;
  }

  void Invoke(Args... args) {
    ++_depth;
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
      // Entries never move during a dispatch: new subscriptions wait in _pending.
      auto& entry = _entries[i];
      if (IsLive(entry)) entry.callback(args...);
    }
    --_depth;
    Compact();
  }

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  // Not from one of its own callbacks: the dispatch would go on in freed memory.
  ~Event() {
    SLIMELINE_ASSERT(_depth == 0, "an Event destroyed while it dispatches");
    for (auto* list : {&_entries, &_pending}) {
      for (auto& entry : *list) ReleaseOwner(entry);
    }
  }

 private:
  struct Entry {
    SubscriptionId id;
    Callback callback;
    LifeToken* owner;
    bool removed = false;
  };

  static bool IsLive(const Entry& entry) {
    return !entry.removed && (!entry.owner || entry.owner->Alive());
  }
  static void ReleaseOwner(Entry& entry) {
    if (entry.owner) entry.owner->Release();
    entry.owner = nullptr;
  }

  SubscriptionId Add(Callback callback, LifeToken* owner) {
    if (owner) owner->Retain();
    const SubscriptionId id = ++_lastId;
    (_depth > 0 ? _pending : _entries).push_back(Entry{id, std::move(callback), owner});
    return id;
  }

  void Compact() {
    if (_depth > 0) return;
    std::erase_if(_entries, [](Entry& entry) {
      if (IsLive(entry)) return false;
      ReleaseOwner(entry);
      return true;
    });
    for (auto& entry : _pending) {
      if (IsLive(entry)) {
        _entries.push_back(std::move(entry));
      } else {
        ReleaseOwner(entry);
      }
    }
    _pending.clear();
  }

  std::vector<Entry> _entries;
  std::vector<Entry> _pending;
  SubscriptionId _lastId = 0;
  int _depth = 0;
};

}  // namespace platform
