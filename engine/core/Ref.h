#pragma once

#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A weak reference to an engine object. It reads as empty once its object is destroyed, so a
// destroyed object compares equal to an empty slot. T may be incomplete where a Ref is declared.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* object) : handle_(object != nullptr ? object->handle() : ObjectHandle{}) {}

  Object* object() const { return Object::resolve(handle_); }
  ObjectHandle handle() const { return handle_; }
  explicit operator bool() const { return object() != nullptr; }
  void reset() { handle_ = {}; }
  // Points this reference at another object of the same dynamic type (template remapping).
  void rebind(Object* object) { handle_ = object != nullptr ? object->handle() : ObjectHandle{}; }

 private:
  ObjectHandle handle_;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(U* object) : RefBase(static_cast<T*>(object)) {}  // NOLINT(google-explicit-constructor)
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : RefBase(other.get()) {}  // NOLINT(google-explicit-constructor)

  T* get() const { return static_cast<T*>(object()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
};

}  // namespace engine
