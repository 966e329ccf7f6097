#include "engine/core/ObjectRecycler.h"

#include <sanitizer/asan_interface.h>

#include <new>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

ObjectRecycler::~ObjectRecycler() {
  for (Kept& kept : components_) {
    for (void* storage : kept.storage) {
      ASAN_UNPOISON_MEMORY_REGION(storage, kept.size);
      if (kept.inPlace) {
        delete static_cast<Component*>(storage);
      } else {
        ::operator delete(storage);
      }
    }
  }
  for (auto& object : objects_) ASAN_UNPOISON_MEMORY_REGION(object.get(), sizeof(GameObject));
}

ObjectRecycler::Kept& ObjectRecycler::keptOf(const Component& component) {
  const std::type_info& type = typeid(component);
  for (Kept& kept : components_) {
    if (*kept.type == type) return kept;
  }
  components_.push_back({&type, component.storageSize(), component.reusedInPlace(), {}});
  components_.back().storage.reserve(kComponentsKeptPerType);
  return components_.back();
}

void ObjectRecycler::release(std::unique_ptr<Component> component) {
  Kept& kept = keptOf(*component);
  if (kept.storage.size() == kComponentsKeptPerType) return;  // freed as usual
  void* storage = nullptr;
  if (kept.inPlace) {
    component->retireInPlace();
    storage = component.release();
  } else {
    storage = dynamic_cast<void*>(component.get());
    component.release()->~Component();
  }
  ASAN_POISON_MEMORY_REGION(storage, kept.size);
  kept.storage.push_back(storage);
}

std::unique_ptr<Component> ObjectRecycler::copy(const Component& original) {
  for (Kept& kept : components_) {
    if (*kept.type != typeid(original) || kept.storage.empty()) continue;
    void* storage = kept.storage.back();
    kept.storage.pop_back();
    ASAN_UNPOISON_MEMORY_REGION(storage, kept.size);
    if (!kept.inPlace) return std::unique_ptr<Component>(original.cloneInto(storage));
    auto* component = static_cast<Component*>(storage);
    component->reviveAs(original);
    return std::unique_ptr<Component>(component);
  }
  return original.clone();
}

void ObjectRecycler::release(std::unique_ptr<GameObject> object) {
  while (!object->components_.empty()) {
    std::unique_ptr<Component> component = std::move(object->components_.back());
    object->components_.pop_back();
    release(std::move(component));
  }
  if (objects_.size() == kObjectsKept) return;  // freed as usual
  if (objects_.capacity() == 0) objects_.reserve(kObjectsKept);
  object->retire();
  ASAN_POISON_MEMORY_REGION(object.get(), sizeof(GameObject));
  objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> ObjectRecycler::take(const std::string& name) {
  if (objects_.empty()) return std::make_unique<GameObject>(name);
  std::unique_ptr<GameObject> object = std::move(objects_.back());
  objects_.pop_back();
  ASAN_UNPOISON_MEMORY_REGION(object.get(), sizeof(GameObject));
  object->revive(name);
  return object;
}

std::size_t ObjectRecycler::keptComponents() const {
  std::size_t count = 0;
  for (const Kept& kept : components_) count += kept.storage.size();
  return count;
}

}  // namespace engine
