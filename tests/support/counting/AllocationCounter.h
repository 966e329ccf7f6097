#pragma once

// Counts the calls of the global operator new made while it is alive. Binaries that link the
// allocation_counter library have their global allocation functions replaced to do the counting;
// one counter at a time.
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  long count() const;
};
