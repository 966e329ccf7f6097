#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name) {
  name_ = std::move(name);
  transform_.gameObject_ = this;
}

GameObject::~GameObject() {
  // Components go before the transform (a member), children are released by their owner first.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::retire() {
  for (Transform* child : transform_.children_) child->parent_ = nullptr;
  transform_.children_.clear();
  transform_.detach();
  transform_.retire();
  Object::retire();
}

void GameObject::revive(const std::string& name) {
  Object::renew();
  transform_.renew();
  transform_.name_.clear();
  transform_.localPosition_ = glm::vec3(0.0f);
  transform_.localRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  transform_.localScale_ = glm::vec3(1.0f);
  transform_.worldMatrix_ = glm::mat4(1.0f);
  transform_.dirty_ = true;
  transform_.destroyRequested_ = false;
  name_ = name;
  world_ = nullptr;
  tag_ = "Untagged";
  layer_ = 0;
  activeSelf_ = true;
  destroyRequested_ = false;
  persistent_ = false;
  worldIndex_ = -1;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // Must be read before the flag changes. Under an inactive parent both readings are false, so the
  // world is not called.
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  onActivationMaybeChanged(wasActive);
}

void GameObject::onActivationMaybeChanged(bool wasActiveInHierarchy) {
  const bool nowActive = activeInHierarchy();
  if (world_ == nullptr || wasActiveInHierarchy == nowActive) return;
  if (nowActive) {
    world_->activateHierarchy(*this);
  } else {
    world_->deactivateHierarchy(*this);
  }
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref.gameObject_ = this;
  components_.push_back(std::move(component));
  if (world_ != nullptr) world_->onComponentAdded(*this, ref);
  return ref;
}

int GameObject::sendOperation(std::string_view name, const OperationArg& arg) {
  int handled = 0;
  // Indexing against the current size stays valid if an operation adds components and the vector
  // reallocates.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) {
      if (b->callOperation(name, arg)) ++handled;
    }
  }
  return handled;
}

}  // namespace engine
