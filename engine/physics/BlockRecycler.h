#pragma once

#include <cstddef>

namespace engine {

// The memory of the physics library, recycled by size class: a block freed when an object leaves
// the simulation serves the next one entering it instead of going back to the heap, so a pooled
// object's round trip through the simulation allocates nothing once the blocks exist. Blocks of
// up to kLargestRecycled bytes come from the heap several at a time and are kept for the life of
// the program; larger ones come from and go back to the heap one by one. Main thread only.
class BlockRecycler {
 public:
  static constexpr std::size_t kLargestRecycled = 4096;

  static void* allocate(std::size_t size);
  static void release(void* block);
};

}  // namespace engine
