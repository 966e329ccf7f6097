#include "engine/navigation/RecastAllocation.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include <new>

namespace engine {

namespace {

// Recast and Detour expect null, not an exception, when memory runs out.
void* allocate(std::size_t size) {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* allocateRecast(std::size_t size, rcAllocHint) {
  return allocate(size);
}

void* allocateDetour(std::size_t size, dtAllocHint) {
  return allocate(size);
}

void release(void* pointer) {
  ::operator delete(pointer);
}

}  // namespace

void routeRecastAllocations() {
  static const bool routed = [] {
    rcAllocSetCustom(allocateRecast, release);
    dtAllocSetCustom(allocateDetour, release);
    return true;
  }();
  static_cast<void>(routed);
}

}  // namespace engine
