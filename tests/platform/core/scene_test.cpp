/*
 * Drives small scenes frame by frame and checks in which order their components, objects and
 * systems act. A recording component appends the hooks it receives to a list of strings owned by
 * the test, so one comparison of lists proves both what ran and when. The lifecycle cases are
 * data: a script acts on a new scene, and a shared body compares the list with the expected one.
 * The tests after them cover references, destruction, lookup, layers, fixed physics steps, the
 * order of systems and the counter of structure changes.
 */
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

// Shorter than the 0.02 s physics step, so 60 frames hold 50 steps and ten of those frames run
// none.
constexpr double FRAME = 1.0 / 60.0;

// Writes every hook it receives into a shared journal as "name:Hook".
class Journal final : public Component {
 public:
  Journal(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
  // Runs inside OnCreate. On an active object OnCreate already runs during AddComponent, so a
  // callback set on the returned component comes too late unless a Scene::Batch is open and holds
  // the hook back.
  std::function<void()> onCreate;
  std::function<void()> onFrame;

 protected:
  void OnCreate() override {
    Write("OnCreate");
    if (onCreate) onCreate();
  }
  void OnEnabled() override { Write("OnEnabled"); }
  void OnDisabled() override { Write("OnDisabled"); }
  void OnFirstFrame() override { Write("OnFirstFrame"); }
  void OnPhysicsStep() override { Write("OnPhysicsStep"); }
  void OnFrame() override {
    Write("OnFrame");
    if (onFrame) onFrame();
  }
  void OnDestroyed() override { Write("OnDestroyed"); }
  void OnQuit() override { Write("OnQuit"); }

 private:
  void Write(const char* hook) { _log.push_back(_name + ":" + hook); }
  // Shared by the components of a test, which is what makes the order between them visible.
  std::vector<std::string>& _log;
  std::string _name;
};

using Lines = std::vector<std::string>;

struct LifecycleCase {
  const char* name;
  std::function<void(Scene&, Lines&)> run;
  Lines expected;
};

class Lifecycle : public testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, HooksRunInOrder) {
  Lines log;  // outlives the scene, whose tear-down still writes to it
  Scene scene;
  GetParam().run(scene, log);
  // Compared while the scene is still alive, so the hooks of its tear-down are not part of the
  // expected lines.
  EXPECT_EQ(log, GetParam().expected);
}

