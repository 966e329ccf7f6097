#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class GameObject;

// The storage of a world's destroyed game objects and components, kept for the copies it makes
// next, so that instantiating what was destroyed before allocates little. What comes back out is
// built exactly as a new one would be: a component by its copy constructor (its destructor ran
// when it was released) or, for ENGINE_REUSED_COMPONENT types, by assignment, a game object as
// its constructor leaves it, all with fresh ids and handles. At most kObjectsKept objects and
// kComponentsKeptPerType components of each type are kept; the rest is freed as before. Kept storage is
// poisoned for the address sanitizer.
class ObjectRecycler {
 public:
  static constexpr std::size_t kObjectsKept = 512;
  static constexpr std::size_t kComponentsKeptPerType = 128;

  ObjectRecycler() = default;
  ~ObjectRecycler();
  ObjectRecycler(const ObjectRecycler&) = delete;
  ObjectRecycler& operator=(const ObjectRecycler&) = delete;

  // Destroys the component and keeps its storage.
  void release(std::unique_ptr<Component> component);
  // A copy of `original`, in kept storage of its type when there is some.
  std::unique_ptr<Component> copy(const Component& original);
  // Destroys the object's components (last first), detaches it and keeps its storage.
  void release(std::unique_ptr<GameObject> object);
  // A game object named `name` as its constructor makes it, not yet in a world.
  std::unique_ptr<GameObject> take(const std::string& name);

  std::size_t keptObjects() const { return objects_.size(); }
  std::size_t keptComponents() const;

 private:
  struct Kept {
    const std::type_info* type = nullptr;
    std::size_t size = 0;
    bool inPlace = false;  // storage holds retired components, else raw memory
    std::vector<void*> storage;
  };
  Kept& keptOf(const Component& component);

  std::vector<Kept> components_;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace engine
