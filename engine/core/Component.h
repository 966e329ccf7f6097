#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class FieldVisitor;
class GameObject;
class Transform;
class World;

// Declares the type name and the copy used when a template is instantiated. Put it first in the
// body of every concrete component class; the copy constructor copies the serialized state.
#define ENGINE_COMPONENT(Type)                                  \
 public:                                                        \
  static constexpr std::string_view kTypeName = #Type;          \
  std::string_view typeName() const override {                  \
    return kTypeName;                                           \
  }                                                             \
  std::unique_ptr<::engine::Component> clone() const override { \
    return std::make_unique<Type>(*this);                       \
  }                                                             \
                                                                \
 private:

// A part attached to a game object. Its name is the name of its object.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  virtual std::string_view typeName() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;
  // Declares the serialized fields; the default has none.
  virtual void reflect(FieldVisitor& visitor);

  GameObject& gameObject() const { return *gameObject_; }
  const std::string& name() const;
  Transform& transform() const;
  World* world() const;
  bool isDestroyed() const { return destroyRequested_; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool destroyRequested_ = false;
};

}  // namespace engine
