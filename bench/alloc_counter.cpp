/*
 * Replaces the global allocation operators so that benchmarks can read how many heap allocations
 * took place. The throwing forms go through two helpers that raise one shared counter, and
 * AllocationCount returns it. Deletes leave the counter alone, so it is a running total and not
 * the number of live blocks.
 */
#include "bench/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
// Single-threaded benchmarks; a plain counter is enough.
std::uint64_t allocationCount = 0;

void* Allocate(std::size_t size) {
  ++allocationCount;
  // malloc(0) may return null, which would look like a failure here, so an empty request takes one
  // byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  ++allocationCount;
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc traditionally wants a multiple of the alignment: 20 bytes at alignment 16 become
  // 32, and 0 becomes 16 through the fallback below.
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace bench {
std::uint64_t AllocationCount() { return allocationCount; }
}  // namespace bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // Counts for itself because Allocate throws, while this form must return null on failure.
  ++allocationCount;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// Both malloc and aligned_alloc blocks are released with free, so every form of delete can be the
// same.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
