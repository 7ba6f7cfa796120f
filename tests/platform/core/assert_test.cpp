#include "platform/core/assert.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/core/scene.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

class Probe final : public Component {
 public:
  std::function<void()> onFrame;

 protected:
  void OnFrame() override {
    if (onFrame) onFrame();
  }
};

// A contract that a header states, broken on purpose: with the checks on, the process stops and
// says which rule it broke.
struct BrokenContract {
  std::string name;
  std::function<void()> breakIt;
  std::string said;  // a regular expression for the message on stderr
};

class AssertTest : public testing::TestWithParam<BrokenContract> {};

TEST_P(AssertTest, StopsWithTheRuleThatWasBroken) {
  if (!SLIMELINE_ASSERTS) GTEST_SKIP() << "contract checks are compiled out in this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(GetParam().breakIt(), GetParam().said);
}

const BrokenContract CASES[] = {
    {"EmptyRefArrow",
     [] {
       Ref<Object> empty;
       (void)empty->Name();
     },
     "empty or dead Ref"},
    {"DeadRefStar",
     [] {
       Scene scene;
       Object& object = scene.CreateObject("gone");
       Ref<Object> ref(object);
       scene.DestroyImmediate(object);
       (void)(*ref).Name();
     },
     "empty or dead Ref"},
    {"DestroyImmediateInFrame",
     [] {
       Scene scene;
       Object& victim = scene.CreateObject("victim");
       auto& probe = scene.CreateObject("probe").AddComponent<Probe>();
       probe.onFrame = [&] { scene.DestroyImmediate(victim); };
       scene.Frame(1.0 / 60.0);
     },
     "DestroyImmediate inside a dispatch"},
    {"ComponentWithoutObject",
     [] {
       Probe loose;
       (void)loose.Owner();
     },
     "component used before it was added to an object"},
    {"EventDestroyedByItsOwnCallback",
     [] {
       auto event = std::make_unique<Event<>>();
       event->Subscribe([&] { event.reset(); });
       event->Invoke();
     },
     "Event destroyed while it dispatches"},
};

INSTANTIATE_TEST_SUITE_P(Contracts, AssertTest, testing::ValuesIn(CASES), named_cases::CaseName{});

// The check is a statement: it evaluates its condition once and only when the checks are on.
TEST(AssertTest, EvaluatesTheConditionOnlyWhenOn) {
  int evaluations = 0;
  SLIMELINE_ASSERT(++evaluations > 0, "never fails");
  EXPECT_EQ(evaluations, SLIMELINE_ASSERTS ? 1 : 0);
}

}  // namespace
}  // namespace platform