// One frame of 1/60 s runs no physics step until 0.02 s have accumulated (the second frame).
INSTANTIATE_TEST_SUITE_P(
    Scene, Lifecycle,
    testing::Values(
        LifecycleCase{"AddedToActiveObject",
                      [](Scene& s, Lines& log) {
                        // The object is active, so OnCreate and OnEnabled run inside AddComponent,
                        // before any frame. The second frame shows that a physics step comes ahead
                        // of OnFrame.
                        s.CreateObject("o").AddComponent<Journal>(log, "a");
                        s.Frame(FRAME);
                        s.Frame(FRAME);
                      },
                      {"a:OnCreate", "a:OnEnabled", "a:OnFirstFrame", "a:OnFrame",
                       "a:OnPhysicsStep", "a:OnFrame"}},
        LifecycleCase{"CreatedInactiveWaitsForActivation",
                      [](Scene& s, Lines& log) {
                        Object& o = s.CreateObject("o");
                        o.SetActive(false);
                        o.AddComponent<Journal>(log, "a");
                        s.Frame(FRAME);
                        // Splits the list: a frame has already run and must have left nothing, so
                        // both hooks have to come from SetActive(true).
                        log.push_back("--");
                        o.SetActive(true);
                      },
                      {"--", "a:OnCreate", "a:OnEnabled"}},
        LifecycleCase{"DisabledComponentIsCreatedButNotEnabled",
                      [](Scene& s, Lines& log) {
                        Object& o = s.CreateObject("o");
                        // Holds OnCreate back until the lambda returns, so that SetEnabled(false)
                        // arrives first. Without the batch, OnEnabled would already have run
                        // inside AddComponent.
                        Scene::Batch batch(s);
                        o.AddComponent<Journal>(log, "a").SetEnabled(false);
                      },
                      {"a:OnCreate"}},
        LifecycleCase{"DeactivateAndReactivate",
                      [](Scene& s, Lines& log) {
                        Object& o = s.CreateObject("o");
                        o.AddComponent<Journal>(log, "a");
                        s.Frame(FRAME);
                        o.SetActive(false);
                        // Two frames add up to 0.033 s, enough for a physics step, yet neither
                        // that hook nor OnFrame reaches a component whose object is off.
                        s.Frame(FRAME);
                        o.SetActive(true);
                      },
                      {"a:OnCreate", "a:OnEnabled", "a:OnFirstFrame", "a:OnFrame", "a:OnDisabled",
                       "a:OnEnabled"}},
        LifecycleCase{"ParentDeactivationReachesChildren",
                      [](Scene& s, Lines& log) {
                        Object& parent = s.CreateObject("p");
                        Object& child = s.CreateObject("c", &parent.GetTransform());
                        child.AddComponent<Journal>(log, "c");
                        parent.SetActive(false);
                        // The parent is already off, so this adds no second OnDisabled. It does
                        // set the child's own switch, which keeps the child inactive when the
                        // parent comes back.
                        child.SetActive(false);
                        parent.SetActive(true);
                        log.push_back(child.ActiveInHierarchy() ? "active" : "inactive");
                      },
                      {"c:OnCreate", "c:OnEnabled", "c:OnDisabled", "inactive"}},
        LifecycleCase{
            "BatchDefersCreateUntilTreeExists",
            [](Scene& s, Lines& log) {
              Scene::Batch batch(s);
              Object& root = s.CreateObject("root");
              root.AddComponent<Journal>(log, "a");
              // Lands before a:OnCreate, which proves that the hooks wait for the batch to close.
              // The components then start in the order they were added, each finishing OnEnabled
              // before the next begins.
              log.push_back("built a");
              s.CreateObject("child", &root.GetTransform()).AddComponent<Journal>(log, "b");
            },
            {"built a", "a:OnCreate", "a:OnEnabled", "b:OnCreate", "b:OnEnabled"}},
        LifecycleCase{"BatchOpenedFromOnCreateStartsBeforeTheRestOfTheOuterBatch",
                      [](Scene& s, Lines& log) {
                        Scene::Batch batch(s);
                        Object& spawner = s.CreateObject("spawner");
                        // Set in time because the outer batch is still open. The inner batch
                        // closes when this lambda returns, so c gets its hooks while a is still
                        // inside OnCreate, ahead of a:OnEnabled and of b.
                        spawner.AddComponent<Journal>(log, "a").onCreate = [&s, &log] {
                          Scene::Batch inner(s);
                          s.CreateObject("spawned").AddComponent<Journal>(log, "c");
                          log.push_back("built c");
                        };
                        s.CreateObject("next").AddComponent<Journal>(log, "b");
                      },
                      {"a:OnCreate", "built c", "c:OnCreate", "c:OnEnabled", "a:OnEnabled",
                       "b:OnCreate", "b:OnEnabled"}},
        LifecycleCase{"DestroyIsDeferredToFrameEnd",
                      [](Scene& s, Lines& log) {
                        Object& o = s.CreateObject("o");
                        o.AddComponent<Journal>(log, "a");
                        // Only a request: the next frame still gives the object OnFirstFrame and
                        // OnFrame, and the tear-down hooks follow at its end.
                        s.Destroy(o);
                        log.push_back("asked");
                        s.Frame(FRAME);
                      },
                      {"a:OnCreate", "a:OnEnabled", "asked", "a:OnFirstFrame", "a:OnFrame",
                       "a:OnDisabled", "a:OnDestroyed"}},
        LifecycleCase{"NeverCreatedIsNeverDestroyed",
                      [](Scene& s, Lines& log) {
                        Object& o = s.CreateObject("o");
                        o.SetActive(false);
                        o.AddComponent<Journal>(log, "a");
                        // The object was never active while it had the component, so OnCreate did
                        // not run and OnDestroyed must not run either.
                        s.Destroy(o);
                        s.Frame(FRAME);
                      },
                      {}},
        LifecycleCase{"QuitReachesRunningComponents",
                      [](Scene& s, Lines& log) {
                        s.CreateObject("o").AddComponent<Journal>(log, "a");
                        Object& off = s.CreateObject("off");
                        off.AddComponent<Journal>(log, "b").SetEnabled(false);
                        log.clear();
                        s.Quit();
                      },
                      {"a:OnQuit"}}),
    named_cases::CaseName{});

