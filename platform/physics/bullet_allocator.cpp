#include "platform/physics/internal/bullet_allocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

namespace platform {

namespace {

// Bullet's heap use goes through operator new like ours, so that allocation counts see it, and
// its small blocks are recycled: its broadphase frees and makes a tree node each time a body
// falls asleep or wakes, and a steady frame should not touch the heap. Bullet's allocation hook
// is process-wide, so this cache is too; like the rest of the engine it is for the main thread
// only. Freed blocks stay in the cache (reachable, so leak checkers stay quiet). The hook is set
// before the first Bullet object exists and never changed, so every block is freed by the pair of
// functions that allocated it. Under
// AddressSanitizer every block goes back to the heap, so that a use after free inside Bullet is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
void* BulletAllocate(std::size_t size) { return ::operator new(size); }
void BulletFree(void* block) { ::operator delete(block); }
#else
class BulletBlocks {
 public:
  void* Allocate(std::size_t size) {
    const std::size_t sizeClass = std::max<std::size_t>(1, (size + GRANULE - 1) / GRANULE);
    if (sizeClass >= CLASSES) {
      auto* block = static_cast<unsigned char*>(::operator new(size + HEADER));
      *reinterpret_cast<std::size_t*>(block) = CLASSES;
      return block + HEADER;
    }
    unsigned char* block = _free[sizeClass];
    if (block) {
      _free[sizeClass] = *reinterpret_cast<unsigned char**>(block + HEADER);
    } else {
      block = static_cast<unsigned char*>(::operator new((sizeClass * GRANULE) + HEADER));
    }
    *reinterpret_cast<std::size_t*>(block) = sizeClass;
    return block + HEADER;
  }

  void Free(void* memory) {
    if (!memory) return;
    unsigned char* block = static_cast<unsigned char*>(memory) - HEADER;
    const std::size_t sizeClass = *reinterpret_cast<std::size_t*>(block);
    if (sizeClass >= CLASSES) {
      ::operator delete(block);
      return;
    }
    *reinterpret_cast<unsigned char**>(block + HEADER) = _free[sizeClass];
    _free[sizeClass] = block;
  }

 private:
  static constexpr std::size_t GRANULE = 16;
  static constexpr std::size_t CLASSES = 33;  // blocks up to 512 bytes are kept
  static constexpr std::size_t HEADER = 16;   // keeps the block as aligned as operator new's
  std::array<unsigned char*, CLASSES> _free{};
};

BulletBlocks& Blocks() {
  static BulletBlocks blocks;
  return blocks;
}
void* BulletAllocate(std::size_t size) { return Blocks().Allocate(size); }
void BulletFree(void* block) { Blocks().Free(block); }
#endif

}  // namespace

void UseBulletAllocator() { btAlignedAllocSetCustom(&BulletAllocate, &BulletFree); }

}  // namespace platform
