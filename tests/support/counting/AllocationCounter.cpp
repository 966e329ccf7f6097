#include "tests/support/counting/AllocationCounter.h"

#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

// The replacements below pair malloc with free on purpose; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
std::atomic<long> g_heapAllocations{0};

// The call stacks of the allocations counted while sites are recorded: an open-addressed table
// of fixed size, filled under a spin lock, so that recording allocates nothing itself.
class SiteTable {
 public:
  static constexpr int kCapacity = 4096;
  // At most this many frames of the counting itself are left out of a stack.
  static constexpr int kMaxSkipped = 4;

  std::atomic<bool> recording{false};

  // Keeps the stack of the caller `skipped` frames up from here.
  [[gnu::noinline]] void record(int skipped) {
    void* frames[AllocationCounter::kSiteDepth + kMaxSkipped];
    const int depth = backtrace(frames, AllocationCounter::kSiteDepth + skipped) - skipped;
    if (depth <= 0) return;
    void* const* stack = frames + skipped;
    const std::size_t hash = hashOf(stack, depth);
    while (lock_.test_and_set(std::memory_order_acquire)) {
    }
    Site* site = find(hash, stack, depth);
    if (site == nullptr) {
      ++unsettledOverflow_;
    } else {
      if (!site->used) {
        site->used = true;
        site->depth = depth;
        std::memcpy(site->frames, stack, sizeof(void*) * static_cast<std::size_t>(depth));
      }
      ++site->unsettled;
    }
    lock_.clear(std::memory_order_release);
  }

  void settle(bool keep) {
    while (lock_.test_and_set(std::memory_order_acquire)) {
    }
    bool forgotten = false;
    for (Site& site : sites_) {
      if (keep) site.count += site.unsettled;
      site.unsettled = 0;
      forgotten = forgotten || (site.used && site.count == 0);
    }
    if (keep) overflow_ += unsettledOverflow_;
    unsettledOverflow_ = 0;
    if (forgotten) compact();
    lock_.clear(std::memory_order_release);
  }

  void clear() {
    while (lock_.test_and_set(std::memory_order_acquire)) {
    }
    sites_.fill(Site{});
    overflow_ = unsettledOverflow_ = 0;
    lock_.clear(std::memory_order_release);
  }

  void print(int worst, std::FILE* out) {
    while (lock_.test_and_set(std::memory_order_acquire)) {
    }
    std::array<const Site*, kCapacity> order{};
    int used = 0;
    long total = 0;
    for (const Site& site : sites_) {
      if (site.count == 0) continue;
      order[static_cast<std::size_t>(used++)] = &site;
      total += site.count;
    }
    const int shown = std::min(worst, used);
    std::partial_sort(order.begin(), order.begin() + shown, order.begin() + used,
                      [](const Site* a, const Site* b) { return a->count > b->count; });
    std::fprintf(
        out, "allocation sites: %ld allocations from %d call stacks, %ld more with no room to keep them\n",
        total, used, overflow_);
    for (int i = 0; i < shown; ++i) {
      const Site& site = *order[static_cast<std::size_t>(i)];
      std::fprintf(out, "#%d: %ld allocations\n", i + 1, site.count);
      std::fflush(out);
      backtrace_symbols_fd(site.frames, site.depth, fileno(out));
    }
    std::fflush(out);
    lock_.clear(std::memory_order_release);
  }

 private:
  struct Site {
    bool used = false;
    long count = 0;      // kept
    long unsettled = 0;  // recorded since the last settle
    int depth = 0;
    void* frames[AllocationCounter::kSiteDepth];
  };

  static std::size_t hashOf(void* const* frames, int depth) {
    std::size_t hash = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i)
      hash = (hash ^ reinterpret_cast<std::size_t>(frames[i])) * 1099511628211ull;
    return hash;
  }

  // Frees the slots of the stacks forgotten and puts the others back where find looks first.
  void compact() {
    static std::array<Site, kCapacity> kept;
    int count = 0;
    for (const Site& site : sites_) {
      if (site.used && site.count > 0) kept[static_cast<std::size_t>(count++)] = site;
    }
    sites_.fill(Site{});
    for (int i = 0; i < count; ++i) {
      const Site& site = kept[static_cast<std::size_t>(i)];
      if (Site* slot = find(hashOf(site.frames, site.depth), site.frames, site.depth)) *slot = site;
    }
  }

  // The slot of this stack, or a free one for it; null when the table is full.
  Site* find(std::size_t hash, void* const* frames, int depth) {
    for (int probe = 0; probe < kCapacity; ++probe) {
      Site& site = sites_[(hash + static_cast<std::size_t>(probe)) % kCapacity];
      if (!site.used) return &site;
      if (site.depth == depth &&
          std::memcmp(site.frames, frames, sizeof(void*) * static_cast<std::size_t>(depth)) == 0)
        return &site;
    }
    return nullptr;
  }

  std::atomic_flag lock_ = ATOMIC_FLAG_INIT;
  std::array<Site, kCapacity> sites_{};
  long overflow_ = 0;
  long unsettledOverflow_ = 0;
};

SiteTable g_sites;
// Set while this thread records a stack: what the unwinder allocates is not recorded again.
thread_local bool t_recording = false;

// One heap allocation; `skipped` frames of the allocation functions lie between the caller and
// here.
[[gnu::always_inline]] inline void countHeapAllocation(int skipped) {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (!g_sites.recording.load(std::memory_order_relaxed) || t_recording) return;
  t_recording = true;
  g_sites.record(skipped);
  t_recording = false;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitiser owns malloc: its hook sees every allocation, operator new's too.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
[[gnu::noinline]] void heapHook(const volatile void*, std::size_t) {
  countHeapAllocation(2);
}
void freeHook(const volatile void*) {}
[[maybe_unused]] const int g_hooked = __sanitizer_install_malloc_and_free_hooks(heapHook, freeHook);
#endif
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
// The C allocation functions, counted and handed to the C library's own; free and the aligned
// allocations need no replacing to count, and go to the same allocator.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;

[[gnu::noinline]] void* malloc(std::size_t size) noexcept {
  countHeapAllocation(2);
  return __libc_malloc(size);
}
[[gnu::noinline]] void* calloc(std::size_t count, std::size_t size) noexcept {
  countHeapAllocation(2);
  return __libc_calloc(count, size);
}
[[gnu::noinline]] void* realloc(void* block, std::size_t size) noexcept {
  if (block == nullptr) countHeapAllocation(2);
  return __libc_realloc(block, size);
}
}
#endif

AllocationCounter::AllocationCounter() {
  g_allocations = 0;
  g_heapAllocations = 0;
  g_counting = true;
}

AllocationCounter::~AllocationCounter() {
  g_counting = false;
}

long AllocationCounter::count() const {
  return g_allocations.load();
}

long AllocationCounter::heapCount() const {
  return g_heapAllocations.load();
}

void AllocationCounter::recordSites(bool on) {
  if (on) {
    // The first backtrace loads the unwinder, which allocates: done here, not inside a frame.
    void* frame[1];
    backtrace(frame, 1);
  }
  g_sites.recording = on;
}

void AllocationCounter::settleSites(bool keep) {
  g_sites.settle(keep);
}

void AllocationCounter::clearSites() {
  g_sites.clear();
}

void AllocationCounter::printSites(int worst, std::FILE* out) {
  g_sites.print(worst, out);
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
