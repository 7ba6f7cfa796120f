/*
 * Checks the order in which an event calls its subscribers and what happens when the list changes
 * while a dispatch runs. Callbacks subscribe, unsubscribe, invoke the event again or destroy a
 * subscription's owner, and the recorded calls show who was reached.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/event.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

TEST(Event, CallsSubscribersInOrder) {
  Event<int> event;
  std::vector<int> calls;
  event.Subscribe([&](int v) { calls.push_back(v); });
  event.Subscribe([&](int v) { calls.push_back(v * 10); });
  EXPECT_TRUE(event.HasSubscribers());
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{2, 20}));
}

TEST(Event, SubscribingDuringDispatchWaitsForTheNextOne) {
  Event<> event;
  int late = 0;
  // Each dispatch adds one more late callback. The second Invoke runs the one added by the first,
  // while its own addition waits, so the count is 1.
  event.Subscribe([&] { event.Subscribe([&] { ++late; }); });
  event.Invoke();
  EXPECT_EQ(late, 0);
  event.Invoke();
  EXPECT_EQ(late, 1);
}

TEST(Event, UnsubscribingDuringDispatchTakesEffectAtOnce) {
  Event<> event;
  std::vector<char> calls;
  // Declared ahead of the first callback, which captures it by reference; the real id is assigned
  // before the first Invoke.
  SubscriptionId second = 0;
  const SubscriptionId first = event.Subscribe([&] {
    calls.push_back('a');
    event.Unsubscribe(second);
  });
  second = event.Subscribe([&] { calls.push_back('b'); });
  event.Subscribe([&] { calls.push_back('c'); });
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'c'}));
  event.Unsubscribe(first);
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<char>{'c'}));
}

TEST(Event, SelfUnsubscribeAndNestedDispatch) {
  Event<int> event;
  std::vector<int> calls;
  SubscriptionId self = 0;
  // The inner call records 1 and unsubscribes; the outer call then unsubscribes the same id again,
  // which must do no harm.
  self = event.Subscribe([&](int depth) {
    calls.push_back(depth);
    if (depth == 0) event.Invoke(1);  // re-entrant
    event.Unsubscribe(self);
  });
  event.Invoke(0);
  EXPECT_EQ(calls, (std::vector<int>{0, 1}));
  EXPECT_FALSE(event.HasSubscribers());
}

class Listener final : public Component {};

TEST(Event, OwnedSubscriptionDiesWithItsOwner) {
  Scene scene;
  Event<> event;
  int calls = 0;
  Object& o = scene.CreateObject("listener");
  auto& listener = o.AddComponent<Listener>();
  event.Subscribe(listener, [&] { ++calls; });
  event.Invoke();
  // Destroying the owner from inside a dispatch: it stays alive until the frame ends.
  Ref<Object> ref = o;
  event.Subscribe([&] {
    if (ref) scene.Destroy(*ref);
  });
  // The listener still gets this call, its second, before the other callback destroys its owner.
  // The Invoke after the frame no longer reaches it.
  event.Invoke();
  scene.Frame(1.0 / 60.0);
  event.Invoke();
  EXPECT_EQ(calls, 3 - 1);
  EXPECT_TRUE(event.HasSubscribers());  // the plain one
}

TEST(Event, UnsubscribeAllOfAnOwner) {
  Scene scene;
  Event<> event;
  int calls = 0;
  auto& listener = scene.CreateObject("l").AddComponent<Listener>();
  event.Subscribe(listener, [&] { ++calls; });
  event.Subscribe(listener, [&] { ++calls; });
  event.UnsubscribeAll(listener);
  event.Invoke();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(event.HasSubscribers());
}

}  // namespace
}  // namespace platform
