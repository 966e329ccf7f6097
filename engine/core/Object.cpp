#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {
// Slot i holds the object with handle {i, generation}; freed slots bump their generation, so
// stale handles never resolve. Main thread only.
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
struct ObjectTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: a default handle names nothing
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
  std::int64_t lastId = 0;
};
ObjectTable& table() {
  static ObjectTable t;
  return t;
}

ObjectHandle registerObject(Object* object) {
  ObjectTable& t = table();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = object;
  ++t.live;
  return {index, t.slots[index].generation};
}
}  // namespace

Object::Object() : instanceId_(++table().lastId), handle_(registerObject(this)) {}

Object::Object(const Object& other)
    : name_(other.name_), instanceId_(++table().lastId), handle_(registerObject(this)) {}

Object& Object::operator=(const Object& other) {
  name_ = other.name_;
  return *this;
}

Object::~Object() {
  retire();
}

void Object::retire() {
  if (handle_.index == 0) return;  // already retired
  ObjectTable& t = table();
  Slot& slot = t.slots[handle_.index];
  slot.object = nullptr;
  ++slot.generation;
  t.free.push_back(handle_.index);
  --t.live;
  handle_ = {};
}

void Object::renew() {
  retire();
  instanceId_ = ++table().lastId;
  handle_ = registerObject(this);
}

Object* Object::resolve(ObjectHandle handle) {
  const ObjectTable& t = table();
  if (handle.index == 0 || handle.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[handle.index];
  return slot.generation == handle.generation ? slot.object : nullptr;
}

std::size_t Object::liveCount() {
  return table().live;
}

}  // namespace engine
