#pragma once

namespace platform {

// Routes Bullet's heap use through our allocator (see bullet_allocator.cpp). Call before the first
// Bullet object exists; calling it again is harmless.
void UseBulletAllocator();

}  // namespace platform
