#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/transform.h"

namespace platform {

class Scene;

// A thing in the scene: a name, a tag, a layer, an active flag, a transform and the components
// it owns. Created and destroyed only through its Scene.
class Object final : public Tracked {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  // Index into the scene's named layers (0 is "Default"). A new layer counts as a change of
  // the scene's structure: what sorts objects by layer (the physics) looks again.
  int Layer() const { return _layer; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return _activeSelf; }
  // Active itself and all of its ancestors: only then do its components run.
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  // Destroy has been asked for; the object lives on to the end of the frame (or its delay).
  bool DestroyRequested() const { return _destroyRequested; }

  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }
  Scene& GetScene() const { return _scene; }
  Object* Parent() const;
  // The descendant at a '/'-separated path of child names, or nullptr.
  Object* FindChild(std::string_view path) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // On this object or a descendant, depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // On this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

 private:
  Object(Scene& scene, std::string name);
  Component& Attach(std::unique_ptr<Component> component);

  Scene& _scene;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyRequested = false;
  std::size_t _storageIndex = 0;
  Transform _transform{*this};
  std::vector<std::unique_ptr<Component>> _components;

  friend class Scene;
};

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

namespace detail {
// A final type has no subclasses: comparing the exact type is enough, and much cheaper than a
// dynamic_cast, which the canvas and the physics would otherwise pay on every element each frame.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T>) {
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}
}  // namespace detail

template <class T>
T* Object::GetComponent() const {
  for (const auto& c : _components) {
    if (auto* found = detail::ComponentAs<T>(c.get()); found && c->Alive()) return found;
  }
  return nullptr;
}

template <class T>
void Object::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : _components) {
    if (auto* found = detail::ComponentAs<T>(c.get()); found && c->Alive()) out.push_back(found);
  }
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (T* found = GetComponent<T>()) return found;
  for (const Transform* child : _transform.Children()) {
    if (T* found = child->Owner().GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return;
  GetComponents<T>(out);
  for (const Transform* child : _transform.Children()) {
    child->Owner().GetComponentsInChildren<T>(out, includeInactive);
  }
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->Parent()) {
    if (T* found = o->GetComponent<T>()) return found;
  }
  return nullptr;
}

}  // namespace platform

// Component's look-ups, here because they need the complete Object.
namespace platform {

template <class T>
T* Component::GetComponent() const {
  return _owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return _owner->GetComponentInParent<T>();
}

}  // namespace platform
