/*
 * Implements the parts of a component that depend on its owning object, and the copying that
 * leaves a copy without an owner.
 */
#include "engine/core/Component.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::Component(const Component& other) : Object(other) {}

Component::~Component() = default;

Component& Component::operator=(const Component& other) {
  Object::operator=(other);
  gameObject_ = nullptr;
  destroyRequested_ = false;
  return *this;
}

// Renews the identity first, then lets the virtual reuseAs assign the fields as the concrete type.
void Component::reviveAs(const Component& original) {
  renew();
  reuseAs(original);
}

void Component::reflect(FieldVisitor&) {}

// Falls back to the component's own stored name while it has no object.
const std::string& Component::name() const {
  return gameObject_ != nullptr ? gameObject_->name() : name_;
}

Transform& Component::transform() const {
  return gameObject_->transform();
}

World* Component::world() const {
  return gameObject_ != nullptr ? gameObject_->world() : nullptr;
}

}  // namespace engine
