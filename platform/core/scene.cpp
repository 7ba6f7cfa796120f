/*
 * Runs the life of objects and components: brings them up, drives them each frame and frees them.
 * Activity and enabling changes go through Refresh, which compares the state a component should
 * have with the one it has and calls the hooks for the difference. Hooks may alter the scene while
 * it is being walked, so the running list takes gaps instead of shifting, queues hold Ref handles,
 * and Destroy only queues until the frame's last step. _storageIndex and _activeIndex record slots
 * in the scene's lists and must be rewritten when an entry moves.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/log.h"

namespace platform {

// ---- Object ----------------------------------------------------------------------------------

Object::Object(Scene& scene, std::string name) : _scene(scene), _name(std::move(name)) {}

Object::~Object() = default;

Object* Object::Parent() const {
  const Transform* parent = _transform.Parent();
  return parent ? &parent->Owner() : nullptr;
}

// Takes one name per turn: "Arm/Hand" looks for "Arm", then for "Hand" below it. The first child
// with a matching name is taken and the search does not back up, so a later sibling of the same
// name is never tried. Inactive children count, and an empty path gives this object.
Object* Object::FindChild(std::string_view path) const {
  const Object* current = this;
  while (!path.empty() && current) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Object* next = nullptr;
    for (const Transform* child : current->_transform.Children()) {
      if (child->Owner().Name() == name) {
        next = &child->Owner();
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Object*>(current);
}

void Object::SetLayer(int layer) {
  if (layer == _layer) return;
  _layer = layer;
  ++_scene._structureChanges;
}

void Object::SetActive(bool active) {
  if (active == _activeSelf) return;
  // Read before the flag changes, so that the scene can tell whether the effective state really
  // moved.
  const bool wasActive = _activeInHierarchy;
  _activeSelf = active;
  _scene.OnHierarchyActiveChanged(*this, wasActive);
}

Component& Object::Attach(std::unique_ptr<Component> component) {
  Component& added = *component;
  // Owner and storage are set before the scene hears of the component, because OnCreate may run
  // inside OnComponentAdded and look up its owner or siblings. `added` stays valid if the vector
  // grows, since the component itself is on the heap.
  added._owner = this;
  _components.push_back(std::move(component));
  _scene.OnComponentAdded(added);
  return added;
}

// ---- Component -------------------------------------------------------------------------------

Transform& Component::GetTransform() const { return Owner().GetTransform(); }
Scene& Component::GetScene() const { return Owner().GetScene(); }

// OnEnabled or OnDisabled runs inside this call when the owner is active. Disabling does not stop
// routines already started; deactivating the object does.
void Component::SetEnabled(bool enabled) {
  if (enabled == _enabled) return;
  _enabled = enabled;
  ++_owner->GetScene()._structureChanges;
  _owner->GetScene().Refresh(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
  if (!_running) {
    LogWarning("routine.inactive", "a routine of an inactive component on '{}' was not started",
               _owner->Name());
    // Scheduler ids start at 1, so 0 means that nothing was started. The unused coroutine frame is
    // freed with the `routine` parameter.
    return 0;
  }
  return GetScene().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { GetScene().Routines().Stop(id); }
void Component::StopAllRoutines() { GetScene().Routines().StopAll(*this); }

// ---- Scene: creation and the running list ------------------------------------------------------

Scene::Scene() { _layers.emplace_back("Default"); }

// Each pass must take its root out of _roots, or the loop would not end. Systems go last, so they
// still exist while the OnDisabled and OnDestroyed hooks run.
Scene::~Scene() {
  while (!_roots.empty()) DestroyNow(_roots.back()->Owner());
  _systems.clear();
}

Object& Scene::CreateObject(std::string name, Transform* parent) {
  ++_structureChanges;
  auto object = std::unique_ptr<Object>(new Object(*this, std::move(name)));
  Object& created = *object;
  created._storageIndex = _objects.size();
  _objects.push_back(std::move(object));
  if (parent) {
    created._transform._parent = parent;
    parent->_children.push_back(&created._transform);
    // Without this, components added under an inactive parent would be brought up at once.
    created._activeInHierarchy = parent->Owner().ActiveInHierarchy();
  } else {
    _roots.push_back(&created._transform);
  }
  return created;
}

void Scene::RemoveRoot(Transform& transform) { std::erase(_roots, &transform); }

void Scene::OnComponentAdded(Component& component) {
  ++_structureChanges;
  if (_batchDepth > 0) {
    _batchQueue.emplace_back(component);
    return;
  }
  Refresh(component);
}

// Only the outermost batch brings components up. Entries before `start` belong to an EndBatch
// further up the call stack, so this one neither visits nor erases them.
void Scene::EndBatch(std::size_t start) {
  if (--_batchDepth > 0) return;
  // Components may add components (or open batches) from OnCreate: take the queue as it grows.
  // `start` is above 0 when this batch was opened while an outer one was being brought up.
  for (std::size_t i = start; i < _batchQueue.size(); ++i) {
    // A copy, because hooks run by Refresh can grow the queue and move its elements.
    Ref<Component> component = _batchQueue[i];
    if (component) Refresh(*component);
  }
  _batchQueue.erase(_batchQueue.begin() + static_cast<std::ptrdiff_t>(start), _batchQueue.end());
}

// Safe to call repeatedly, since it acts only on a difference between wanted and actual state.
// OnCreate waits until the owner is first active in the hierarchy, even if the component is
// disabled; OnEnabled also needs the enabled flag.
void Scene::Refresh(Component& component) {
  Object& owner = component.Owner();
  if (_batchDepth > 0 && !component._created) {
    // Still being built: EndBatch will bring it up.
    return;
  }
  if (component._destroyRequested || !owner.ActiveInHierarchy()) {
    if (component._running) StopRunning(component);
    return;
  }
  if (!component._created) {
    // Set before the hook, so that a Refresh triggered from inside OnCreate does not create it
    // again. Such a nested call may already have started it, which the _running test below allows
    // for.
    component._created = true;
    component.OnCreate();
    // OnCreate may have deactivated, disabled or destroyed it.
    if (!component.Alive() || component._destroyRequested || !owner.ActiveInHierarchy()) return;
  }
  if (component._enabled && !component._running) {
    StartRunning(component);
  } else if (!component._enabled && component._running) {
    StopRunning(component);
  }
}

void Scene::StartRunning(Component& component) {
  component._running = true;
  component._activeIndex = _runningList.size();
  _runningList.push_back(&component);
  // A component stopped and restarted before its first frame is queued twice; RunFirstFrames skips
  // the second entry because _started is set by then.
  if (!component._started) _firstFrameQueue.emplace_back(component);
  component.OnEnabled();
}

void Scene::StopRunning(Component& component) {
  component._running = false;
  // Clears the slot instead of erasing it, so a walk in progress keeps its positions. The list is
  // closed up before OnDisabled unless a dispatch is under way.
  _runningList[component._activeIndex] = nullptr;
  _runningListHasGaps = true;
  CompactRunning();
  component.OnDisabled();
}

void Scene::CompactRunning() {
  if (_dispatchDepth > 0 || !_runningListHasGaps) return;
  std::erase(_runningList, nullptr);
  for (std::size_t i = 0; i < _runningList.size(); ++i) _runningList[i]->_activeIndex = i;
  _runningListHasGaps = false;
}

template <class Hook>
void Scene::ForEachRunning(Hook hook) {
  // While the depth is above 0, stopped components leave null slots. With [A, B, C], if A's hook
  // stops B the list becomes [A, null, C] and C is still reached at index 2; the outermost walk
  // then closes it to [A, C] and gives C index 1.
  ++_dispatchDepth;
  // Components that start running during the walk wait for the next one.
  const std::size_t count = _runningList.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (Component* c = _runningList[i]) hook(*c);
  }
  --_dispatchDepth;
  CompactRunning();
}

void Scene::OnHierarchyActiveChanged(Object& root, bool wasActive) {
  const Object* parent = root.Parent();
  const bool nowActive = root._activeSelf && (!parent || parent->_activeInHierarchy);
  // Activating an object below an inactive parent ends here: it was inactive in the hierarchy and
  // still is, so no hook runs.
  if (nowActive == wasActive && nowActive == root._activeInHierarchy) return;
  ++_structureChanges;

  // Settle every flag of the subtree first, then run the hooks, so that a hook sees the
  // hierarchy as it now is.
  std::vector<Ref<Object>> changed;
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    const Object* p = o->Parent();
    const bool active = o->_activeSelf && (!p || p->_activeInHierarchy);
    // An unchanged flag means that nothing below changes either, so the branch is skipped. A child
    // that was itself switched off stays inactive when its parent is deactivated, for example.
    if (o != &root && active == o->_activeInHierarchy) continue;
    o->_activeInHierarchy = active;
    changed.emplace_back(o);
    for (Transform* child : o->_transform.Children()) stack.push_back(&child->Owner());
  }
  for (const Ref<Object>& ref : changed) {
    Object* o = ref.Get();
    // An earlier hook may have destroyed this object.
    if (!o) continue;
    // Index loop: hooks may add components to this object.
    for (std::size_t i = 0; i < o->_components.size(); ++i) {
      Component& c = *o->_components[i];
      // Done here because StopRunning leaves routines alone, and a disabled component may still
      // have some.
      if (!o->_activeInHierarchy) _routines.StopAll(c);
      Refresh(c);
    }
  }
}

// ---- Scene: the frame --------------------------------------------------------------------------

void Scene::RunFirstFrames() {
  // Taken in turns: a first frame may bring up components that want theirs before running.
  for (int pass = 0; pass < 8 && !_firstFrameQueue.empty(); ++pass) {
    std::vector<Ref<Component>> queue;
    // Swapped out so that hooks can queue more while this batch is walked; those are taken in the
    // next pass. After eight passes the rest wait for the next call.
    queue.swap(_firstFrameQueue);
    for (const Ref<Component>& ref : queue) {
      Component* c = ref.Get();
      // A component that is not running is dropped from the queue, not lost: StartRunning queues
      // it again as long as it has not started.
      if (!c || c->_started || !c->_running) continue;
      c->_started = true;
      c->OnFirstFrame();
    }
  }
}

// The order matters: first frames come before the physics steps and OnFrame, and again after each
// step for components brought up by it. One that starts during OnFrame waits for the next call.
// Destroys come last, so objects queued by hooks, routines or systems stay valid through the
// frame.
void Scene::Frame(double realSeconds) {
  const int steps = _clock.BeginFrame(realSeconds);
  ForEachSystem([&](SceneSystem& s) { s.EarlyFrame(_clock.DeltaTime()); });
  RunFirstFrames();
  for (int i = 0; i < steps; ++i) {
    _clock.BeginPhysicsStep();
    ForEachRunning([](Component& c) { c.OnPhysicsStep(); });
    ForEachSystem([](SceneSystem& s) { s.PhysicsStep(Clock::FIXED_STEP); });
    _clock.EndPhysicsStep();
    RunFirstFrames();
  }
  ForEachRunning([](Component& c) { c.OnFrame(); });
  _routines.ResumeDue();
  ForEachSystem([&](SceneSystem& s) { s.LateFrame(_clock.DeltaTime()); });
  ProcessDestroys();
}

void Scene::Quit() {
  ForEachRunning([](Component& c) { c.OnQuit(); });
}

// ---- Scene: destruction -----------------------------------------------------------------------

void Scene::Destroy(Object& object, float delaySeconds) {
  ++_structureChanges;
  if (delaySeconds > 0.0f) {
    // Asking twice adds two entries; the earlier one takes effect and the other is dropped once
    // the object is gone.
    _delayedDestroys.push_back({Ref<Object>(object), _clock.TimeAsDouble() + delaySeconds});
    return;
  }
  if (object._destroyRequested) return;
  object._destroyRequested = true;
  _destroyQueue.emplace_back(object);
}

void Scene::Destroy(Component& component) {
  if (component._destroyRequested) return;
  component._destroyRequested = true;
  _componentDestroyQueue.emplace_back(component);
}

void Scene::DestroyImmediate(Object& object) {
  SLIMELINE_ASSERT(_dispatchDepth == 0, "DestroyImmediate inside a dispatch: use Destroy");
  DestroyNow(object);
}

void Scene::ProcessDestroys() {
  const double now = _clock.TimeAsDouble();
  for (std::size_t i = 0; i < _delayedDestroys.size();) {
    if (now + Clock::TIME_TOLERANCE >= _delayedDestroys[i].dueTime || !_delayedDestroys[i].object) {
      // Without a delay Destroy only queues, so the object goes in the loop below. `i` stays put
      // after the erase because the next entry moves into its slot.
      if (Object* o = _delayedDestroys[i].object.Get()) Destroy(*o);
      _delayedDestroys.erase(_delayedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // OnDestroyed hooks may ask for more destroys: they are done in this same pass.
  while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
    // Working on a swapped-out copy lets hooks append to the member queue without disturbing this
    // walk. The Ref check skips what an earlier destroy already took.
    std::vector<Ref<Component>> components;
    components.swap(_componentDestroyQueue);
    for (const Ref<Component>& ref : components) {
      if (Component* c = ref.Get()) DestroyComponentNow(*c);
    }
    std::vector<Ref<Object>> objects;
    objects.swap(_destroyQueue);
    for (const Ref<Object>& ref : objects) {
      if (Object* o = ref.Get()) DestroyNow(*o);
    }
  }
}

void Scene::DestroyComponentNow(Component& component) {
  ++_structureChanges;
  Object& owner = component.Owner();
  _routines.StopAll(component);
  if (component._running) StopRunning(component);
  // A component that never had OnCreate gets no OnDestroyed. The hook runs before EndLife, while
  // references to the component still resolve.
  if (component._created) component.OnDestroyed();
  component.EndLife();
  // Searched for only after the hooks, which may have changed the vector. The erase frees the
  // component, so `component` must not be used after it.
  auto it = std::find_if(owner._components.begin(), owner._components.end(),
                         [&](const auto& c) { return c.get() == &component; });
  if (it != owner._components.end()) owner._components.erase(it);
}

void Scene::DestroyNow(Object& object) {
  ++_structureChanges;
  // One compaction of the running list at the end instead of one per component.
  ++_dispatchDepth;
  // Every object of the subtree, parents before children.
  std::vector<Ref<Object>> subtree{Ref<Object>(object)};
  // Appends while walking, which gives breadth-first order: A with children B and C, and D under
  // B, becomes A, B, C, D. The release below then goes D, C, B, A.
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    for (Transform* child : subtree[i]->_transform.Children()) subtree.emplace_back(child->Owner());
  }
  for (const Ref<Object>& ref : subtree) {
    if (Object* o = ref.Get()) {
      o->_destroyRequested = true;
      for (std::size_t i = 0; i < o->_components.size(); ++i) {
        Component& c = *o->_components[i];
        // Keeps Refresh from starting the component again if a later hook enables it. The whole
        // subtree is stopped before the first OnDestroyed, and nothing is freed until those hooks
        // have run.
        c._destroyRequested = true;
        _routines.StopAll(c);
        if (c._running) StopRunning(c);
      }
    }
  }
  for (const Ref<Object>& ref : subtree) {
    if (Object* o = ref.Get()) {
      for (std::size_t i = 0; i < o->_components.size(); ++i) {
        Component& c = *o->_components[i];
        if (c._created && c.Alive()) {
          c.OnDestroyed();
          c.EndLife();
        }
      }
    }
  }
  // Children first, so that each release only unlinks a leaf.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    if (Object* o = it->Get()) ReleaseObject(*o);
  }
  --_dispatchDepth;
  CompactRunning();
}

void Scene::ReleaseObject(Object& object) {
  // Also ends components that were never created, which the OnDestroyed pass skips.
  for (auto& c : object._components) c->EndLife();
  object.EndLife();
  // Children that a hook added late go with their parent.
  while (!object._transform._children.empty()) {
    // The nested call must unlink the child from _children through Detach, or this loop would not
    // end.
    ReleaseObject(object._transform._children.back()->Owner());
  }
  object._transform.Detach();
  const std::size_t index = object._storageIndex;
  // Swap and pop avoids shifting the array. Releasing index 1 of 5 moves the object at 4 into slot
  // 1 and updates its index; the pop then frees `object`, so nothing may touch it afterwards. For
  // the last object the swap changes nothing.
  std::swap(_objects[index], _objects.back());
  _objects[index]->_storageIndex = index;
  _objects.pop_back();
}

// ---- Scene: look-up ---------------------------------------------------------------------------

int Scene::LayerIndex(std::string_view name) const {
  for (std::size_t i = 0; i < _layers.size(); ++i) {
    if (_layers[i] == name) return static_cast<int>(i);
  }
  return -1;
}

int Scene::AddLayer(std::string_view name) {
  // Adding a known name returns its index, even when the table is full; only a new name can fail
  // with -1.
  if (int found = LayerIndex(name); found >= 0) return found;
  if (static_cast<int>(_layers.size()) >= MAX_LAYERS) return -1;
  _layers.emplace_back(name);
  return static_cast<int>(_layers.size()) - 1;
}

const std::string& Scene::LayerName(int index) const {
  static const std::string NONE;
  return index >= 0 && index < static_cast<int>(_layers.size()) ? _layers[index] : NONE;
}

Object* Scene::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (Transform* root : _roots) {
    if (root->Owner().Name() != rootName) continue;
    if (slash == std::string_view::npos) return &root->Owner();
    // If the rest of the path is not under this root, later roots of the same name are tried too.
    // Inactive objects are found as well.
    if (Object* found = root->Owner().FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Object* Scene::FindWithTag(std::string_view tag) const {
  std::vector<Transform*> stack(_roots.rbegin(), _roots.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (t->Owner().ActiveInHierarchy() && t->Owner().CompareTag(tag)) return &t->Owner();
    // Pushed in reverse so that the first child is popped first: the result is the first match in
    // depth-first order, parents before children.
    for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

}  // namespace platform
