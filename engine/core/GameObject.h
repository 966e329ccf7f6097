#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/OperationArg.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class ObjectRecycler;
class World;

// A named node of the scene with a transform, a tag, a layer, an active flag and components.
// Game objects live in a world, which owns them; objects of a template belong to no world and
// never run.
class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World* world() const { return world_; }

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);
  bool isDestroyed() const { return destroyRequested_; }

  // Adds a component; on a live, active object it is awoken (and enabled) at once.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& addComponent(std::unique_ptr<Component> component);

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  // Depth-first over this object and its descendants (inactive ones only when asked).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named operation on every behaviour of this object that has it; returns how many did.
  int sendOperation(std::string_view name, const OperationArg& arg = {});

 private:
  friend class World;
  friend class Transform;
  friend class ObjectRecycler;
  // With its components already gone: does to itself and its transform what the destructor does
  // (detached, handles dead) but keeps the storage; revive() then makes it what the constructor
  // makes, with fresh ids and handles.
  void retire();
  void revive(const std::string& name);
  // After re-parenting or setActive: runs the activation hooks if whether it is active changed.
  void onActivationMaybeChanged(bool wasActiveInHierarchy);

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  World* world_ = nullptr;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  bool persistent_ = false;
  std::int64_t worldIndex_ = -1;
};

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Transform* child : transform_.children()) {
    if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  getComponents<T>(out);
  for (Transform* child : transform_.children())
    child->gameObject().getComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    if (T* found = t->gameObject().getComponent<T>()) return found;
  }
  return nullptr;
}

}  // namespace engine
