#pragma once

#include <cstdint>

namespace bench {

// Heap allocations made by this process so far (the global operator new is replaced).
std::uint64_t AllocationCount();

// Counts the allocations between construction and Count().
class AllocationScope {
 public:
  AllocationScope() : _start(AllocationCount()) {}
  std::uint64_t Count() const { return AllocationCount() - _start; }

 private:
  std::uint64_t _start;
};

}  // namespace bench
