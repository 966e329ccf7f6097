/*
 * Replaces the global allocation functions of the binary and counts calls to new while a counter
 * object is alive. The constructor and destructor switch a global flag that operator new reads, so
 * two live counters would disturb each other.
 */
#include "tests/support/counting/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements below pair malloc with free on purpose; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

AllocationCounter::AllocationCounter() {
  // The total is cleared before counting is switched on, so no allocation counted in between is
  // lost.
  g_allocations = 0;
  g_counting = true;
}

AllocationCounter::~AllocationCounter() {
  g_counting = false;
}

long AllocationCounter::count() const {
  return g_allocations.load();
}

void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, yet operator new must return a valid pointer for size 0, so one
  // byte is requested.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  // Forwarding to the single-object form counts an array allocation exactly once.
  return ::operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
