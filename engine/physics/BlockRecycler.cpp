/*
 * Serves blocks of up to 4096 bytes from one free list per power-of-two size, and larger ones
 * straight from the heap. The header written by allocate tells release which list a block returns
 * to. Chunks stay with the lists for good. The lists are shared and take no lock, so calls must
 * not overlap.
 */
#include "engine/physics/BlockRecycler.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

namespace engine {

namespace {

// Each block starts with a header holding its size class, padded so the memory after it keeps
// the heap's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);
constexpr std::size_t kSmallest = 32;
constexpr std::size_t kClasses = 8;  // 32, 64, ..., 4096
constexpr std::uint32_t kLarge = kClasses;
constexpr std::size_t kChunkBytes = 16384;

// Ties the class count to the size limit; otherwise classOf could index past the last list.
static_assert(kSmallest << (kClasses - 1) == BlockRecycler::kLargestRecycled);

// The link is stored in the free block's own memory, after the header, so the lists need no
// storage of their own.
struct FreeBlock {
  FreeBlock* next;
};

std::array<FreeBlock*, kClasses>& freeLists() {
  static std::array<FreeBlock*, kClasses> lists{};
  return lists;
}

// Sizes 0 to 32 give class 0, 33 gives 1, and 100 gives 2 (128 bytes).
std::uint32_t classOf(std::size_t size) {
  std::uint32_t c = 0;
  for (std::size_t capacity = kSmallest; capacity < size; capacity <<= 1) ++c;
  return c;
}

// Fills an empty free list from one heap allocation of several blocks.
void refill(std::uint32_t c) {
  const std::size_t stride = kHeader + (kSmallest << c);
  // With a 16-byte header, class 0 gets 16384 / 48 = 341 blocks and class 7 gets 3.
  const std::size_t count = std::max<std::size_t>(1, kChunkBytes / stride);
  char* chunk = static_cast<char*>(::operator new(count* stride));
  // Pushing from the last block to the first makes them pop in address order.
  for (std::size_t i = count; i-- > 0;) {
    auto* block = reinterpret_cast<FreeBlock*>(chunk + i * stride + kHeader);
    block->next = freeLists()[c];
    freeLists()[c] = block;
  }
}

}  // namespace

void* BlockRecycler::allocate(std::size_t size) {
  const std::uint32_t c = size <= kLargestRecycled ? classOf(size) : kLarge;
  char* raw = nullptr;
  if (c == kLarge) {
    raw = static_cast<char*>(::operator new(kHeader + size));
  } else {
    if (freeLists()[c] == nullptr) refill(c);
    FreeBlock* block = freeLists()[c];
    freeLists()[c] = block->next;
    raw = reinterpret_cast<char*>(block) - kHeader;
  }
  *reinterpret_cast<std::uint32_t*>(raw) = c;
  return raw + kHeader;
}

void BlockRecycler::release(void* block) {
  if (block == nullptr) return;
  char* raw = static_cast<char*>(block) - kHeader;
  const std::uint32_t c = *reinterpret_cast<std::uint32_t*>(raw);
  if (c == kLarge) {
    ::operator delete(raw);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  free->next = freeLists()[c];
  freeLists()[c] = free;
}

}  // namespace engine
