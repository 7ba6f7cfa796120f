/*
 * Checks when coroutine routines started on a component run, wait and end. A test component
 * records the frame number at each step, and the tests advance the scene at 60 frames a second and
 * compare the recorded frames. Other tests deactivate, disable or destroy the component, its
 * object or a parent, and look at how many routines the scene still holds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

constexpr double FRAME = 1.0 / 60.0;

class Stepper final : public Component {
 public:
  std::vector<long> frames;  // the frame of each step

  // Records one frame more than it waits: once before each wait and once after the last.
  Routine WaitThenStep(float seconds, int times) {
    for (int i = 0; i < times; ++i) {
      Mark();
      co_await Wait{seconds};
    }
    Mark();
  }
  // Never finishes by itself, so it ends only when something from outside stops it.
  Routine EveryFrame() {
    for (;;) {
      Mark();
      co_await NextFrame();
    }
  }
  Routine DeactivateSelf() {
    Mark();
    co_await NextFrame();
    Owner().SetActive(false);
    Mark();  // the step in progress still finishes, at frame 1
    co_await NextFrame();
    Mark();  // never reached
  }

 private:
  void Mark() { frames.push_back(GetScene().GetClock().FrameCount()); }
};

// The members depend on each other in this order: the scene creates the object, and the object
// creates the stepper.
struct Fixture {
  Scene scene;
  Object& object = scene.CreateObject("o");
  Stepper& stepper = object.AddComponent<Stepper>();
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) scene.Frame(FRAME);
  }
};

Routine Nap(float seconds) { co_await Wait{seconds}; }

TEST(Routine, AFinishedRoutinesFrameIsReusedByTheNext) {
  // A routine started mid-run must not allocate: the same frame comes back.
  void* first = nullptr;
  {
    Routine nap = Nap(1.0f);
    // Release hands the coroutine frame to the caller, which must then destroy it by hand, as the
    // next line does.
    first = nap.Release().address();
    Routine::Handle::from_address(first).destroy();
  }
  // The heap would hand the freed block to the next allocation of its size; these take it.
  std::vector<std::unique_ptr<char[]>> decoys;
  for (std::size_t size = 16; size <= 1024; size += 16)
    decoys.push_back(std::make_unique<char[]>(size));
  Routine again = Nap(2.0f);
  Routine::Handle handle = again.Release();
  EXPECT_EQ(handle.address(), first);
  handle.destroy();
}

TEST(Routine, FirstStepRunsAtOnceThenWaitsGameSeconds) {
  Fixture f;
  f.stepper.StartRoutine(f.stepper.WaitThenStep(0.5f, 2));
  // Ten frames more than the last wait needs, so an extra step would show up in the list.
  f.Run(70);
  // Started at frame 0; 0.5 s later is frame 30, then frame 60.
  EXPECT_EQ(f.stepper.frames, (std::vector<long>{0, 30, 60}));
  EXPECT_EQ(f.scene.Routines().Count(), 0u);
}

TEST(Routine, WaitFollowsTimeScaleAndPause) {
  Fixture f;
  f.scene.GetClock().SetTimeScale(0.5f);
  f.stepper.StartRoutine(f.stepper.WaitThenStep(0.5f, 1));
  // At half speed 0.5 game seconds take 60 frames, so 59 are one too few. The 100 paused frames
  // add nothing, and a single frame after them completes the wait.
  f.Run(59);
  EXPECT_EQ(f.stepper.frames.size(), 1u);
  f.scene.GetClock().SetPaused(true);
  f.Run(100);
  EXPECT_EQ(f.stepper.frames.size(), 1u);
  f.scene.GetClock().SetPaused(false);
  f.Run(1);
  EXPECT_EQ(f.stepper.frames.size(), 2u);
}

TEST(Routine, ZeroWaitStillYieldsAFrame) {
  Fixture f;
  f.stepper.StartRoutine(f.stepper.WaitThenStep(0.0f, 1));
  // The routine ran to its first wait inside StartRoutine, before a frame has passed.
  EXPECT_EQ(f.stepper.frames.size(), 1u);
  f.Run(1);
  EXPECT_EQ(f.stepper.frames, (std::vector<long>{0, 1}));
}

TEST(Routine, StopsWhenObjectIsDeactivated) {
  Fixture f;
  f.stepper.StartRoutine(f.stepper.EveryFrame());
  f.Run(3);
  f.object.SetActive(false);
  f.Run(3);
  f.object.SetActive(true);
  f.Run(3);
  // Frame 0 is the start, and 1 to 3 come before the deactivation. Activating the object again
  // does not bring the routine back.
  EXPECT_EQ(f.stepper.frames, (std::vector<long>{0, 1, 2, 3}));
}

TEST(Routine, DisablingTheComponentKeepsItRunning) {
  Fixture f;
  f.stepper.StartRoutine(f.stepper.EveryFrame());
  f.stepper.SetEnabled(false);
  f.Run(2);
  // One step at the start and two from the frames: a routine depends on its object being active,
  // not on its component being enabled.
  EXPECT_EQ(f.stepper.frames.size(), 3u);
}

TEST(Routine, StopsWhenParentIsDeactivatedOrComponentDestroyed) {
  Fixture f;
  Object& child = f.scene.CreateObject("child", &f.object.GetTransform());
  auto& inner = child.AddComponent<Stepper>();
  inner.StartRoutine(inner.EveryFrame());
  f.stepper.StartRoutine(f.stepper.EveryFrame());
  f.object.SetActive(false);
  // Both routines are gone at once, without a frame in between; the child's ends because its
  // parent became inactive.
  EXPECT_EQ(f.scene.Routines().Count(), 0u);

  f.object.SetActive(true);
  f.stepper.StartRoutine(f.stepper.EveryFrame());
  // Only the component is destroyed here and its object stays, so the routine must be tied to the
  // component as well.
  f.scene.Destroy(f.stepper);
  f.Run(2);
  EXPECT_EQ(f.scene.Routines().Count(), 0u);
}

// A routine resumed after its object went would write into freed memory: the dev build stops
// there (the scheduler checks its owner's life), and the object's routines must end with it.
TEST(Routine, RoutinesOfADestroyedObjectAndItsChildrenNeverResume) {
  Fixture f;
  Object& child = f.scene.CreateObject("child", &f.object.GetTransform());
  // The component is added before the argument is evaluated, because C++ evaluates the object
  // expression of a call first; GetComponent therefore finds it.
  child.AddComponent<Stepper>().StartRoutine(child.GetComponent<Stepper>()->EveryFrame());
  f.stepper.StartRoutine(f.stepper.EveryFrame());
  f.Run(2);
  f.scene.Destroy(f.object);
  f.Run(3);
  EXPECT_EQ(f.scene.Routines().Count(), 0u);
  // Destroying the parent takes the child with it, so no objects remain.
  EXPECT_EQ(f.scene.ObjectCount(), 0u);
}

TEST(Routine, DeactivatingItsOwnObjectFromInsideIsSafe) {
  Fixture f;
  f.stepper.StartRoutine(f.stepper.DeactivateSelf());
  f.Run(5);
  EXPECT_EQ(f.stepper.frames, (std::vector<long>{0, 1}));
  EXPECT_EQ(f.scene.Routines().Count(), 0u);
}

TEST(Routine, StopByIdAndInactiveStartIsRefused) {
  Fixture f;
  const RoutineId id = f.stepper.StartRoutine(f.stepper.EveryFrame());
  EXPECT_TRUE(f.scene.Routines().IsRunning(id));
  f.stepper.StopRoutine(id);
  EXPECT_FALSE(f.scene.Routines().IsRunning(id));
  f.object.SetActive(false);
  // The capture must exist before the refused start, so that it receives the message.
  LogCapture log;
  // The id 0 stands for a routine that was not started.
  EXPECT_EQ(f.stepper.StartRoutine(f.stepper.EveryFrame()), 0u);
  EXPECT_TRUE(log.Has("routine.inactive"));
}

}  // namespace
}  // namespace platform
