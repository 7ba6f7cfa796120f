#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"

namespace platform {

// Where a system joins each frame's hooks relative to the others: lower first; systems of the
// same order keep the order in which they were made.
enum class SystemOrder : int {
  Input = -100,    // settles the frame's input before anything reads it
  Default = 0,     // physics, prefs, game systems
  Tweens = 100,    // values animated this frame...
  Camera = 200,    // ...are filmed from where they now are...
  Audio = 250,     // ...and heard from there...
  Interface = 300  // ...and the UI lays out over them
};

// An engine service that lives with a scene (physics world, tweens, UI, audio) and joins its
// frame at fixed points. Created on first use through Scene::System<T>().
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual SystemOrder Order() const { return SystemOrder::Default; }
  // At the start of a frame, after the clock has advanced: input and UI events.
  virtual void EarlyFrame(float /*deltaSeconds*/) {}
  // After every component's OnPhysicsStep: step the world, then raise its callbacks.
  virtual void PhysicsStep(float /*stepSeconds*/) {}
  // After the routines of the frame have resumed (tweens advance here).
  virtual void LateFrame(float /*deltaSeconds*/) {}
};

// Owns the objects of one game world and runs its frames.
// One Frame(): systems' EarlyFrame → first frames → physics steps (OnPhysicsStep, systems'
// PhysicsStep) → OnFrame → routines → systems' LateFrame → delayed and requested destroys.
class Scene {
 public:
  static constexpr int MAX_LAYERS = 32;

  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  // Destroys every object (their OnDisabled and OnDestroyed run), then the systems.
  ~Scene();

  Object& CreateObject(std::string name = "Object", Transform* parent = nullptr);
  // Destroys the object and its descendants at the end of this frame, or `delaySeconds` of game
  // time from now. Asking again keeps the earliest time.
  void Destroy(Object& object, float delaySeconds = 0.0f);
  void Destroy(Component& component);
  // Destroys at once; for tear-down and tools, not for use inside a dispatch.
  void DestroyImmediate(Object& object);

  // While a batch is open, new components wait: when the last batch closes they get OnCreate
  // and OnEnabled in creation order, so a template's components can find each other.
  // A batch opened from a component's OnCreate while an outer batch is being brought up starts
  // its own components first; the outer batch's remaining ones follow.
  class Batch {
   public:
    explicit Batch(Scene& scene) : _scene(&scene), _start(scene._batchQueue.size()) {
      ++_scene->_batchDepth;
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() { _scene->EndBatch(_start); }

   private:
    Scene* _scene;
    std::size_t _start;
  };

  void Frame(double realSeconds);
  // Calls OnQuit on every running component.
  void Quit();

  Clock& GetClock() { return _clock; }
  const Clock& GetClock() const { return _clock; }
  RoutineScheduler& Routines() { return _routines; }

  template <class T>
  T& System();
  template <class T>
  T* FindSystem() const;

  // Named layers; "Default" is 0. Returns -1 for an unknown name.
  int LayerIndex(std::string_view name) const;
  // Adds a layer (or finds it); -1 when all MAX_LAYERS are taken.
  int AddLayer(std::string_view name);
  const std::string& LayerName(int index) const;

  const std::vector<Transform*>& RootTransforms() const { return _roots; }
  // A root object by name, or a descendant by a '/'-separated path starting at a root.
  Object* Find(std::string_view path) const;
  Object* FindWithTag(std::string_view tag) const;
  std::size_t ObjectCount() const { return _objects.size(); }
  // Counts every object or component created, destroyed (or given a time to be), moved to
  // another parent, switched on or off: a frame that leaves it unchanged only moved what was
  // there (benchmarks measure such frames).
  std::uint64_t StructureChanges() const { return _structureChanges; }
  // For systems whose own settings make them rebuild what they hold (a rigid body turned
  // dynamic, a collider resized by hand).
  void NoteStructureChange() { ++_structureChanges; }

 private:
  void AddRoot(Transform& transform) { _roots.push_back(&transform); }
  void RemoveRoot(Transform& transform);
  void OnComponentAdded(Component& component);
  void Refresh(Component& component);
  void StartRunning(Component& component);
  void StopRunning(Component& component);
  void OnHierarchyActiveChanged(Object& root, bool wasActive);
  void EndBatch(std::size_t start);
  void RunFirstFrames();
  template <class Hook>
  void ForEachRunning(Hook hook);
  // By index: a system may be created while the others run.
  template <class Hook>
  void ForEachSystem(Hook hook) {
    for (std::size_t i = 0; i < _systems.size(); ++i) {
      SceneSystem* system = _systems[i].second.get();
      hook(*system);
      // A system made during the hook may have been placed before this one.
      while (i < _systems.size() && _systems[i].second.get() != system) ++i;
    }
  }
  void CompactRunning();
  void ProcessDestroys();
  void DestroyNow(Object& object);
  void DestroyComponentNow(Component& component);
  void ReleaseObject(Object& object);

  Clock _clock;
  RoutineScheduler _routines{_clock};
  std::vector<std::unique_ptr<Object>> _objects;
  std::vector<Transform*> _roots;
  std::vector<Component*> _runningList;  // nullptr where a component stopped mid-dispatch
  int _dispatchDepth = 0;
  std::uint64_t _structureChanges = 0;
  bool _runningListHasGaps = false;
  std::vector<Ref<Component>> _firstFrameQueue;
  std::vector<Ref<Component>> _batchQueue;
  int _batchDepth = 0;
  std::vector<Ref<Object>> _destroyQueue;
  std::vector<Ref<Component>> _componentDestroyQueue;
  struct DelayedDestroy {
    Ref<Object> object;
    double dueTime;
  };
  std::vector<DelayedDestroy> _delayedDestroys;
  std::vector<std::string> _layers;
  // Keyed by an address unique to each system type: systems are looked up many times a frame,
  // and comparing type_info may compare their names.
  template <class T>
  static const void* SystemKey() {
    static const char KEY = 0;
    return &KEY;
  }
  std::vector<std::pair<const void*, std::unique_ptr<SceneSystem>>> _systems;

  friend class Transform;
  friend class Object;
  friend class Component;
};

template <class T>
T& Scene::System() {
  if (T* found = FindSystem<T>()) return *found;
  auto system = std::make_unique<T>(*this);
  T& ref = *system;
  const auto after = std::find_if(_systems.begin(), _systems.end(), [&](const auto& entry) {
    return entry.second->Order() > ref.Order();
  });
  _systems.emplace(after, SystemKey<T>(), std::move(system));
  return ref;
}

template <class T>
T* Scene::FindSystem() const {
  for (const auto& [type, system] : _systems) {
    if (type == SystemKey<T>()) return static_cast<T*>(system.get());
  }
  return nullptr;
}

}  // namespace platform
