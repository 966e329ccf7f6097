#pragma once

#include <cstdio>

// Counts the heap allocations made while it is alive. Binaries that link the allocation_counter
// library have their allocation functions replaced (or, under the address sanitiser, hooked) to
// do the counting; one counter at a time.
//
// While sites are recorded, every heap allocation also keeps its call stack (the innermost
// kSiteDepth frames, in a fixed table that allocates nothing), so that printSites can say where
// the allocations come from.
class AllocationCounter {
 public:
  static constexpr int kSiteDepth = 12;

  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // The calls of the global operator new.
  long count() const;
  // Every heap allocation: operator new's and those C code makes (malloc, calloc, a realloc of
  // no block), in the libraries too.
  long heapCount() const;

  // Starts or stops recording the call stack of each heap allocation.
  static void recordSites(bool on);
  // Keeps the stacks recorded since the last settle, or forgets them (a caller that learns only
  // afterwards whether a stretch of work counts); printSites shows only the stacks kept, which
  // stay until clearSites.
  static void settleSites(bool keep);
  static void clearSites();
  // Writes the `worst` call stacks that allocated most often, each as a line with its count and
  // its frames as backtrace_symbols_fd writes them (binary(function+offset) [address]; addr2line
  // reads the offset), to `out`; and how many allocations the table had no room for.
  static void printSites(int worst, std::FILE* out);
};
