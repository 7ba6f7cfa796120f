#pragma once

#include <cstddef>

#include "platform/core/assert.h"
#include "platform/core/life.h"
#include "platform/core/routine.h"

namespace platform {

class Collider;
class Object;
class PhysicsWorldImpl;
class Scene;
class Transform;
struct Contact;

// A piece of behaviour on an Object (include object.h for its look-ups). The scene calls the hooks
// below at fixed moments; a hook only runs while the component is enabled and its object active in
// the hierarchy.
//   OnCreate       once, when the object is first active (after a whole template is built)
//   OnEnabled      each time it starts running; OnDisabled each time it stops
//   OnFirstFrame   once, before its first physics step or frame
//   OnPhysicsStep  every fixed step (Clock::FIXED_STEP)
//   OnFrame        every frame
//   OnTriggerEntered / OnContact  after a physics step, for its object's colliders
//   OnDestroyed    once, when destroyed, if OnCreate ran
//   OnQuit         when the application quits
class Component : public Tracked {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  // Valid once the component is on an object (Object::AddComponent), not in its constructor.
  Object& Owner() const {
    SLIMELINE_ASSERT(_owner, "a component used before it was added to an object");
    return *_owner;
  }
  Transform& GetTransform() const;
  Scene& GetScene() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy: its hooks run.
  bool IsActiveAndEnabled() const { return _running; }

  // Look-ups on the owner object; their bodies are in object.h, which this header brings in at
  // its end, so no caller can use them without the definitions (and fail only at link time).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Runs the routine's first step now; it resumes each frame after OnFrame until it ends, is
  // stopped, or this component's object is deactivated or destroyed. Returns 0 (and logs) when
  // the component is not running.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 protected:
  virtual void OnCreate() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnFirstFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnTriggerEntered(Collider& /*other*/) {}
  virtual void OnContact(const Contact& /*contact*/) {}
  virtual void OnDestroyed() {}
  virtual void OnQuit() {}

 private:
  Object* _owner = nullptr;
  bool _enabled = true;
  bool _created = false;
  bool _running = false;
  bool _started = false;
  bool _destroyRequested = false;
  std::size_t _activeIndex = 0;

  friend class Object;
  friend class Scene;
  // Raises OnTriggerEntered and OnContact after its step.
  friend class PhysicsWorldImpl;
};

}  // namespace platform

// The look-ups' template bodies need Object, which needs Component.
#include "platform/core/object.h"  // IWYU pragma: export
