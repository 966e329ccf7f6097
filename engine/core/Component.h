#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class FieldVisitor;
class GameObject;
class Transform;
class World;

// Declares the type name and the copies used when a template is instantiated. Put it first in the
// body of every concrete component class; the copy constructor copies the serialized state.
#define ENGINE_COMPONENT(Type) ENGINE_COMPONENT_TYPE(Type, false)
// The same for a final type whose copy assignment does what its copy constructor does: a copy
// destroyed and kept for reuse is then not destructed but assigned the original, so its buffers
// keep their storage. Its destructor must do nothing that its OnDisable and OnDestroy do not.
#define ENGINE_REUSED_COMPONENT(Type) ENGINE_COMPONENT_TYPE(Type, true)

#define ENGINE_COMPONENT_TYPE(Type, inPlace)                          \
 public:                                                              \
  static constexpr std::string_view kTypeName = #Type;                \
  std::string_view typeName() const override {                        \
    return kTypeName;                                                 \
  }                                                                   \
  std::unique_ptr<::engine::Component> clone() const override {       \
    return std::make_unique<Type>(*this);                             \
  }                                                                   \
  ::engine::Component* cloneInto(void* storage) const override {      \
    static_assert(alignof(Type) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__); \
    return ::new (storage) Type(*this);                               \
  }                                                                   \
  std::size_t storageSize() const override {                          \
    return sizeof(Type);                                              \
  }                                                                   \
  bool reusedInPlace() const override {                               \
    return inPlace;                                                   \
  }                                                                   \
  void reuseAs(const ::engine::Component& original) override {        \
    ::engine::assignInPlace<Type, inPlace>(*this, original);          \
  }                                                                   \
                                                                      \
 private:

// A part attached to a game object. Its name is the name of its object.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  ~Component() override;

  virtual std::string_view typeName() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;
  // The same copy built in `storage`: storageSize() bytes that held a component of this very type
  // (allocated by `new` of it) and whose destructor has run.
  virtual Component* cloneInto(void* storage) const = 0;
  virtual std::size_t storageSize() const = 0;
  // True when a kept copy is reused by reuseAs rather than destructed (ENGINE_REUSED_COMPONENT).
  virtual bool reusedInPlace() const = 0;
  // Assigns `original`, of the same type, as its copy constructor would copy it.
  virtual void reuseAs(const Component& original) = 0;
  // Declares the serialized fields; the default has none.
  virtual void reflect(FieldVisitor& visitor);

  GameObject& gameObject() const { return *gameObject_; }
  const std::string& name() const;
  Transform& transform() const;
  World* world() const;
  bool isDestroyed() const { return destroyRequested_; }

 protected:
  // What the copy constructor does, for ENGINE_REUSED_COMPONENT types: the name is copied, the
  // component belongs to no object yet.
  Component& operator=(const Component& other);

 private:
  friend class GameObject;
  friend class World;
  friend class ObjectRecycler;
  // For a component kept for reuse in place: its handle dies as in the destructor, and comes
  // back new, as in the copy constructor, when it is made a copy of `original`.
  void retireInPlace() { retire(); }
  void reviveAs(const Component& original);

  GameObject* gameObject_ = nullptr;
  bool destroyRequested_ = false;
};

// reuseAs of ENGINE_REUSED_COMPONENT types; the others are never reused in place.
template <class T, bool InPlace>
void assignInPlace([[maybe_unused]] T& self, [[maybe_unused]] const Component& original) {
  if constexpr (InPlace) {
    static_assert(std::is_final_v<T>, "a subclass would be assigned sliced");
    self = static_cast<const T&>(original);
  }
}

}  // namespace engine