TEST(Scene, RefReadsEmptyAfterDestruction) {
  Lines log;  // outlives the scene, whose tear-down still writes to it
  Scene scene;
  Object& o = scene.CreateObject("o");
  Ref<Journal> component = o.AddComponent<Journal>(log, "a");
  Ref<Object> object = o;
  Ref<Transform> transform = o.GetTransform();
  scene.Destroy(o);
  EXPECT_TRUE(object) << "alive until the end of the frame";
  scene.Frame(FRAME);
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_FALSE(transform);
  EXPECT_EQ(object.Get(), nullptr);
}

// The scene dies here without a call to Destroy, and the Ref has to read empty all the same.
TEST(Scene, RefOutlivesScene) {
  Ref<Object> ref;
  {
    Scene scene;
    ref = scene.CreateObject("o");
  }
  EXPECT_FALSE(ref);
}

TEST(Scene, DestroyTakesChildren) {
  Scene scene;
  Object& parent = scene.CreateObject("p");
  Ref<Object> child = scene.CreateObject("c", &parent.GetTransform());
  Ref<Object> grandchild = scene.CreateObject("g", &child->GetTransform());
  scene.Destroy(parent);
  scene.Frame(FRAME);
  EXPECT_FALSE(child);
  EXPECT_FALSE(grandchild);
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(Scene, DelayedDestroyWaitsGameTime) {
  Scene scene;
  Ref<Object> o = scene.CreateObject("o");
  // Counted in game time: 0.5 s at 1/60 s a frame is 30 frames.
  scene.Destroy(*o, 0.5f);
  int frames = 0;
  // The limit of 100 turns an object that never goes into a wrong count instead of an endless
  // loop.
  while (o && frames < 100) {
    scene.Frame(FRAME);
    ++frames;
  }
  EXPECT_EQ(frames, 30);
}

TEST(Scene, DestroyDuringFrameWalkSkipsNobody) {
  Lines log;  // outlives the scene, whose tear-down still writes to it
  Scene scene;
  std::vector<Ref<Object>> objects;
  for (int i = 0; i < 4; ++i) {
    Object& o = scene.CreateObject("o" + std::to_string(i));
    o.AddComponent<Journal>(log, std::to_string(i));
    objects.emplace_back(o);
  }
  // The first destroys the others and itself, and also deactivates one, mid-walk.
  objects[0]->GetComponent<Journal>()->onFrame = [&] {
    for (auto& o : objects) scene.Destroy(*o);
    objects[2]->SetActive(false);
  };
  scene.Frame(FRAME);
  Lines frames;
  for (const auto& line : log) {
    if (line.ends_with(":OnFrame")) frames.push_back(line);
  }
  // Destroyed objects live until the end of the frame, so 1 and 3 still get their turn. Object 2
  // is missing because it was deactivated before the walk reached it.
  EXPECT_EQ(frames, (Lines{"0:OnFrame", "1:OnFrame", "3:OnFrame"}));
  for (auto& o : objects) EXPECT_FALSE(o);
}

TEST(Scene, ComponentAddedDuringFrameWaitsForNextFrame) {
  Lines log;  // outlives the scene, whose tear-down still writes to it
  Scene scene;
  Object& o = scene.CreateObject("o");
  auto& first = o.AddComponent<Journal>(log, "a");
  bool added = false;
  first.onFrame = [&] {
    // std::exchange returns the old flag while setting it, so b is added once although this
    // callback runs in both frames.
    if (!std::exchange(added, true)) o.AddComponent<Journal>(log, "b");
  };
  scene.Frame(FRAME);
  scene.Frame(FRAME);
  // b is created and enabled at once, inside a's OnFrame, but its OnFirstFrame waits for the
  // second frame, where it comes ahead of the physics steps.
  EXPECT_EQ(log, (Lines{"a:OnCreate", "a:OnEnabled", "a:OnFirstFrame", "a:OnFrame", "b:OnCreate",
                        "b:OnEnabled", "b:OnFirstFrame", "a:OnPhysicsStep", "b:OnPhysicsStep",
                        "a:OnFrame", "b:OnFrame"}));
}

TEST(Scene, OnCreateSeesWholeTemplateTree) {
  Lines log;  // outlives the scene, whose tear-down still writes to it
  Scene scene;
  bool sawChild = false;
  {
    Scene::Batch batch(scene);
    Object& root = scene.CreateObject("root");
    auto& a = root.AddComponent<Journal>(log, "a");
    a.onCreate = [&] { sawChild = root.FindChild("child") != nullptr; };
    scene.CreateObject("child", &root.GetTransform());
  }
  EXPECT_TRUE(sawChild);
}

TEST(Scene, FindsComponentsAlongTheHierarchy) {
  Lines log;  // outlives the scene, whose tear-down still writes to it
  Scene scene;
  Object& root = scene.CreateObject("root");
  Object& mid = scene.CreateObject("mid", &root.GetTransform());
  Object& leaf = scene.CreateObject("leaf", &mid.GetTransform());
  auto& top = root.AddComponent<Journal>(log, "top");
  auto& bottom = leaf.AddComponent<Journal>(log, "bottom");
  // The search starts at the object itself: leaf finds its own component, while mid has none and
  // climbs to root.
  EXPECT_EQ(leaf.GetComponentInParent<Journal>(), &bottom);
  EXPECT_EQ(mid.GetComponentInParent<Journal>(), &top);
  EXPECT_EQ(mid.GetComponentInChildren<Journal>(), &bottom);
  leaf.SetActive(false);
  EXPECT_EQ(mid.GetComponentInChildren<Journal>(), nullptr);
  EXPECT_EQ(mid.GetComponentInChildren<Journal>(true), &bottom);
  std::vector<Journal*> all;
  root.GetComponentsInChildren(all, true);
  EXPECT_EQ(all, (std::vector<Journal*>{&top, &bottom}));
  EXPECT_EQ(scene.Find("root/mid/leaf"), &leaf);
  EXPECT_EQ(scene.Find("root/nope"), nullptr);
}

TEST(Scene, TagsAndLayers) {
  Scene scene;
  Object& a = scene.CreateObject("a");
  Object& b = scene.CreateObject("b", &a.GetTransform());
  b.SetTag("Player");
  EXPECT_EQ(scene.FindWithTag("Player"), &b);
  EXPECT_EQ(scene.LayerIndex("Default"), 0);
  const int road = scene.AddLayer("RoadEnvironment");
  // A known name gives back its index and takes no new slot; the loop below relies on that when it
  // fills the remaining ones.
  EXPECT_EQ(scene.AddLayer("RoadEnvironment"), road);
  EXPECT_EQ(scene.LayerName(road), "RoadEnvironment");
  EXPECT_EQ(scene.LayerIndex("Nope"), -1);
  // Fills the indices after the new layer up to MAX_LAYERS - 1, so the next new name finds no room
  // and gets -1.
  for (int i = scene.LayerIndex("RoadEnvironment") + 1; i < Scene::MAX_LAYERS; ++i) {
    EXPECT_GE(scene.AddLayer("L" + std::to_string(i)), 0);
  }
  EXPECT_EQ(scene.AddLayer("one too many"), -1);
}

TEST(Scene, PhysicsStepsFollowTheFixedStep) {
  Lines log;  // outlives the scene, whose tear-down still writes to it
  Scene scene;
  scene.CreateObject("o").AddComponent<Journal>(log, "a");
  for (int i = 0; i < 60; ++i) scene.Frame(FRAME);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:OnPhysicsStep"), 50);
  // A long hitch runs at most five steps.
  log.clear();
  // The same second that gave 50 steps as short frames is cut to the cap when it arrives as one
  // frame.
  scene.Frame(1.0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:OnPhysicsStep"), Clock::MAX_STEPS_PER_FRAME);
}

// Records its LateFrame into a shared list; the Order comes from the template argument.
std::vector<std::string>* systemJournal = nullptr;

// ID is what the system writes, and it also makes each instantiation a type of its own:
// System<T>() is told nothing but the type, and 2 and 3 share one order. systemJournal must point
// at a list whenever such a system runs.
template <SystemOrder ORDER, int ID>
class OrderedSystem final : public SceneSystem {
 public:
  explicit OrderedSystem(Scene& scene) : _scene(scene) {}
  SystemOrder Order() const override { return ORDER; }
  void LateFrame(float) override {
    systemJournal->push_back(std::to_string(ID));
    // A system made during the walk runs from the next frame if it sorts before this one.
    if (ID == 2) _scene.System<OrderedSystem<SystemOrder::Input, 9>>();
  }

 private:
  Scene& _scene;
};

TEST(Scene, SystemsJoinTheFrameByOrderThenByCreation) {
  std::vector<std::string> log;
  systemJournal = &log;
  {
    Scene scene;
    // Creation order is 4, 2, 1, 3. The frame runs 1, 2, 3, 4: sorted by SystemOrder, with 2 ahead
    // of 3 because both use Tweens and 2 was made first.
    scene.System<OrderedSystem<SystemOrder::Interface, 4>>();
    scene.System<OrderedSystem<SystemOrder::Tweens, 2>>();
    scene.System<OrderedSystem<SystemOrder::Default, 1>>();
    scene.System<OrderedSystem<SystemOrder::Tweens, 3>>();
    scene.Frame(FRAME);
    // System 2 creates 9 during this frame, but 9 sorts ahead of it, so it is absent here and
    // leads the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3", "4"}));
    log.clear();
    scene.Frame(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"9", "1", "2", "3", "4"}));
  }
  // Cleared after the scene is gone, so no system is left to write through it.
  systemJournal = nullptr;
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

class Idle final : public Component {};

// What counts as a change of the scene's structure, and what does not.
TEST(Scene, StructureChangesCountCreationsDestructionsAndSwitchesOnly) {
  Scene scene;
  Object& parent = scene.CreateObject("Parent");
  Object& child = scene.CreateObject("Child", &parent.GetTransform());
  Idle& idle = child.AddComponent<Idle>();
  scene.Frame(FRAME);

  struct Step {
    const char* what;
    std::function<void()> act;
    bool changes;
  };
  // The steps share one scene and build on each other, so their order matters. The second
  // switch-off changes nothing only because the first came before it, and the second
  // SetParent(nullptr) only because the child has already left its parent. Destroying the child
  // comes last, since its reference is dead afterwards.
  const std::vector<Step> steps = {
      {"a frame", [&] { scene.Frame(FRAME); }, false},
      {"a move", [&] { child.GetTransform().SetPosition(Vec3(1.0f, 2.0f, 3.0f)); }, false},
      {"switching a component off", [&] { idle.SetEnabled(false); }, true},
      {"switching it off again", [&] { idle.SetEnabled(false); }, false},
      {"deactivating a parent", [&] { parent.SetActive(false); }, true},
      {"creating an object", [&] { scene.CreateObject("Other"); }, true},
      {"adding a component", [&] { parent.AddComponent<Idle>(); }, true},
      {"re-parenting", [&] { child.GetTransform().SetParent(nullptr, true); }, true},
      {"re-parenting to the same parent", [&] { child.GetTransform().SetParent(nullptr); }, false},
      {"giving an object a time to go", [&] { scene.Destroy(parent, 5.0f); }, true},
      {"destroying an object", [&] { scene.DestroyImmediate(child); }, true},
  };
  for (const Step& step : steps) {
    const std::uint64_t before = scene.StructureChanges();
    step.act();
    // Checks only that the counter moved, so one act may raise it by more than one. The timed
    // Destroy counts at once, although its object has 5 s left.
    EXPECT_EQ(scene.StructureChanges() != before, step.changes) << step.what;
  }
}

}  // namespace
}  // namespace platform
