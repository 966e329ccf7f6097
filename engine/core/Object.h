#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Identifies a live object: a slot in the object table and the generation of its occupant.
// A handle whose object was destroyed no longer resolves, even if the slot is reused.
struct ObjectHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live object
  friend bool operator==(ObjectHandle, ObjectHandle) = default;
};

// Base of game objects and components: a name, a unique instance id and a handle that weak
// references (Ref<T>) resolve through. Copying an object gives the copy its own id and handle.
class Object {
 public:
  Object();
  Object(const Object& other);
  Object& operator=(const Object& other);
  virtual ~Object();

  const std::string& name() const { return name_; }
  // Assigns in place: a name no longer than the one before reuses its storage.
  void setName(std::string_view name) { name_.assign(name); }
  std::int64_t instanceId() const { return instanceId_; }
  ObjectHandle handle() const { return handle_; }

  // The live object a handle names, or null once it has been destroyed.
  static Object* resolve(ObjectHandle handle);
  // Number of objects alive in the process (used by leak checks in tests).
  static std::size_t liveCount();

 protected:
  // Storage kept for reuse: retire() does what the destructor does to the id and handle (the
  // handle stops resolving at once), renew() what the constructor does (a fresh id and handle).
  void retire();
  void renew();

  std::string name_;

 private:
  friend class GameObject;  // retires and renews its transform with itself
  std::int64_t instanceId_;
  ObjectHandle handle_;
};

}  // namespace engine
