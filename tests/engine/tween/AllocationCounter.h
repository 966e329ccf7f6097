#pragma once

// Counts the calls of the global operator new made while it is alive. This test binary replaces
// the global allocation functions to do the counting; one counter at a time.
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  long count() const;
};
